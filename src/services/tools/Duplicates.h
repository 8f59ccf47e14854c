#pragma once

#include "support/concurrency/CancelFlag.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// Finds files with equal contents under a folder: regular files grouped by
// size, then by a SHA-256 digest of their first 65,536 bytes, then (files
// longer than that) by a digest of the whole file. Blocking: call it off the
// main thread.
namespace Duplicates {

// Bytes covered by the head digest.
constexpr qint64 headSize = 65'536;
// Bytes read at a time.
constexpr qint64 chunkSize = 1'048'576;

struct File {
    QString url;
    QDateTime modified; // content modification date (UTC)
    bool operator==(const File&) const = default;
};

struct Group {
    qint64 size = 0;
    QList<File> files; // oldest first; equal dates by path

    // The paths of the files, in order, joined by "|".
    QString id() const;
    // What keeping one copy frees: (files − 1) × size.
    qint64 wasted() const { return (files.size() - 1) * size; }
    bool operator==(const Group&) const = default;
};

struct Scan {
    QList<Group> groups; // most wasted space first
    qint64 files = 0;    // regular files looked at, those below the minimum size included
    bool isPartial = false;
    bool operator==(const Scan&) const = default;
};

// Names that the walk never enters or looks at (files as well as folders).
const QSet<QString>& skippedFolders();

// Scans `folder`: hidden entries, symbolic links, the skipped names and other
// volumes are passed over; a second hard link to a file already seen is not
// recorded again. Files below `minimumSize` are counted but not compared. The
// walk stops at `limit` files (partial). Cancelling ends the scan with no
// groups (partial). A file that cannot be read in full is in no group.
Scan find(const QString& folder, qint64 minimumSize, qint64 limit, const CancelFlag& cancel = {});

// The SHA-256 digest of the file at `path`, of its first `limit` bytes when a
// limit is given, provided it reads exactly `length` bytes. Nothing when it
// cannot be opened, is not a regular file, a read fails, or its length
// differs (it changed since it was measured): a digest of part of a file is
// never given out.
std::optional<QByteArray> digest(const QString& path, qint64 length, std::optional<qint64> limit = std::nullopt);

// The file of `group` to keep: the first whose name does not look like a copy
// ("x copy", "x copy 2", "Copy of x", "x (2)"), else the first.
QString suggestedKeep(const Group& group);

} // namespace Duplicates

size_t qHash(const Duplicates::File& file, size_t seed = 0);
