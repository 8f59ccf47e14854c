#include "platform/files/WriterLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WriterLock {

bool hold(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

int openAbandoned(int folder, const char* name, std::time_t now, std::chrono::seconds olderThan)
{
    struct stat info {};
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)
        || info.st_uid != ::getuid() || now - info.st_ctim.tv_sec < olderThan.count())
        return -1;
    // A process still using it holds its lock; the name must still be that very file.
    const int file = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return -1;
    struct stat opened {};
    if (::fstat(file, &opened) == 0 && opened.st_dev == info.st_dev && opened.st_ino == info.st_ino && hold(file))
        return file;
    ::close(file);
    return -1;
}

} // namespace WriterLock
