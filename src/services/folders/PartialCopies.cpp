#include "services/folders/PartialCopies.h"

#include "platform/files/FolderEntries.h"
#include "support/Clock.h"
#include "support/Paths.h"

#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CopyEngine {

bool isPartialName(std::string_view name)
{
    if (name.size() != partialPrefix.size() + partialRandomLength || !name.starts_with(partialPrefix))
        return false;
    for (const char c : name.substr(partialPrefix.size())) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

namespace {

// Removes the temporary file `name` of `folder` when it is stale (see removeStalePartials).
void removeIfStale(int folder, const char* name, std::time_t now, std::chrono::seconds olderThan)
{
    if (!isPartialName(name))
        return;
    struct stat info {};
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)
        || info.st_uid != ::getuid() || now - info.st_ctim.tv_sec < olderThan.count())
        return;
    // A copy still writing it holds its lock; the name must still be that very file.
    const int file = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return;
    struct stat opened {};
    if (::fstat(file, &opened) == 0 && opened.st_dev == info.st_dev && opened.st_ino == info.st_ino
        && ::flock(file, LOCK_EX | LOCK_NB) == 0)
        ::unlinkat(folder, name, 0);
    ::close(file);
}

} // namespace

void removeStalePartials(const QString& folder, std::chrono::seconds olderThan)
{
    const int fd = ::open(Paths::encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    FolderEntries listing(FolderEntries::Descriptor{fd}, FolderEntries::Types::asListed);
    const std::time_t now = Clock::now().toSecsSinceEpoch();
    while (const FolderEntries::Entry* entry = listing.next())
        removeIfStale(listing.fd(), entry->name.data(), now, olderThan);
}

void removeStalePartials(int folder, const std::vector<std::string>& names, std::chrono::seconds olderThan)
{
    const std::time_t now = Clock::now().toSecsSinceEpoch();
    for (const std::string& name : names)
        removeIfStale(folder, name.c_str(), now, olderThan);
}

} // namespace CopyEngine
