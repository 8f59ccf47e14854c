#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include <dirent.h>
#include <sys/stat.h>

// The entries of one folder, read straight from its descriptor with
// getdents64 into a large buffer. "." and ".." are never returned. An entry
// whose type the file system leaves unknown (DT_UNKNOWN) is looked up with
// fstatat(AT_SYMLINK_NOFOLLOW); one that vanished meanwhile is left out
// (unless the reader keeps such types as listed). The reader owns the
// folder's descriptor and closes it when destroyed; callers may use it
// (fstatat, openat, unlinkat, faccessat) while the reader lives. One thread
// at a time.
class FolderEntries {
public:
    static constexpr size_t bufferSize = 256 * 1024;

    // A read buffer kept by a walker for every folder it reads, so that
    // reading a folder allocates nothing. One reader at a time may use it.
    class Buffer {
    public:
        Buffer() : m_bytes(new char[bufferSize]) {}
        char* data() const { return m_bytes.get(); }

    private:
        std::unique_ptr<char[]> m_bytes;
    };

    // What next() does with an entry whose type the file system leaves unknown.
    enum class Types {
        resolved, // looks it up (fstatat); one that vanished meanwhile is left out
        asListed, // returns it as DT_UNKNOWN, for walks that look up every entry themselves
    };

    // An open folder (opened with O_DIRECTORY) for the reader to take over.
    struct Descriptor {
        int fd = -1;
    };

    struct Entry {
        std::string_view name;          // NUL-terminated, so name.data() can go to the system as it is
        unsigned char type = DT_UNKNOWN; // DT_DIR, DT_REG, DT_LNK, ...; DT_UNKNOWN only with Types::asListed
        // The entry's fstatat(AT_SYMLINK_NOFOLLOW) when its type had to be
        // looked up, else null; valid until the next call of next().
        const struct stat* status = nullptr;
    };

    // Opens the folder at `path` with O_RDONLY | O_DIRECTORY | O_CLOEXEC and
    // `openFlags` (O_NOFOLLOW, say). Without a buffer, the reader allocates
    // one of its own when it first reads.
    explicit FolderEntries(const char* path, int openFlags = 0, Types types = Types::resolved);
    FolderEntries(const char* path, Buffer& buffer, int openFlags = 0);
    // Reads the folder open as `folder.fd` and closes it when destroyed (a
    // negative descriptor reads as a folder that could not be opened).
    explicit FolderEntries(Descriptor folder, Types types = Types::resolved);
    ~FolderEntries();

    FolderEntries(const FolderEntries&) = delete;
    FolderEntries& operator=(const FolderEntries&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // The errno of a failed open or read; 0 while nothing failed.
    int error() const { return m_error; }

    // The next entry, or null at the end of the folder or after a failed
    // read (error() tells which). The entry stays valid until the next call.
    const Entry* next();

    // What a folder listing needs of an entry: its type and permission bits,
    // size and modification time, without following a symbolic link.
    struct Status {
        mode_t mode = 0;
        int64_t size = 0;
        int64_t modifiedSeconds = 0;
        uint32_t modifiedNanoseconds = 0;

        static Status from(const struct stat& info);
    };

    // How fresh a status must be.
    enum class Freshness {
        asStat,     // as stat gives it
        asLookedUp, // as the lookup of the name brought it (AT_STATX_DONT_SYNC):
                    // a FUSE file system then answers the lookup alone, one
                    // round trip instead of two
    };

    // The status of the entry `name` of the folder open as `folderFd`, from
    // statx asking only for the fields above (fstatat where statx is
    // missing). False when the entry cannot be looked up (vanished, say).
    // Any thread, also several at once on one folder.
    static bool status(int folderFd, const char* name, Status& status, Freshness freshness = Freshness::asStat);

private:
    bool refill();
    bool resolveType();

    int m_fd = -1;
    int m_error = 0;
    bool m_ended = false;
    bool m_resolvesTypes = true;
    char* m_buffer = nullptr;
    std::unique_ptr<char[]> m_ownBuffer;
    size_t m_length = 0;
    size_t m_offset = 0;
    Entry m_entry;
    struct stat m_status {};
};

inline const FolderEntries::Entry* FolderEntries::next()
{
    for (;;) {
        if (m_offset >= m_length && !refill())
            return nullptr;
        const auto* record = reinterpret_cast<const struct dirent64*>(m_buffer + m_offset);
        m_offset += record->d_reclen;
        const char* name = record->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        m_entry.name = std::string_view(name);
        m_entry.type = record->d_type;
        m_entry.status = nullptr;
        if (m_entry.type == DT_UNKNOWN && m_resolvesTypes && !resolveType())
            continue; // vanished since the folder was read
        return &m_entry;
    }
}
