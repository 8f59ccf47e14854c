#pragma once

#include <memory>
#include <string>
#include <vector>

// Reads the entries of an open folder (getdents64) for the tool walks: names
// and entry types, "." and ".." left out, an unknown type resolved with
// fstatat without following links.
class ToolFolderEntries {
public:
    struct Entry {
        std::string name;
        unsigned char type = 0; // DT_DIR, DT_REG, DT_LNK, ...; DT_UNKNOWN when it could not be told
    };

    ToolFolderEntries();

    // Replaces `entries` with the entries of the folder open at `fd`. An error
    // part way through keeps what was read before it.
    void read(int fd, std::vector<Entry>& entries);

private:
    std::unique_ptr<char[]> m_buffer;
};
