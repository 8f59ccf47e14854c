#pragma once

#include "platform/files/FolderEntries.h"

#include <QByteArray>

#include <string>
#include <vector>

// A folder held open (so that fstatat and openat work below it) with its whole
// listing read at once, for the tool walks, which enter a subfolder before
// they finish its parent.
class ListedFolder {
public:
    struct Entry {
        std::string name;
        unsigned char type = DT_UNKNOWN; // DT_DIR, DT_REG, DT_LNK, ...
    };

    // Opens and lists the folder at `path` (O_RDONLY | O_DIRECTORY and
    // `openFlags`), reading through `buffer`. A read that fails part way
    // keeps the entries read before it.
    ListedFolder(const QByteArray& path, FolderEntries::Buffer& buffer, int openFlags = 0)
        : m_folder(path.constData(), buffer, openFlags)
    {
        while (const FolderEntries::Entry* entry = m_folder.next())
            entries.push_back({std::string(entry->name), entry->type});
    }

    bool isOpen() const { return m_folder.isOpen(); }
    int fd() const { return m_folder.fd(); }

    std::vector<Entry> entries;
    size_t next = 0; // the walk's position in `entries`

private:
    FolderEntries m_folder;
};
