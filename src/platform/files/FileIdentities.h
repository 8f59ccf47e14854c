#pragma once

#include <mutex>
#include <sys/stat.h>
#include <sys/types.h>
#include <unordered_set>

// The files (by device and inode) one walk has met, so that each is taken
// once however many names or paths lead to it. Any thread.
class FileIdentities {
public:
    // Whether the file `status` describes is met for the first time.
    bool insert(const struct stat& status);

    // Whether the blocks of the file `status` describes count here: a regular
    // file with several names (hard links) counts once, under whichever name
    // comes first, as du counts; anything else always counts.
    bool counts(const struct stat& status);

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
