#include "platform/files/FileSystem.h"
#include "platform/files/MainThreadCalls.h"

#include "platform/files/FolderEntries.h"
#include "platform/files/FolderHandle.h"
#include "support/NameText.h"
#include "support/Paths.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileSystem {

namespace {

// Removes what is below the open folder `fd` (which this takes over), then
// nothing else; errno on failure.
int removeContents(int fd)
{
    FolderEntries folder(FolderEntries::Descriptor{fd}, FolderEntries::Types::asListed);
    int failure = 0;
    while (failure == 0) {
        const FolderEntries::Entry* entry = folder.next();
        if (!entry) {
            failure = folder.error();
            break;
        }
        const char* name = entry->name.data();
        struct stat info {};
        if (::fstatat(folder.fd(), name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                failure = errno;
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            const int child = ::openat(folder.fd(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) {
                failure = errno;
                break;
            }
            failure = removeContents(child);
            if (failure == 0 && ::unlinkat(folder.fd(), name, AT_REMOVEDIR) != 0 && errno != ENOENT)
                failure = errno;
        } else if (::unlinkat(folder.fd(), name, 0) != 0 && errno != ENOENT) {
            failure = errno;
        }
    }
    return failure;
}

} // namespace

bool exists(const QString& path)
{
    MainThreadCalls::note("lstat", path);
    struct stat info {};
    return ::lstat(Paths::encoded(path).constData(), &info) == 0;
}

std::optional<ItemID> itemID(const QString& path, bool followingLinks)
{
    MainThreadCalls::note("stat", path);
    struct stat info {};
    const QByteArray bytes = Paths::encoded(path);
    const int result = followingLinks ? ::stat(bytes.constData(), &info) : ::lstat(bytes.constData(), &info);
    if (path.isEmpty() || result != 0)
        return std::nullopt;
    return ItemID{info.st_dev, info.st_ino};
}

QList<ItemID> folderChain(const QString& path)
{
    MainThreadCalls::note("realpath", path);
    QList<ItemID> chain;
    char* resolved = ::realpath(Paths::encoded(path).constData(), nullptr);
    if (!resolved)
        return chain;
    QString folder = Paths::decoded(resolved);
    ::free(resolved);
    for (;;) {
        if (const auto id = itemID(folder, false))
            chain.append(*id);
        if (folder == QStringLiteral("/"))
            break;
        folder = Paths::parent(folder);
    }
    return chain;
}

bool isFolder(const QString& path)
{
    MainThreadCalls::note("lstat", path);
    struct stat info {};
    return ::lstat(Paths::encoded(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<dev_t> volumeID(const QString& path)
{
    MainThreadCalls::note("lstat", path);
    struct stat info {};
    if (path.isEmpty() || ::lstat(Paths::encoded(path).constData(), &info) != 0)
        return std::nullopt;
    return info.st_dev;
}

namespace {

const RenameCalls systemRenameCalls{
    [](int folder, const char* from, const char* to, unsigned int flags) {
        return ::renameat2(folder, from, folder, to, flags);
    },
    [](int folder, const char* from, const char* to) { return ::linkat(folder, from, folder, to, 0); },
    [](int folder, const char* name) { return ::unlinkat(folder, name, 0); },
    [](int folder, const char* name, struct stat* status) {
        return ::fstatat(folder, name, status, AT_SYMLINK_NOFOLLOW);
    },
};

std::atomic<const RenameCalls*> activeRenameCalls{&systemRenameCalls};

// The file system does not know RENAME_NOREPLACE.
bool lacksNoReplace(int code)
{
    return code == EINVAL || code == ENOSYS || code == ENOTSUP || code == EOPNOTSUPP;
}

// The file system makes no second link of this item (a folder; FAT, exFAT;
// a share without hard links).
bool refusesLinks(int code)
{
    return code == EPERM || code == ENOTSUP || code == EOPNOTSUPP || code == ENOSYS || code == EMLINK;
}

bool sameItem(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The last component of a path's bytes.
QString lastName(const char* path)
{
    const QString text = Paths::decoded(path);
    return text.mid(text.lastIndexOf(u'/') + 1);
}

// Whether a volume that ignores case (or composition) may see the two names
// as one: they differ by nothing else.
bool alikeButForCase(const char* source, const char* target)
{
    const auto folded = [](const char* path) { return lastName(path).normalized(QString::NormalizationForm_C).toCaseFolded(); };
    return folded(source) == folded(target);
}

// The second name is in place: the first goes. When it cannot, the second
// goes again, so the item keeps the one name it had.
int dropFirstName(const RenameCalls& calls, int folder, const char* source, const char* target)
{
    if (calls.unlinkat(folder, source) == 0 || errno == ENOENT)
        return 0;
    const int code = errno;
    (void)calls.unlinkat(folder, target);
    return code;
}

// A link answered EEXIST, and what stands at `target` is the file at `source`
// itself (`before` was read before the link). A link that landed though its
// answer was lost shows as one link more: the first name goes. Two names a
// volume ignoring case sees as one are renamed plainly; any other name of the
// same file is taken, as RENAME_NOREPLACE would answer.
int renameOntoItself(const RenameCalls& calls, int folder, const char* source, const char* target,
                     const struct stat& before, const struct stat& there)
{
    if (there.st_nlink > before.st_nlink)
        return dropFirstName(calls, folder, source, target);
    if (!alikeButForCase(source, target))
        return EEXIST;
    return calls.renameat2(folder, source, target, 0) == 0 ? 0 : errno;
}

} // namespace

void setRenameCalls(const RenameCalls* standIn)
{
    activeRenameCalls.store(standIn ? standIn : &systemRenameCalls);
}

int renameWithoutReplacing(int folder, const char* source, const char* target)
{
    const RenameCalls& calls = *activeRenameCalls.load();
    if (calls.renameat2(folder, source, target, RENAME_NOREPLACE) == 0)
        return 0;
    const int refused = errno;
    if (!lacksNoReplace(refused))
        return refused;
    struct stat before {};
    if (calls.lstatat(folder, source, &before) != 0)
        return errno;
    struct stat there {};
    if (!S_ISDIR(before.st_mode)) {
        // A second hard link never replaces anything: link, then unlink the first name.
        if (calls.linkat(folder, source, target) == 0)
            return dropFirstName(calls, folder, source, target);
        const int code = errno;
        if (code == EEXIST) {
            if (calls.lstatat(folder, target, &there) == 0 && sameItem(before, there))
                return renameOntoItself(calls, folder, source, target, before, there);
            return EEXIST;
        }
        if (!refusesLinks(code))
            return code;
    }
    // Nor links: test the name just before a plain rename (the one window
    // in which an item made at the name meanwhile would be replaced).
    if (calls.lstatat(folder, target, &there) == 0) {
        if (!sameItem(before, there) || !alikeButForCase(source, target))
            return EEXIST;
    } else if (errno != ENOENT) {
        return errno;
    }
    return calls.renameat2(folder, source, target, 0) == 0 ? 0 : errno;
}

std::expected<void, Error> rename(const QString& from, const QString& to)
{
    MainThreadCalls::note("rename", from);
    if (const int code = renameWithoutReplacing(AT_FDCWD, Paths::encoded(from).constData(), Paths::encoded(to).constData()); code != 0)
        return std::unexpected(moveError(code, from, to));
    return {};
}

FolderHandle::FolderHandle(const QString& path)
    : m_path(path)
    , m_fd(::open(Paths::encoded(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC))
{
    MainThreadCalls::note("open", path);
}

FolderHandle::~FolderHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::expected<void, Error> FolderHandle::rename(QStringView fromName, QStringView toName)
{
    int code = EBADF;
    if (m_fd >= 0) {
        Paths::encode(fromName, m_fromBytes);
        Paths::encode(toName, m_toBytes);
        code = renameWithoutReplacing(m_fd, m_fromBytes.constData(), m_toBytes.constData());
    }
    if (code != 0)
        return std::unexpected(
            moveError(code, Paths::appending(m_path, fromName.toString()), Paths::appending(m_path, toName.toString())));
    return {};
}

std::expected<void, Error> removeItem(const QString& path)
{
    MainThreadCalls::note("unlink", path);
    const QByteArray bytes = Paths::encoded(path);
    struct stat info {};
    if (::lstat(bytes.constData(), &info) != 0)
        return std::unexpected(posixError(errno));
    if (S_ISDIR(info.st_mode)) {
        const int fd = ::open(bytes.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return std::unexpected(posixError(errno));
        if (const int failure = removeContents(fd); failure != 0)
            return std::unexpected(posixError(failure));
        if (::rmdir(bytes.constData()) != 0)
            return std::unexpected(posixError(errno));
        return {};
    }
    if (::unlink(bytes.constData()) != 0)
        return std::unexpected(posixError(errno));
    return {};
}

QString errorText(int code)
{
    char buffer[256];
    // The GNU strerror_r returns the text, which may not be in the buffer.
    const char* text = ::strerror_r(code, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text);
}

Error posixError(int code)
{
    return Error::fromErrno(code, QStringLiteral("The operation couldn’t be completed. %1.").arg(errorText(code)));
}

QString refusingFolder(int code, const QString& from, const QString& to, const std::function<bool(const QString&)>& mayChange)
{
    // The order in which the system asks: the folder the item leaves, the
    // folder it enters, then a folder that changes parents, which is changed
    // itself (its "..").
    const QString source = Paths::parent(from);
    const QString target = Paths::parent(to);
    if (!mayChange(source))
        return source;
    if (!mayChange(target))
        return target;
    struct stat info {};
    if (source != target && ::lstat(Paths::encoded(from).constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && !mayChange(from))
        return from;
    // Both may be changed, yet the move was refused: a sticky folder keeps the
    // items of others (EPERM); else the destination is the likely one.
    return code == EPERM ? source : target;
}

Error moveError(int code, const QString& from, const QString& to)
{
    const QString name = NameText::singleLine(Paths::fileName(from));
    QString folder = NameText::singleLine(Paths::fileName(Paths::parent(to)));
    QString message;
    switch (code) {
    case EEXIST:
    case ENOTEMPTY:
        message = QStringLiteral("“%1” couldn’t be moved to “%2” because an item with the same name already exists.")
                      .arg(name, folder);
        code = EEXIST;
        break;
    case ENOENT:
        message = exists(from) ? QStringLiteral("“%1” couldn’t be moved because “%2” doesn’t exist.").arg(name, folder)
                               : QStringLiteral("“%1” couldn’t be moved because it doesn’t exist.").arg(name);
        break;
    case EACCES:
    case EPERM: {
        const auto mayChange = [](const QString& path) {
            return ::faccessat(AT_FDCWD, Paths::encoded(path).constData(), W_OK | X_OK, AT_EACCESS) == 0;
        };
        folder = NameText::singleLine(Paths::fileName(refusingFolder(code, from, to, mayChange)));
        message = QStringLiteral("“%1” couldn’t be moved because you don’t have permission to access “%2”.").arg(name, folder);
        break;
    }
    default:
        message = QStringLiteral("“%1” couldn’t be moved to “%2”: %3.").arg(name, folder, errorText(code));
    }
    return Error::fromErrno(code, message);
}

// Makes the folder and any missing folder above it; a folder already there is fine.
std::expected<void, Error> makeFolders(const QString& path)
{
    MainThreadCalls::note("mkdir", path);
    struct stat info {};
    if (::stat(Paths::encoded(path).constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return {};
        return std::unexpected(posixError(ENOTDIR));
    }
    if (errno != ENOENT)
        return std::unexpected(posixError(errno));
    const QString parent = Paths::parent(path);
    if (parent != path) {
        if (auto made = makeFolders(parent); !made)
            return made;
    }
    if (::mkdir(Paths::encoded(path).constData(), 0777) != 0 && errno != EEXIST)
        return std::unexpected(posixError(errno));
    return {};
}

int openRegular(const QString& path)
{
    MainThreadCalls::note("open", path);
    const QByteArray encoded = Paths::encoded(path);
    // A device is not even opened: opening some has effects of its own. The
    // check on the descriptor below closes the gap between the two looks.
    struct stat before {};
    if (::stat(encoded.constData(), &before) != 0)
        return -1;
    if (!S_ISREG(before.st_mode)) {
        errno = S_ISDIR(before.st_mode) ? EISDIR : ENXIO;
        return -1;
    }
    int fd = -1;
    do
        fd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int reason = S_ISDIR(status.st_mode) ? EISDIR : ENXIO;
        ::close(fd);
        errno = reason;
        return -1;
    }
    // Reads of a regular file never wait anyway; the flag goes so that the
    // descriptor acts as any other for whoever reads it.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool openRegular(QFile& file, const QString& path, QIODevice::OpenMode mode)
{
    const int fd = openRegular(path);
    if (fd < 0)
        return false;
    if (!file.open(fd, mode | QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

HeldRegularFile::~HeldRegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QByteArray HeldRegularFile::path() const
{
    return m_fd >= 0 ? "/proc/self/fd/" + QByteArray::number(m_fd) : QByteArray();
}

std::optional<QByteArray> readRegularHead(const QString& path, qsizetype limit)
{
    MainThreadCalls::note("open", path);
    const int fd = openRegular(path);
    if (fd < 0)
        return std::nullopt;
    limit = std::max<qsizetype>(0, limit);
    // A buffer of the file's size (and a byte to see it grew), not of the
    // limit: most heads are far shorter, and a large block per file makes the
    // allocator gather every small block freed before it, on the reader's time.
    struct stat status {};
    const qsizetype expected = ::fstat(fd, &status) == 0 ? qsizetype(status.st_size) + 1 : limit;
    QByteArray bytes(std::min(limit, std::max<qsizetype>(expected, 1)), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < limit) {
        if (filled == bytes.size())
            bytes.resize(std::min(limit, bytes.size() * 2)); // it grew since
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        filled += got;
    }
    ::close(fd);
    bytes.truncate(filled);
    return bytes;
}

mode_t newFileMode()
{
    // The kernel tells the umask without changing it (Linux 4.7 and later);
    // setting it to read it would race with other threads making files.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return mode_t(0666 & ~mask);
        }
    }
    return 0644; // the usual umask's
}

} // namespace FileSystem
