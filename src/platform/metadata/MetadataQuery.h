#pragma once

#include "platform/metadata/MetadataPredicate.h"
#include "support/concurrency/CancelFlag.h"

#include <QFuture>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

// Our stand-in for a metadata index query: evaluates a MetadataPredicate over
// the items below a list of folders, walking them in parallel on background
// threads, or over a ready list of candidates when the predicate asks for
// recently used files or screenshots. Symbolic links are never followed into
// folders, each folder is read once (by device and inode), and unreadable
// or vanished items drop out silently. Never runs on the calling thread.
namespace MetadataQuery {

// Items that a query never returns and folders it never enters.
struct Exclusions {
    bool hiddenNames = false;   // a path component (the item's own name included) begins with "."
    QSet<QString> names;        // lower-cased names of path components, compared ignoring case
    QStringList prefixes;       // paths beginning with one of these (each ends in "/")
};

struct Request {
    Request(MetadataPredicate predicate, std::optional<QStringList> scopes, int limit = -1,
            std::optional<MetadataSort> sort = std::nullopt, Exclusions exclusions = {})
        : predicate(std::move(predicate)), scopes(std::move(scopes)), limit(limit), sort(std::move(sort)), exclusions(std::move(exclusions))
    {
    }

    MetadataPredicate predicate;
    // Folders to search below (not including the folders themselves); absent:
    // the local computer (localComputerScopes()).
    std::optional<QStringList> scopes;
    int limit = -1;                    // negative: no limit
    std::optional<MetadataSort> sort;  // absent: shallower items first, then by path
    Exclusions exclusions;
    // The tag names of an item (kMDItemUserTags); called on the query threads.
    // Without it no item has tags.
    std::function<QStringList(const QString& path)> tagNames;
};

// Files larger than this are not searched by content.
inline constexpr qint64 textContentLimit = 1 << 20;

// The home folder and the volumes mounted for the user (under /media and
// /run/media), without folders nested in one another.
QStringList localComputerScopes();

// Replaces the local computer's folders (tests, which cannot rely on the
// machine's volumes); nothing restores the real ones.
void setLocalComputerScopes(std::optional<QStringList> scopes);

// Starts a query on the query threads. The future gets the matching paths
// (normalised, without trailing slash), at most `limit`. Cancelling `cancel`
// finishes the future at once with an empty list; the walk stops soon after.
QFuture<QStringList> start(Request request, CancelFlag cancel = {});

// The same query, waiting on the calling thread (not on the main thread).
QStringList run(Request request, CancelFlag cancel = {});

// Whether `path` is excluded by `exclusions` (any of its components).
bool isExcluded(const QString& path, const Exclusions& exclusions);

} // namespace MetadataQuery
