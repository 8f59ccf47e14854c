/*
 * Reads a folder's entries in blocks with getdents64, and records failures in m_error instead of
 * throwing.
 */
#include "platform/FolderEntries.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

FolderEntries::FolderEntries(const char* path, int openFlags)
    : m_fd(::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | openFlags))
{
    if (m_fd < 0)
        m_error = errno;
}

// The buffer is borrowed and must outlive this object; without one, refill() allocates its own on
// first use.
FolderEntries::FolderEntries(const char* path, Buffer& buffer, int openFlags)
    : FolderEntries(path, openFlags)
{
    m_buffer = buffer.data();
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
    // Zero is the end and a negative length an error. Both stop further reading, so only m_error
    // tells them apart.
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
    // The name is looked up relative to the open folder, so no full path is needed.
    if (::fstatat(m_fd, m_entry.name.data(), &m_status, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    m_entry.type = (unsigned char)IFTODT(m_status.st_mode);
    m_entry.status = &m_status;
    return true;
}
