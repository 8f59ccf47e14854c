/*
 * Recognises the copy engine's temporary names and deletes abandoned files that bear them. Both
 * removeStalePartials overloads end in the same step for a single name: one walks the folder
 * itself, the other takes an open folder and a list of names, and either way the name's shape is
 * checked before the file is opened.
 */
#include "services/folders/PartialCopies.h"

#include "platform/files/FolderEntries.h"
#include "platform/files/WriterLock.h"
#include "support/Clock.h"
#include "support/Paths.h"

#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace CopyEngine {

bool isPartialName(std::string_view name)
{
    // With a prefix of 16 characters and 12 after it, only names of exactly 28 characters go on to
    // the character test.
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
    // A negative descriptor means the file is to be left alone. Otherwise it stays open until its
    // name has been removed.
    const int file = WriterLock::openAbandoned(folder, name, now, olderThan);
    if (file < 0)
        return;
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
