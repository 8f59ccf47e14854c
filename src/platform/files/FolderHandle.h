#pragma once

#include "support/Error.h"

#include <QByteArray>
#include <QString>
#include <expected>
#include <functional>

struct stat;

namespace FileSystem {

// A folder held open to rename items inside it by their names: the path to
// the folder is looked up once for a whole batch, not once an item.
class FolderHandle {
public:
    explicit FolderHandle(const QString& path);
    ~FolderHandle();
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    const QString& path() const { return m_path; }
    // As `FileSystem::rename`, for two names in this folder; errors name the
    // full paths. The names' bytes are made in buffers kept for the next rename.
    std::expected<void, Error> rename(QStringView fromName, QStringView toName);

private:
    QString m_path;
    int m_fd = -1;
    QByteArray m_fromBytes;
    QByteArray m_toBytes;
};

// Renames `source` to `target`, both taken from the folder `folder`
// (AT_FDCWD: the working folder), never replacing an item: renameat2 with
// RENAME_NOREPLACE. Where the file system lacks the flag (NFS, CIFS, many
// FUSE file systems), a file gets its new name as a second hard link, which
// fails when the name is taken, and then loses the old one; only where links
// are refused too (folders, FAT, exFAT) is the name tested just before a
// plain rename. A link that answers EEXIST with the file itself (a change of
// case on a volume that ignores case; a retried link whose first answer was
// lost) goes on: the landed link loses the old name, the case change is a
// plain rename. 0 when done, else the error number.
int renameWithoutReplacing(int folder, const char* source, const char* target);

// The system calls `renameWithoutReplacing` is made of, each answering as
// the system does (0, or -1 with errno set). A test puts in a stand-in for a
// file system that refuses some of them; nothing puts the system's own back.
struct RenameCalls {
    std::function<int(int folder, const char* from, const char* to, unsigned int flags)> renameat2;
    std::function<int(int folder, const char* from, const char* to)> linkat;
    std::function<int(int folder, const char* name)> unlinkat;
    std::function<int(int folder, const char* name, struct stat* status)> lstatat;
};
// `standIn` must outlive the renames that may use it.
void setRenameCalls(const RenameCalls* standIn);

} // namespace FileSystem
