/*
 * Keeps a locked set of device and inode pairs; an insert that adds nothing marks a repeat.
 */
#include "platform/files/FileIdentities.h"

#include <functional>

size_t FileIdentities::IdentityHash::operator()(const Identity& id) const
{
    return std::hash<unsigned long long>()((unsigned long long)id.device * 1000003u ^ (unsigned long long)id.inode);
}

bool FileIdentities::insert(const struct stat& status)
{
    const std::lock_guard guard(m_lock);
    return m_seen.insert({status.st_dev, status.st_ino}).second;
}

bool FileIdentities::counts(const struct stat& status)
{
    // Only regular files with two or more links reach `insert`, which keeps the set small.
    return status.st_nlink < 2 || !S_ISREG(status.st_mode) || insert(status);
}
