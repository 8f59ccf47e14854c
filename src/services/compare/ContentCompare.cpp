#include "services/compare/ContentCompare.h"

#include "services/compare/FolderDiff.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace ContentCompare {

namespace {

// Reads up to `size` bytes, retrying after signals and short reads, so that a
// short answer always means the end of the file; -1 on an error.
qint64 readFully(int fd, char* buffer, qint64 size)
{
    qint64 total = 0;
    while (total < size) {
        const ssize_t got = ::read(fd, buffer + total, size_t(size - total));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

struct ChunkBuffers {
    std::unique_ptr<char[]> first{new char[FolderDiff::chunkSize]};
    std::unique_ptr<char[]> second{new char[FolderDiff::chunkSize]};
};

} // namespace

int openRegular(const QByteArray& path, bool followLinks, struct stat* status)
{
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW);
    const int fd = ::open(path.constData(), flags);
    if (fd < 0)
        return -1;
    if (::fstat(fd, status) != 0 || !S_ISREG(status->st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sameRemainingBytes(int first, int second, const CancelFlag* cancel)
{
    thread_local ChunkBuffers buffers;
    for (;;) {
        if (cancel && cancel->isCancelled())
            return false;
        const qint64 a = readFully(first, buffers.first.get(), FolderDiff::chunkSize);
        if (a < 0)
            return false;
        const qint64 b = readFully(second, buffers.second.get(), FolderDiff::chunkSize);
        if (b < 0 || a != b)
            return false;
        if (a == 0)
            return true;
        if (std::memcmp(buffers.first.get(), buffers.second.get(), size_t(a)) != 0)
            return false;
        if (a < FolderDiff::chunkSize)
            return true; // both ended together
    }
}

} // namespace ContentCompare
