#include "services/compare/CompareWalk.h"

#include "platform/files/FolderEntries.h"
#include "support/Paths.h"
#include "support/concurrency/CancelFlag.h"
#include "support/concurrency/ParallelLoop.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

namespace CompareWalk {

namespace {

// Subfolders of the first levels are walked on several threads.
constexpr int parallelWalkDepth = 3;

qint64 nanosecondsOf(const struct timespec& time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + qint64(time.tv_nsec);
}

// What the threads of one walk share: the item count against the limit, and
// the walk's own stop (the limit is full, or the caller cancelled).
struct WalkShared {
    qint64 limit = 0;
    dev_t device = 0;
    const CancelFlag* cancel = nullptr;
    std::atomic<qint64> taken{0};
    CancelFlag stop;

    // Counts one more item; false (and the walk stops) when the limit is full.
    bool take()
    {
        if (taken.fetch_add(1, std::memory_order_relaxed) >= limit) {
            stop.cancel();
            return false;
        }
        return true;
    }

    bool isStopped() const { return stop.isCancelled(); }
};

// Reads a folder's own items into `folder`; false once the walk has stopped.
// A folder that cannot be opened (or is a link, or on another device by
// now) keeps no contents. The folder is closed again before its subfolders
// are read, so a deep tree holds no descriptors open.
bool readFolderItems(WalkShared& shared, const std::string& path, bool isRoot, Folder& folder)
{
    thread_local FolderEntries::Buffer buffer;
    FolderEntries entries(path.c_str(), buffer, isRoot ? 0 : O_NOFOLLOW);
    if (!entries.isOpen())
        return !shared.isStopped();
    struct stat status;
    if (!isRoot && (::fstat(entries.fd(), &status) != 0 || status.st_dev != shared.device))
        return !shared.isStopped();
    while (const FolderEntries::Entry* entry = entries.next()) {
        if (entry->type != DT_REG && entry->type != DT_DIR)
            continue; // links, pipes, sockets, devices
        const struct stat* found = entry->status;
        if (!found) {
            if (::fstatat(entries.fd(), entry->name.data(), &status, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // vanished
            found = &status;
        }
        const bool isFolder = S_ISDIR(found->st_mode);
        if (!isFolder && !S_ISREG(found->st_mode))
            continue;
        if (isFolder && found->st_dev != shared.device)
            continue; // a mount point: another device
        if (!shared.take())
            return false;
        Item item;
        item.name = std::string(entry->name);
        item.isFolder = isFolder;
        item.size = isFolder ? 0 : qint64(found->st_size);
        item.modifiedNs = nanosecondsOf(found->st_mtim);
        if (isFolder)
            item.folder = std::make_unique<Folder>();
        folder.items.push_back(std::move(item));
    }
    return !shared.isStopped();
}

// Walks the folder at `path`: its own items, then each subfolder's contents.
bool walkFolder(WalkShared& shared, const std::string& path, bool isRoot, Folder& folder, int depth)
{
    if (shared.isStopped())
        return false;
    if (shared.cancel->isCancelled()) {
        shared.stop.cancel();
        return false;
    }
    if (!readFolderItems(shared, path, isRoot, folder))
        return false;

    std::vector<Item*> subfolders;
    for (Item& item : folder.items)
        if (item.isFolder)
            subfolders.push_back(&item);
    const std::string prefix = path.ends_with('/') ? path : path + '/';
    if (depth < parallelWalkDepth && subfolders.size() >= 2) {
        inParallel(subfolders.size(), [&](size_t i) {
            walkFolder(shared, prefix + subfolders[i]->name, false, *subfolders[i]->folder, depth + 1);
        });
        return !shared.isStopped();
    }
    for (Item* subfolder : subfolders)
        if (!walkFolder(shared, prefix + subfolder->name, false, *subfolder->folder, depth + 1))
            return false;
    return true;
}

} // namespace

Tree walk(const QString& root, int limit, const CancelFlag& cancel)
{
    Tree tree;
    const QByteArray encoded = Paths::encoded(root);
    if (encoded.isEmpty())
        return tree;
    char resolved[PATH_MAX];
    if (!::realpath(encoded.constData(), resolved))
        return tree;
    struct stat status;
    if (::stat(resolved, &status) != 0 || !S_ISDIR(status.st_mode))
        return tree;
    tree.root = resolved;

    WalkShared shared;
    shared.limit = std::max(limit, 0);
    shared.device = status.st_dev;
    shared.cancel = &cancel;
    walkFolder(shared, tree.root, true, tree.top, 0);
    tree.isPartial = shared.isStopped();
    return tree;
}

void inParallel(size_t count, const std::function<void(size_t)>& body)
{
    // Threads that have come free since the start join after every 64 iterations taken.
    ParallelLoop::perform(ThreadPools::Pool::compareWorkers, count, body, {.atStart = true, .every = 64});
}

qint64 countFiles(const Folder& folder)
{
    qint64 count = 0;
    for (const Item& item : folder.items)
        count += item.isFolder ? (item.folder ? countFiles(*item.folder) : 0) : 1;
    return count;
}

} // namespace CompareWalk
