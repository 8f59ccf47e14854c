#include "services/compare/ContentCompare.h"

#include "services/compare/FolderDiff.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace ContentCompare {

namespace {

// Reads until at least `expected` bytes are in (at most `wanted`, and at
// least one read even when nothing is expected) or the file ends; -1 on an
// error. A read that brings exactly the expected bytes ends it: a regular
// file on a local file system returns less than asked only at its end.
qint64 readPiece(int fd, char* buffer, qint64 wanted, qint64 expected)
{
    qint64 total = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer + total, size_t(wanted - total));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        total += got;
        if (got == 0 || total >= expected)
            return total;
    }
}

struct ChunkBuffers {
    std::unique_ptr<char[]> first{new char[FolderDiff::chunkSize]};
    std::unique_ptr<char[]> second{new char[FolderDiff::chunkSize]};
};

} // namespace

int openForReading(int folderFd, const char* name, bool followLinks)
{
    return ::openat(folderFd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW));
}

bool sameBytes(int first, int second, qint64 size, const CancelFlag* cancel)
{
    thread_local ChunkBuffers buffers;
    if (size > FolderDiff::chunkSize) {
        ::posix_fadvise(first, 0, 0, POSIX_FADV_SEQUENTIAL);
        ::posix_fadvise(second, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    for (qint64 remaining = size;;) {
        if (cancel && cancel->isCancelled())
            return false;
        const qint64 wanted = remaining >= FolderDiff::chunkSize ? FolderDiff::chunkSize : remaining + 1;
        const qint64 expected = std::min(wanted, remaining);
        if (readPiece(first, buffers.first.get(), wanted, expected) != expected
            || readPiece(second, buffers.second.get(), wanted, expected) != expected)
            return false;
        if (std::memcmp(buffers.first.get(), buffers.second.get(), size_t(expected)) != 0)
            return false;
        remaining -= expected;
        if (wanted > expected)
            return true; // both ended at `size`
    }
}

} // namespace ContentCompare
