#include "platform/files/FolderEntries.h"
#include "platform/files/MainThreadCalls.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

FolderEntries::FolderEntries(const char* path, int openFlags, Types types)
    : m_fd(::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | openFlags)), m_resolvesTypes(types == Types::resolved)
{
    MainThreadCalls::note("opendir", QByteArray(path));
    if (m_fd < 0)
        m_error = errno;
}

FolderEntries::FolderEntries(const char* path, Buffer& buffer, int openFlags)
    : FolderEntries(path, openFlags)
{
    m_buffer = buffer.data();
}

FolderEntries::FolderEntries(Descriptor folder, Types types)
    : m_fd(folder.fd < 0 ? -1 : folder.fd), m_error(folder.fd < 0 ? EBADF : 0), m_resolvesTypes(types == Types::resolved)
{
}

FolderEntries::~FolderEntries()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FolderEntries::refill()
{
    if (m_fd < 0 || m_ended)
        return false;
    if (!m_buffer) {
        m_ownBuffer.reset(new char[bufferSize]);
        m_buffer = m_ownBuffer.get();
    }
    const ssize_t length = ::getdents64(m_fd, m_buffer, bufferSize);
    if (length <= 0) {
        if (length < 0)
            m_error = errno;
        m_ended = true;
        m_length = m_offset = 0;
        return false;
    }
    m_length = size_t(length);
    m_offset = 0;
    return true;
}

bool FolderEntries::resolveType()
{
    if (::fstatat(m_fd, m_entry.name.data(), &m_status, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    m_entry.type = (unsigned char)IFTODT(m_status.st_mode);
    m_entry.status = &m_status;
    return true;
}

FolderEntries::Status FolderEntries::Status::from(const struct stat& info)
{
    Status status;
    status.mode = info.st_mode;
    status.size = int64_t(info.st_size);
    status.modifiedSeconds = int64_t(info.st_mtim.tv_sec);
    status.modifiedNanoseconds = uint32_t(info.st_mtim.tv_nsec);
    return status;
}

bool FolderEntries::status(int folderFd, const char* name, Status& status, Freshness freshness)
{
    // A kernel or sandbox without statx answers ENOSYS once; fstatat serves from then on.
    static std::atomic<bool> statxMissing{false};
    if (!statxMissing.load(std::memory_order_relaxed)) {
        struct statx info {};
        const int sync = freshness == Freshness::asLookedUp ? AT_STATX_DONT_SYNC : AT_STATX_SYNC_AS_STAT;
        if (::statx(folderFd, name, AT_SYMLINK_NOFOLLOW | sync, STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME, &info) == 0) {
            status.mode = mode_t(info.stx_mode);
            status.size = int64_t(info.stx_size);
            status.modifiedSeconds = int64_t(info.stx_mtime.tv_sec);
            status.modifiedNanoseconds = info.stx_mtime.tv_nsec;
            return true;
        }
        if (errno != ENOSYS)
            return false;
        statxMissing.store(true, std::memory_order_relaxed);
    }
    struct stat info {};
    if (::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    status = Status::from(info);
    return true;
}
