#pragma once

#include "support/Error.h"

#include <QByteArray>
#include <QString>
#include <expected>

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

// renameat2 of `source` to `target`, both taken from the folder `folder`
// (AT_FDCWD: the working folder), never replacing an item; where the file
// system lacks the flag, a test for the name just before a plain rename.
// 0 when done, else the error number.
int renameWithoutReplacing(int folder, const QByteArray& source, const QByteArray& target);

} // namespace FileSystem
