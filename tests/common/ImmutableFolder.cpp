#include "ImmutableFolder.h"

#include "support/Paths.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Sets or clears the folder's immutable attribute; false when that fails.
bool setImmutable(const QString& path, bool on)
{
    const int fd = ::open(Paths::encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return done;
}

} // namespace

ImmutableFolder::ImmutableFolder(QString path) : m_path(std::move(path)), m_locked(setImmutable(m_path, true)) {}

ImmutableFolder::~ImmutableFolder()
{
    unlock();
}

void ImmutableFolder::unlock()
{
    if (m_locked)
        setImmutable(m_path, false);
    m_locked = false;
}
