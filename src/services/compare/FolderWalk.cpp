#include "services/compare/FolderWalk.h"

#include "services/compare/CompareThreads.h"
#include "support/Paths.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace FolderWalk {

namespace {

constexpr size_t folderWalkBufferSize = 65'536;
// Subfolders of the first levels are walked on several threads.
constexpr int parallelWalkDepth = 3;

qint64 nanosecondsOf(const struct timespec& time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + qint64(time.tv_nsec);
}

// A descriptor closed on every exit.
struct FolderWalkDescriptor {
    int fd = -1;
    explicit FolderWalkDescriptor(int descriptor) : fd(descriptor) {}
    FolderWalkDescriptor(const FolderWalkDescriptor&) = delete;
    FolderWalkDescriptor& operator=(const FolderWalkDescriptor&) = delete;
    ~FolderWalkDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// What the threads of one walk share: the item count against the limit.
struct WalkShared {
    qint64 limit = 0;
    dev_t device = 0;
    const CancelFlag* cancel = nullptr;
    std::atomic<qint64> taken{0};
    std::atomic<bool> stopped{false};

    // Counts one more item; false (and the walk stops) when the limit is full.
    bool take()
    {
        if (taken.fetch_add(1, std::memory_order_relaxed) >= limit) {
            stopped.store(true, std::memory_order_relaxed);
            return false;
        }
        return true;
    }

    bool isStopped() const { return stopped.load(std::memory_order_relaxed); }
};

// One thread's part of a walk, with its own read buffer.
class FolderWalker {
public:
    explicit FolderWalker(WalkShared& shared) : m_shared(shared), m_buffer(new char[folderWalkBufferSize]) {}

    // Reads the folder open at `fd` into `folder`: first its own items, then
    // the contents of each subfolder. Returns false once the walk has stopped.
    bool walkFolder(int fd, Folder& folder, int depth)
    {
        if (m_shared.isStopped())
            return false;
        if (m_shared.cancel->isCancelled()) {
            m_shared.stopped = true;
            return false;
        }
        readItems(fd, folder);
        if (m_shared.isStopped())
            return false;

        std::vector<Item*> subfolders;
        for (Item& item : folder.items)
            if (item.isFolder)
                subfolders.push_back(&item);
        if (depth < parallelWalkDepth && subfolders.size() >= 2) {
            CompareThreads::perform(subfolders.size(), [&](size_t i) {
                FolderWalker walker(m_shared);
                walker.descend(fd, *subfolders[i], depth + 1);
            });
            return !m_shared.isStopped();
        }
        for (Item* subfolder : subfolders)
            if (!descend(fd, *subfolder, depth + 1))
                return false;
        return true;
    }

private:
    // Walks a subfolder, opened without following links. One that cannot be
    // opened, or that is another device by now, keeps no contents.
    bool descend(int parentFd, Item& item, int depth)
    {
        FolderWalkDescriptor child(::openat(parentFd, item.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (child.fd < 0)
            return !m_shared.isStopped();
        struct stat status;
        if (::fstat(child.fd, &status) != 0 || status.st_dev != m_shared.device)
            return !m_shared.isStopped();
        return walkFolder(child.fd, *item.folder, depth);
    }

    void readItems(int fd, Folder& folder)
    {
        std::vector<std::string> names;
        for (;;) {
            const long read = ::syscall(SYS_getdents64, fd, m_buffer.get(), folderWalkBufferSize);
            if (read <= 0)
                break; // the end, or a folder that cannot be read further
            for (long offset = 0; offset < read;) {
                const auto* record = reinterpret_cast<const struct dirent64*>(m_buffer.get() + offset);
                offset += record->d_reclen;
                const char* name = record->d_name;
                if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                    continue;
                const unsigned char type = record->d_type;
                if (type != DT_DIR && type != DT_REG && type != DT_UNKNOWN)
                    continue; // links, pipes, sockets, devices
                names.emplace_back(name);
            }
        }

        folder.items.reserve(names.size());
        for (std::string& name : names) {
            struct stat status;
            if (::fstatat(fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // vanished
            const bool isFolder = S_ISDIR(status.st_mode);
            if (!isFolder && !S_ISREG(status.st_mode))
                continue;
            if (isFolder && status.st_dev != m_shared.device)
                continue; // a mount point: another device
            if (!m_shared.take())
                return;
            Item item;
            item.name = std::move(name);
            item.isFolder = isFolder;
            item.size = isFolder ? 0 : qint64(status.st_size);
            item.modifiedNs = nanosecondsOf(status.st_mtim);
            if (isFolder)
                item.folder = std::make_unique<Folder>();
            folder.items.push_back(std::move(item));
        }
    }

    WalkShared& m_shared;
    std::unique_ptr<char[]> m_buffer;
};

} // namespace

Tree walk(const QString& root, int limit, const CancelFlag& cancel)
{
    Tree tree;
    const QByteArray encoded = Paths::encoded(root);
    if (encoded.isEmpty())
        return tree;
    FolderWalkDescriptor top(::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (top.fd < 0)
        return tree;
    struct stat status;
    if (::fstat(top.fd, &status) != 0)
        return tree;
    char resolved[PATH_MAX];
    tree.root = ::realpath(encoded.constData(), resolved) ? std::string(resolved) : encoded.toStdString();

    WalkShared shared;
    shared.limit = std::max(limit, 0);
    shared.device = status.st_dev;
    shared.cancel = &cancel;
    FolderWalker walker(shared);
    walker.walkFolder(top.fd, tree.top, 0);
    tree.isPartial = shared.isStopped();
    return tree;
}

qint64 countFiles(const Folder& folder)
{
    qint64 count = 0;
    for (const Item& item : folder.items)
        count += item.isFolder ? (item.folder ? countFiles(*item.folder) : 0) : 1;
    return count;
}

} // namespace FolderWalk
