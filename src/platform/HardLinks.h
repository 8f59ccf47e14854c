#pragma once

#include <mutex>
#include <sys/stat.h>
#include <sys/types.h>
#include <unordered_set>

// The regular files of one measurement that have more than one name (hard
// links): each counts once, under whichever of its names comes first, as du
// counts. Shared by the threads of one measurement.
class HardLinks {
public:
    // Whether the file `status` describes is met for the first time here;
    // always true for a file with one name and for anything but a regular file.
    bool firstSight(const struct stat& status);

private:
    struct Identity {
        dev_t device;
        ino_t inode;
        bool operator==(const Identity&) const = default;
    };
    struct IdentityHash {
        size_t operator()(const Identity& id) const;
    };
    std::mutex m_lock;
    std::unordered_set<Identity, IdentityHash> m_seen; // under m_lock
};
