#pragma once

#include "support/Error.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <expected>
#include <optional>
#include <functional>
#include <sys/types.h>

// The few file-system calls the file operations build on, on absolute paths
// (passed to the system through Paths::encoded). Symbolic links are never
// followed. Stateless; any thread.
namespace FileSystem {

// Whether anything, a broken symbolic link included, is at `path`.
bool exists(const QString& path);

// The device number of the volume holding the item itself; nothing when it
// cannot be read.
std::optional<dev_t> volumeID(const QString& path);

// What tells two items apart whatever path reaches them: the device and
// inode numbers.
struct ItemID {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const ItemID&) const = default;
};

// The identity of the item at `path`: of the link itself, or with
// `followingLinks` of what it leads to; nothing when it cannot be read.
std::optional<ItemID> itemID(const QString& path, bool followingLinks);

// The identities of the folder `path` leads to and of each folder above it
// on its real path (links resolved), the folder itself first; empty when the
// path cannot be resolved.
QList<ItemID> folderChain(const QString& path);

// Whether the item at `path` itself (not followed) is a folder.
bool isFolder(const QString& path);

// Renames `from` to `to` without ever replacing an item at `to`
// (`renameWithoutReplacing`, FolderHandle.h: renameat2 with RENAME_NOREPLACE,
// else a hard link and unlink, else a test for the name just before a plain
// rename). Fails with EXDEV across volumes: the caller copies.
std::expected<void, Error> rename(const QString& from, const QString& to);

// Removes the item and, for a folder, everything below it. Stops at the
// first failure and returns it; what was removed before stays removed.
std::expected<void, Error> removeItem(const QString& path);
// The mode a new regular file gets here: 0666 less the process's umask (for
// files another library made with a narrower mode, such as a printed PDF).
mode_t newFileMode();

// Makes the folder and any missing folder above it (mode 0777 less the umask);
// a folder already there is fine, anything else in the way is ENOTDIR.
std::expected<void, Error> makeFolders(const QString& path);

// Every read of a file's content opens it through these. A FIFO, socket or
// device is never opened for its content: the open never blocks (a FIFO with
// no writer would hang the thread for good), and what it opened must be a
// regular file, checked on the open descriptor itself. Links are followed.

// A descriptor for reading the regular file `path` leads to (close-on-exec,
// blocking reads); -1 for anything else, with errno set (ENXIO for a FIFO,
// socket or device, EISDIR for a folder).
int openRegular(const QString& path);

// Opens `file` for reading (with `mode`'s other flags, such as Unbuffered)
// on the regular file `path` leads to; false for anything else. The file
// owns the descriptor; it has no file name.
bool openRegular(QFile& file, const QString& path, QIODevice::OpenMode mode = QIODevice::ReadOnly);

// A regular file held open for a library that opens files only by path: its
// `path()` names the open descriptor (/proc/self/fd/N), so what the library
// opens is the very file checked here, even if the name changes meanwhile.
class HeldRegularFile {
public:
    explicit HeldRegularFile(const QString& path) : m_fd(openRegular(path)) {}
    ~HeldRegularFile();
    HeldRegularFile(const HeldRegularFile&) = delete;
    HeldRegularFile& operator=(const HeldRegularFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // Empty when the file is not open.
    QByteArray path() const;

private:
    int m_fd;
};

// The first `limit` bytes of the regular file `path` leads to; nothing for
// anything else (a folder, a FIFO, a device) or when it cannot be read. Never
// more than `limit` bytes read whatever the file claims.
std::optional<QByteArray> readRegularHead(const QString& path, qsizetype limit);

// The system's text for an errno ("No space left on device").
QString errorText(int code);

// "The operation couldn’t be completed. <the system's text>." for an errno.
Error posixError(int code);

// The text of a failed move: "“NAME” couldn’t be moved to “FOLDER” …". A
// move refused for want of permission names the folder that refused it.
Error moveError(int code, const QString& from, const QString& to);

// The folder that refused the move of `from` to `to` that failed with `code`
// (EACCES or EPERM): the first that `mayChange` (may its entries be changed?)
// denies of the item's folder, the destination folder, and the item itself
// when it is a folder that changes parents; when none is denied, the item's
// folder for EPERM (a sticky folder) and the destination folder for EACCES.
QString refusingFolder(int code, const QString& from, const QString& to, const std::function<bool(const QString&)>& mayChange);

} // namespace FileSystem
