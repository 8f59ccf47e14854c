#pragma once

#include "services/fileops/FileOperations.h"
#include "support/RawValues.h"
#include "support/concurrency/CancelFlag.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

// Compares two folder trees by relative path, and turns a comparison into a
// plan for synchronising them. Plain values and stateless functions.
//
// The walk covers folders and regular files. It never follows symbolic links
// and never leaves the root's device: links, sockets, pipes, devices and
// mount points below the root are not items of the comparison.
namespace FolderDiff {

// The verdict for one path, in this order. Its raw values are the case names.
enum class Status : quint8 { onlyLeft, onlyRight, changed, same };

namespace Statuses {

inline constexpr RawValueTable<Status, 4> rawValues{{
    {Status::onlyLeft, u"onlyLeft"},
    {Status::onlyRight, u"onlyRight"},
    {Status::changed, u"changed"},
    {Status::same, u"same"},
}};
static_assert(RawValues::isComplete(rawValues));

inline QString rawValue(Status status) { return RawValues::rawValue(rawValues, status); }
inline std::optional<Status> fromRawValue(QStringView text) { return RawValues::caseWithRawValue(rawValues, text); }
constexpr std::array<Status, 4> allCases() { return RawValues::allCases(rawValues); }

} // namespace Statuses

inline size_t qHash(Status status, size_t seed = 0)
{
    return ::qHash(int(status), seed);
}

// One listed path.
struct Entry {
    QString path; // relative to both roots, components joined by "/"
    Status status = Status::same;
    bool isFolder = false;            // a folder that exists on one side only
    std::optional<qint64> leftSize;   // the left file's size; absent when the left has no file there
    std::optional<qint64> rightSize;  // the right file's size
    qint64 files = 0;                 // a one-sided folder: the files inside it at any depth

    const QString& id() const { return path; }
    bool operator==(const Entry&) const = default;
};

// The outcome of one comparison. The entries are in the file browser's order
// of their paths: component by component in name order (`NameOrder`), a
// folder's contents right after the folder.
struct Result {
    QList<Entry> entries;
    bool isPartial = false; // a walk stopped at the item limit (or the comparison was cancelled)

    qsizetype count(Status status) const;
    bool operator==(const Result&) const = default;
};

// Two files of equal size above this many bytes are not read: they are the
// same when both can be opened and their modification times are equal.
inline constexpr qint64 readLimit = 67'108'864;
// Contents are read in pieces of this many bytes, stopping at the first difference.
inline constexpr qint64 chunkSize = 1'048'576;

// Compares the trees below `left` and `right`, each walked to at most `limit`
// items. Never fails: a root that cannot be read contributes nothing, an
// unreadable subfolder contributes no contents, and two files whose contents
// cannot be read in full are `changed`, never `same`. The work runs off the
// calling thread (file contents on several threads); cancelling `cancel`
// ends it early with an empty, partial result.
QCoro::Task<Result> compare(QString left, QString right, int limit, CancelFlag cancel = {});

// The same work on the calling thread (with the content reads spread over
// the comparison's pool). Blocking: never call it on the main thread.
Result compareNow(const QString& left, const QString& right, int limit, const CancelFlag& cancel = {});

// ---------------------------------------------------------------- sync plans

// How to synchronise two compared folders.
struct SyncMode {
    enum class Kind : quint8 { copyMissing, mirror, bothWays };

    Kind kind = Kind::bothWays;
    bool toRight = false; // always false for bothWays

    // Copies what exists on one side only to the other side; touches nothing else.
    static constexpr SyncMode copyMissing(bool toRight) { return {Kind::copyMissing, toRight}; }
    // Makes the destination match the source: copies the source's extra
    // items, replaces differing items, moves the destination's extras to the Trash.
    static constexpr SyncMode mirror(bool toRight) { return {Kind::mirror, toRight}; }
    // Copies each side's extra items to the other; for differing files the newer wins.
    static constexpr SyncMode bothWays() { return {Kind::bothWays, false}; }

    bool operator==(const SyncMode&) const = default;
};

inline size_t qHash(SyncMode mode, size_t seed = 0)
{
    return qHashMulti(seed, int(mode.kind), mode.toRight);
}

// What a sync does: copies (each from a source to the path its copy will
// have), the existing items those copies replace (each the `to` of one copy),
// and the items to move to the Trash.
struct SyncPlan {
    QList<FileOperations::Move> copies;
    QStringList replaced;
    QStringList removed;

    bool isEmpty() const { return copies.isEmpty() && removed.isEmpty(); }
    bool operator==(const SyncPlan&) const = default;
};

// An item's modification date; the distant past when it cannot be read.
using ModifiedDate = std::function<QDateTime(const QString& path)>;
QDateTime modifiedDate(const QString& path);

// The plan that carries out `mode` for a comparison of `left` and `right`.
// Decides only; changes nothing. The lists follow the order of the entries.
// `modified` (by default the file system's dates) is asked only in the
// both-ways mode, for the two sides of each changed pair of files.
//
// A comparison can miss items (a walk stopped at its limit, an unreadable
// folder, an item that is not part of a comparison, a change since): so a
// copy whose destination already exists is left out, and so is a removal
// whose namesake exists on the source side. Only the absence of an item
// (ENOENT, ENOTDIR) counts as free; a path that cannot be checked counts as taken.
//
// A folder on one side against a file on the other is planned as one item
// (in a mirror, one copy that replaces the destination's item whole); the
// folder's contents, listed after it, are never planned one by one.
SyncPlan plan(const Result& result, const QString& left, const QString& right, SyncMode mode,
              const ModifiedDate& modified = modifiedDate);

} // namespace FolderDiff
