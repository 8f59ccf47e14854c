#pragma once

#include "platform/files/FileIdentities.h"
#include "platform/files/FolderEntries.h"
#include "platform/metadata/CompiledPredicate.h"
#include "platform/metadata/MetadataQuery.h"

#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace MetadataQuery {

// An item that matched, with the depth of its path (count of components).
struct Found {
    std::string path;
    int depth = 0;
};

// The walk of one query: several workers share a queue of folders (first
// in, first out, so shallow folders come first), each reading folders with
// its own buffer and evaluating every entry. Symbolic links are never
// entered, each folder is read once (by device and inode), excluded names
// and prefixes are pruned, and folders that cannot be opened or vanished
// are skipped.
class QueryWalk {
public:
    struct Hooks {
        std::function<bool()> stopped; // whether the walk is to end now
        std::function<void()> matched; // called after each match
    };

    // Keeps references to `predicate`, `context` and `exclusions`, which must
    // outlive the walk. The hooks are called on the walking threads.
    QueryWalk(const CompiledPredicate& predicate, const EvaluationContext& context, const Exclusions& exclusions, Hooks hooks);

    // Queues a folder to search below (not the folder itself), unless excluded.
    void addRoot(const QString& root);

    // Sets how many workers will run work(); before the first one starts.
    void setWorkerCount(int count);

    // One worker's share of the walk, until the queue is empty or the walk
    // stops. True for the worker that ends last: found() is complete then.
    bool work();

    // The matches, in no particular order.
    std::vector<Found>& found() { return m_found; }

    // Wakes workers that wait for folders, so that they see a stop.
    void wake();

    // The threads a query walks with: one per core, 1 to 16.
    static int idealWorkerCount();

private:
    struct Task {
        std::string path;
        int depth = 0;
    };

    bool stopped() const { return m_hooks.stopped(); }
    bool firstVisit(int fd);
    bool nameExcluded(std::string_view name) const;
    bool prefixExcluded(const std::string& folderPath) const;
    void readFolder(const Task& task, std::vector<Found>& results, std::vector<Task>& subfolders, FolderEntries::Buffer& buffer);

    const CompiledPredicate& m_predicate;
    const EvaluationContext& m_context;
    const Exclusions& m_exclusions;
    Hooks m_hooks;
    std::vector<std::string> m_excludedNames;    // lower-cased, local 8-bit
    std::vector<std::string> m_excludedPrefixes; // local 8-bit, each ending in "/"

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_queue;
    qsizetype m_pending = 0; // folders queued or being read
    int m_activeWorkers = 0;
    std::vector<Found> m_found;

    FileIdentities m_visited; // the folders read so far
};

} // namespace MetadataQuery
