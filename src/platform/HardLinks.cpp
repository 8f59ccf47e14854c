/*
 * Tells the first meeting with a hard-linked file from later ones by remembering device and inode
 * pairs.
 */
#include "platform/HardLinks.h"

#include <functional>

size_t HardLinks::IdentityHash::operator()(const Identity& id) const
{
    return std::hash<ino_t>()(id.inode) * 31 + std::hash<dev_t>()(id.device);
}

bool HardLinks::firstSight(const struct stat& status)
{
    // Decided before locking, so files with one name never make threads wait.
    if (status.st_nlink < 2 || !S_ISREG(status.st_mode))
        return true;
    const std::lock_guard guard(m_lock);
    return m_seen.insert({status.st_dev, status.st_ino}).second;
}
