/*
 * Lists a folder by asking the kernel for batches of raw records and unpacking them into the
 * caller's vector. Calls share one buffer, so an object serves one read at a time.
 */
#include "services/tools/ToolFolderEntries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
constexpr size_t toolEntriesBufferSize = 64 * 1024;
}

ToolFolderEntries::ToolFolderEntries() : m_buffer(new char[toolEntriesBufferSize]) {}

void ToolFolderEntries::read(int fd, std::vector<Entry>& entries)
{
    entries.clear();
    for (;;) {
        // Reading starts at the descriptor's current position: a second pass needs it rewound
        // first.
        const long count = ::syscall(SYS_getdents64, fd, m_buffer.get(), toolEntriesBufferSize);
        if (count <= 0)
            break;
        for (long offset = 0; offset < count;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(m_buffer.get() + offset);
            // Records vary in length; stepping on before the skip below keeps the loop moving.
            offset += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat status;
                // If this fails, or finds a socket for example, the type stays DT_UNKNOWN and the
                // entry is still listed.
                if (::fstatat(fd, name, &status, AT_SYMLINK_NOFOLLOW) == 0)
                    type = S_ISDIR(status.st_mode) ? DT_DIR
                         : S_ISREG(status.st_mode) ? DT_REG
                         : S_ISLNK(status.st_mode) ? DT_LNK
                                                   : DT_UNKNOWN;
            }
            entries.push_back({std::string(name), type});
        }
    }
}
