#pragma once

#include "support/Error.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <expected>
#include <optional>

class QRegularExpression;

// One task line of a note ("- [ ] call the printer").
struct NoteTask {
    QString note;          // the note's path, as given to the parser
    int line = 0;          // counted from 1
    QString text;          // everything after the box and the blanks behind it
    bool isDone = false;   // the box holds "x" or "X"
    QStringList mentions;  // the targets of the line's Markdown links, as absolute paths, in order

    // "<note path>:<line>".
    QString id() const;
    bool operator==(const NoteTask&) const = default;
};
size_t qHash(const NoteTask& task, size_t seed = 0);

// What one reading of a note's text finds: its task lines, the files its
// Markdown links point to and the names its wikilinks use. Only fences
// ("```", "~~~") are known of Markdown's structure: nothing inside them
// counts. A value; any thread.
struct NoteParser {
    QString note;
    QList<NoteTask> tasks;
    QSet<QString> linkedPaths;  // absolute, normalised, links resolved
    QStringList wikiNames;      // lower case, ".md" added when the name has no extension

    NoteParser(const QString& text, const QString& note);

    // Whether the note links to the file at `path` (absolute, links resolved)
    // by a Markdown link or by a wikilink naming the end of its path.
    bool links(const QString& path) const;

    // Ticks or unticks the task on `line` (from 1) of the note file, through
    // `TaskDates::toggle`, and writes the note back atomically. When
    // `expectedText` is given, the line must still hold that task text. The
    // new text when the note was changed; none when nothing was changed (no
    // such line, no longer a task, not the expected task, or the file changed
    // while it was being ticked); an error when it cannot be read or written.
    static std::expected<std::optional<QString>, Error> toggleTask(const QString& note, int line, QDate today,
                                                                   std::optional<QString> expectedText = std::nullopt);

    // A task line (without its CR): group 1 the box's character, group 2 the text.
    static const QRegularExpression& taskPattern();
};
