#pragma once

#include "records/FileCategory.h"
#include "services/notes/NoteTasks.h"
#include "support/concurrency/CancelFlag.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// Connects notes to the files they mention: the files offered while a link
// is typed, the link text for a picked file, and what refers to a file
// (notes linking to it, their tasks, notes naming it without a link).
// No state; the synchronous functions run on any thread, the asynchronous
// ones are awaited on the main thread.
namespace Mentions {

// A file offered by the mention pickers.
struct Candidate {
    QString url;
    QString name;      // last path component
    QString place;     // the holding folder, the home folder written "~"
    FileCategory category;
    int closeness = 0; // 3 in the pane's folder, 2 in the vault, 1 in a visited folder, 0 otherwise

    Candidate(const QString& url, int closeness);
    bool operator==(const Candidate&) const = default;
};
size_t qHash(const Candidate& candidate, size_t seed = 0);

struct References {
    QStringList notes;      // notes linking to the file, by name
    QList<NoteTask> tasks;  // their task lines that link to it
    QStringList unlinked;   // notes of its vault naming it without a link, by name
    bool operator==(const References&) const = default;
};

// A range of a text: start and length in UTF-16 units.
struct TextRange {
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const TextRange&) const = default;
};

const QSet<QString>& imageExtensions();

// Entries of `here` (3), of `visited` (1) and `recent` (0), then of the
// note's vault (2, at most 5,000 walked), each once; never the note itself
// or hidden entries.
QCoro::Task<QList<Candidate>> nearbyCandidates(QString note, QString here, QStringList visited, QStringList recent);

// Files anywhere whose name holds the text (at most 40), closeness 0.
QCoro::Task<QList<Candidate>> spotlightCandidates(QString text);

// What refers to the file among the notes of its vault (its folder when it
// has none). Empty when `cancel` was set during the searches.
QCoro::Task<References> references(QString file, CancelFlag cancel = {});

// The Markdown link (an image link for a picture) from the note to the file.
QString markdown(const QString& file, const QString& note);

// The text with the first unlinked mention of the file's stem turned into a
// link ("[[Stem|found]]" or "[found](path)"); none when there is none.
std::optional<QString> linkingFirstMention(const QString& file, const QString& text, const QString& note, bool wikilinks);

// The relative path from a folder to a file.
QString relativePath(const QString& from, const QString& to);

// Front matter, fenced blocks, code spans, wikilinks, Markdown links and web addresses.
QList<TextRange> skippedRanges(const QString& text);

// The first mention of the name (ignoring case and diacritics, whole words,
// outside the skipped ranges); none for names under three characters.
std::optional<TextRange> unlinkedMention(const QString& name, const QString& text);

} // namespace Mentions
