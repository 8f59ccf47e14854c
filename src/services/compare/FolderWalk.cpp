#include "services/compare/FolderWalk.h"

#include "support/Paths.h"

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

struct FolderWalkName {
    std::string name;
    unsigned char type = DT_UNKNOWN;
};

class TreeWalker {
public:
    TreeWalker(int limit, const CancelFlag& cancel)
        : m_limit(limit), m_cancel(cancel), m_buffer(new char[folderWalkBufferSize])
    {
    }

    bool isPartial() const { return m_stopped; }

    // Reads the folder open at `fd` into `folder`, descending into each
    // subfolder as it is met. Returns false once the walk has stopped.
    bool walkFolder(int fd, Folder& folder)
    {
        if (m_cancel.isCancelled()) {
            m_stopped = true;
            return false;
        }
        const std::vector<FolderWalkName> names = readNames(fd);
        folder.items.reserve(names.size());
        for (const FolderWalkName& entry : names) {
            unsigned char type = entry.type;
            struct stat status;
            bool haveStatus = false;
            if (type != DT_DIR && type != DT_REG && type != DT_UNKNOWN)
                continue; // links, pipes, sockets, devices
            if (type != DT_DIR) {
                if (::fstatat(fd, entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
                    continue; // vanished
                haveStatus = true;
                if (S_ISDIR(status.st_mode))
                    type = DT_DIR;
                else if (S_ISREG(status.st_mode))
                    type = DT_REG;
                else
                    continue;
            }

            if (type == DT_REG) {
                if (!take())
                    return false;
                Item item;
                item.name = entry.name;
                item.size = qint64(status.st_size);
                item.modifiedNs = nanosecondsOf(status.st_mtim);
                folder.items.push_back(std::move(item));
                continue;
            }

            // A folder: opened without following links; one on another
            // device (a mount point) is not part of the tree.
            const int childFd = ::openat(fd, entry.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            FolderWalkDescriptor child(childFd);
            if (childFd >= 0) {
                if (::fstat(childFd, &status) != 0)
                    continue;
                haveStatus = true;
            } else if (!haveStatus) {
                if (::fstatat(fd, entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
                    continue; // vanished
                haveStatus = true;
            }
            if (!S_ISDIR(status.st_mode) || status.st_dev != m_device)
                continue;
            if (!take())
                return false;
            Item item;
            item.name = entry.name;
            item.isFolder = true;
            item.modifiedNs = nanosecondsOf(status.st_mtim);
            item.folder = std::make_unique<Folder>();
            Folder* contents = item.folder.get();
            folder.items.push_back(std::move(item));
            if (childFd >= 0 && !walkFolder(childFd, *contents))
                return false;
        }
        return true;
    }

    void setDevice(dev_t device) { m_device = device; }

private:
    // Counts one more item; false (and the walk stops) when the limit is full.
    bool take()
    {
        if (m_taken >= m_limit) {
            m_stopped = true;
            return false;
        }
        ++m_taken;
        return true;
    }

    std::vector<FolderWalkName> readNames(int fd)
    {
        std::vector<FolderWalkName> names;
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
                names.push_back({std::string(name), record->d_type});
            }
        }
        return names;
    }

    const qint64 m_limit;
    const CancelFlag& m_cancel;
    std::unique_ptr<char[]> m_buffer;
    qint64 m_taken = 0;
    bool m_stopped = false;
    dev_t m_device = 0;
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

    TreeWalker walker(std::max(limit, 0), cancel);
    walker.setDevice(status.st_dev);
    walker.walkFolder(top.fd, tree.top);
    tree.isPartial = walker.isPartial();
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
