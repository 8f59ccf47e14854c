#pragma once

#include "support/concurrency/CancelFlag.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <chrono>
#include <optional>

// What an archive holds without unpacking it: its file count and unpacked
// size, one entry per name at the top, and, while the top holds a single
// folder, one per name inside it. Read from the verbose listing of `bsdtar
// -tvf`, parsed line by line as it streams.
struct ArchiveSummary {
    struct Entry {
        QString name;
        bool isFolder = false;
        qint64 files = 0;   // non-folder lines at or below it
        qint64 bytes = 0;
        bool operator==(const Entry&) const = default;
        const QString& id() const { return name; }
    };

    // One entry line of the listing; `path` points into the parsed line.
    struct Line {
        QStringView path;
        bool isFolder = false;
        qint64 size = 0;
    };

    qint64 files = 0;
    qint64 bytes = 0;
    QList<Entry> top;
    QList<Entry> inner;
    QHash<QString, qsizetype> topIndex;
    QHash<QString, qsizetype> innerIndex;

    bool operator==(const ArchiveSummary&) const = default;

    // A listing is stopped after this long; what was listed by then counts.
    static constexpr std::chrono::milliseconds timeLimit{120'000};
    // Each list keeps at most this many names; later names still count.
    static constexpr qsizetype maxEntries = 100'000;
    // Longer listing lines are skipped (they still count as lines read).
    static constexpr qsizetype maxLineBytes = 64 * 1024;

    // Lists the archive off the calling thread; none when it cannot be
    // listed, or when the listing fails before any file was counted.
    // Raising `cancel` stops the lister.
    static QFuture<std::optional<ArchiveSummary>> read(const QString& path, CancelFlag cancel = {});

    // The same, blocking the calling thread (never the main thread).
    static std::optional<ArchiveSummary> readNow(const QString& path, const CancelFlag& cancel = {},
                                                 std::chrono::milliseconds limit = timeLimit);

    // The path, folder flag and size of one line of the verbose listing; none
    // for a line that is not an entry.
    static std::optional<Line> parse(QStringView line);

    // Counts one listed entry.
    void add(QStringView path, bool isFolder, qint64 size);

    // The entries to show: the single top folder's contents, else the top;
    // folders first, then by name in the file browser's order.
    QList<Entry> shown() const;

private:
    static void upsert(QList<Entry>& entries, QHash<QString, qsizetype>& index, QStringView name, bool isFolder,
                       std::optional<qint64> file);
};
