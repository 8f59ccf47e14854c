#include "platform/files/Trash.h"

#include "platform/files/FileSystem.h"
#include "platform/mounts/MountTable.h"
#include "support/NameText.h"
#include "support/Paths.h"

#include <QDir>
#include <QSet>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Trash {

namespace {

// The mount point a trash folder belongs to: "/" for the home trash.
QString topDirectoryOf(const QString& trash)
{
    if (trash == homeTrash())
        return QStringLiteral("/");
    const QString name = Paths::fileName(trash);
    if (name.startsWith(QLatin1String(".Trash-")))
        return Paths::parent(trash);
    return Paths::parent(Paths::parent(trash)); // $topdir/.Trash/$uid
}

// Makes a folder of the trash with mode 0700; a real folder there already is fine.
int makeTrashFolder(const QString& path)
{
    const QByteArray bytes = Paths::encoded(path);
    if (::mkdir(bytes.constData(), 0700) == 0)
        return 0;
    if (errno != EEXIST)
        return errno;
    struct stat info {};
    if (::lstat(bytes.constData(), &info) != 0)
        return errno;
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

// Makes the trash and its "files" and "info" folders (and, for the home
// trash, the folders above it).
int makeTrash(const QString& trash, bool withParents)
{
    if (withParents && !FileSystem::exists(trash)) {
        const QString above = Paths::parent(trash);
        if (!FileSystem::exists(above) && !QDir().mkpath(above))
            return EACCES;
    }
    for (const QString& folder : {trash, filesFolder(trash), infoFolder(trash)})
        if (const int failure = makeTrashFolder(folder))
            return failure;
    return 0;
}

// The highest folder above `folder` on the same volume: the volume's mount point.
QString mountPointOf(const QString& folder, dev_t device)
{
    QString top = folder;
    while (top != QLatin1String("/")) {
        const QString up = Paths::parent(top);
        if (FileSystem::volumeID(up) != device)
            break;
        top = up;
    }
    return top;
}

// Where an item in `folder`, on the volume `device`, is trashed: nothing for
// the home trash (the item is on its volume), else the volume's mount point,
// whose own trash takes it. The Trash lists the trash of every mount point
// this gives, so that whatever goes to a trash can be put back from it.
std::optional<QString> ownTrashTop(const QString& folder, dev_t device, std::optional<dev_t> homeVolume)
{
    if (device == homeVolume)
        return std::nullopt;
    return mountPointOf(folder, device);
}

// The trash of the volume whose mount point is `top`, made when missing; errno on failure.
std::expected<QString, int> volumeTrash(const QString& top)
{
    const QString uid = QString::number(::getuid());
    const QString shared = Paths::appending(top, QStringLiteral(".Trash"));
    struct stat info {};
    if (::lstat(Paths::encoded(shared).constData(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX)) {
        const QString trash = Paths::appending(shared, uid);
        if (makeTrash(trash, false) == 0)
            return trash;
    }
    const QString own = Paths::appending(top, QStringLiteral(".Trash-") + uid);
    if (const int failure = makeTrash(own, false))
        return std::unexpected(failure);
    // Someone else's folder of that name is no trash of ours.
    if (::lstat(Paths::encoded(own).constData(), &info) != 0 || info.st_uid != ::getuid())
        return std::unexpected(EACCES);
    return own;
}

Error trashError(int code, const QString& path)
{
    const QString name = NameText::singleLine(Paths::fileName(path));
    if (code == ENOENT && !FileSystem::exists(path))
        return Error::fromErrno(code, QStringLiteral("“%1” couldn’t be moved to the Trash because it doesn’t exist.").arg(name));
    if (code == EACCES || code == EPERM)
        return Error::fromErrno(
            code, QStringLiteral("“%1” couldn’t be moved to the Trash because you don’t have permission to access it.").arg(name));
    return Error::fromErrno(code, QStringLiteral("“%1” couldn’t be moved to the Trash: %2.")
                                      .arg(name, FileSystem::errorText(code)));
}

// The name in the trash for the n-th try: "name", then "name 2.ext", "name 3.ext", …,
// shortened so that its .trashinfo name fits the file system's limit.
QString trashName(const QString& name, int n)
{
    if (n == 1 && Paths::encoded(name).size() + 10 <= NAME_MAX)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    QString base = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    const QString suffix = n == 1 ? QString() : u' ' + QString::number(n);
    while (!base.isEmpty() && Paths::encoded(base + suffix + extension).size() + 10 > NAME_MAX)
        base.chop(base.size() > 1 && base.back().isLowSurrogate() ? 2 : 1);
    return base + suffix + extension;
}

// Writes `content` whole to a new file made exclusively; errno on failure
// (EEXIST: taken). The file is gone again after a failed write.
int writeNewInfoFile(const QByteArray& path, const QByteArray& content)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    qsizetype written = 0;
    int failure = 0;
    while (written < content.size()) {
        const ssize_t step = ::write(fd, content.constData() + written, size_t(content.size() - written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step < 0) {
            failure = errno;
            break;
        }
        written += step;
    }
    if (::close(fd) != 0 && failure == 0 && errno != EINTR)
        failure = errno;
    if (failure != 0)
        ::unlink(path.constData());
    return failure;
}

} // namespace

QString homeTrash()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = Paths::appending(Paths::normalized(QDir::homePath()), QStringLiteral(".local/share"));
    return Paths::appending(Paths::normalized(base), QStringLiteral("Trash"));
}

std::optional<dev_t> homeTrashVolume()
{
    const QString trash = homeTrash();
    if (const auto device = FileSystem::volumeID(trash))
        return device;
    return FileSystem::volumeID(Paths::parent(trash));
}

QStringList trashMounts()
{
    // The kernel's own file systems never hold a trash, and are not looked at.
    QStringList mounts;
    for (const MountTable::Entry& mount : MountTable::read())
        if (!MountTable::isKernelFileSystem(mount.type) && !mounts.contains(mount.path))
            mounts << mount.path;
    return mounts;
}

QList<VolumeTrash> trashesOn(const QString& mount, std::optional<dev_t> homeVolume)
{
    QList<VolumeTrash> result;
    const auto device = FileSystem::volumeID(mount);
    if (!device)
        return result;
    const auto top = ownTrashTop(mount, *device, homeVolume);
    if (!top)
        return result;
    const QString uid = QString::number(::getuid());
    const auto add = [&](const QString& trash) {
        struct stat status {};
        if (::lstat(Paths::encoded(trash).constData(), &status) == 0 && S_ISDIR(status.st_mode))
            result.append({trash, {status.st_dev, status.st_ino}});
    };
    // $topdir/.Trash counts only as a real folder with the sticky bit, as the freedesktop Trash rules demand.
    struct stat shared {};
    const QString sharedTrash = Paths::appending(*top, QStringLiteral(".Trash"));
    const bool sharedUsable = ::lstat(Paths::encoded(sharedTrash).constData(), &shared) == 0 && S_ISDIR(shared.st_mode)
                              && (shared.st_mode & S_ISVTX);
    if (sharedUsable)
        add(Paths::appending(sharedTrash, uid));
    add(Paths::appending(*top, QStringLiteral(".Trash-") + uid));
    return result;
}

QStringList volumeTrashes()
{
    const auto homeVolume = homeTrashVolume();
    QSet<std::pair<dev_t, ino_t>> found; // a volume mounted twice shows its trash once
    QStringList result;
    for (const QString& mount : trashMounts()) {
        for (const VolumeTrash& trash : trashesOn(mount, homeVolume)) {
            if (found.contains({trash.id.device, trash.id.inode}))
                continue;
            found.insert({trash.id.device, trash.id.inode});
            result << trash.path;
        }
    }
    return result;
}

QString filesFolder(const QString& trash)
{
    return Paths::appending(trash, QStringLiteral("files"));
}

QString infoFolder(const QString& trash)
{
    return Paths::appending(trash, QStringLiteral("info"));
}

std::optional<QString> trashHolding(const QString& trashedPath)
{
    // An item of a trash sits in a folder named "files", which even the
    // path as given, before "." and ".." are taken out, holds as "files/".
    if (!trashedPath.contains(QLatin1String("files/")))
        return std::nullopt;
    const QString path = Paths::normalized(trashedPath);
    const QString folder = Paths::parent(path);
    if (Paths::fileName(folder) != QLatin1String("files") || path == QLatin1String("/"))
        return std::nullopt;
    const QString trash = Paths::parent(folder);
    if (trash == homeTrash())
        return trash;
    const QString name = Paths::fileName(trash);
    const QString uid = QString::number(::getuid());
    if (name == QStringLiteral(".Trash-") + uid
        || (name == uid && Paths::fileName(Paths::parent(trash)) == QLatin1String(".Trash")))
        return trash;
    return std::nullopt;
}

std::optional<QString> infoFile(const QString& trashedPath)
{
    const auto trash = trashHolding(trashedPath);
    if (!trash)
        return std::nullopt;
    return Paths::appending(infoFolder(*trash), Paths::fileName(Paths::normalized(trashedPath)) + QStringLiteral(".trashinfo"));
}

// The whole content of a file named by its bytes (Qt's files would re-encode the name).
static std::optional<QByteArray> readInfoFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    if (struct stat status {}; ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray content;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (count == 0)
            break;
        content.append(buffer, count);
    }
    ::close(fd);
    return content;
}

std::optional<Info> parseInfo(const QByteArray& content, const QString& topDirectory)
{
    bool inGroup = false;
    std::optional<QString> path;
    QDateTime date;
    for (QByteArray line : content.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            inGroup = line == "[Trash Info]";
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        if (key == "Path" && !path) {
            const QString decoded = Paths::decoded(QByteArray::fromPercentEncoding(value));
            if (decoded.isEmpty())
                continue;
            if (decoded.startsWith(u'/')) {
                path = Paths::normalized(decoded);
            } else {
                // A relative path stays below the volume it names.
                const QString joined = Paths::normalized(Paths::appending(topDirectory, decoded));
                if (!Paths::isWithin(joined, topDirectory) || joined == topDirectory)
                    continue;
                path = joined;
            }
        } else if (key == "DeletionDate" && !date.isValid()) {
            date = QDateTime::fromString(QString::fromUtf8(value), Qt::ISODate);
        }
    }
    if (!path)
        return std::nullopt;
    return Info{*path, date};
}

std::expected<Info, Error> info(const QString& trashedPath)
{
    const auto trash = trashHolding(trashedPath);
    const auto file = infoFile(trashedPath);
    if (!trash || !file)
        return std::unexpected(Error{QStringLiteral("“%1” isn’t in the Trash.").arg(NameText::singleLine(Paths::fileName(trashedPath)))});
    const auto content = readInfoFile(Paths::encoded(*file));
    if (!content)
        return std::unexpected(Error{QStringLiteral("The Trash has no record of where “%1” came from.").arg(NameText::singleLine(Paths::fileName(trashedPath)))});
    auto parsed = parseInfo(*content, topDirectoryOf(*trash));
    if (!parsed)
        return std::unexpected(Error{QStringLiteral("The Trash has no record of where “%1” came from.").arg(NameText::singleLine(Paths::fileName(trashedPath)))});
    return *parsed;
}

QByteArray infoContent(const QString& originalPath, const QDateTime& deletionDate, const QString& topDirectory)
{
    QString path = Paths::normalized(originalPath);
    if (topDirectory != QLatin1String("/") && Paths::isWithin(path, topDirectory) && path != topDirectory)
        path = path.mid(topDirectory.size() + 1);
    return QByteArrayLiteral("[Trash Info]\nPath=") + Paths::encoded(path).toPercentEncoding("/")
           + QByteArrayLiteral("\nDeletionDate=") + deletionDate.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1()
           + '\n';
}

std::expected<QString, Error> trashItem(const QString& itemPath)
{
    const QString path = Paths::normalized(itemPath);
    const QString folder = Paths::parent(path);
    const auto device = FileSystem::volumeID(folder);
    if (!FileSystem::exists(path) || !device || path == QLatin1String("/"))
        return std::unexpected(trashError(FileSystem::exists(path) ? EINVAL : ENOENT, path));

    // The home trash when it is on the item's volume, else the volume's own.
    QString trash = homeTrash();
    QString top = QStringLiteral("/");
    const int homeFailure = makeTrash(trash, true);
    if (const auto own = ownTrashTop(folder, *device, homeTrashVolume())) {
        top = *own;
        const auto found = volumeTrash(top);
        if (!found)
            return std::unexpected(trashError(found.error(), path));
        trash = *found;
    } else if (homeFailure != 0) {
        return std::unexpected(trashError(homeFailure, path));
    }
    if (Paths::isWithin(trash, path))
        return std::unexpected(trashError(EINVAL, path)); // the trash itself, or a folder holding it

    const QByteArray content = infoContent(path, QDateTime::currentDateTime(), top);
    const QString name = Paths::fileName(path);
    for (int n = 1; n < 100000; ++n) {
        const QString candidate = trashName(name, n);
        const QString trashed = Paths::appending(filesFolder(trash), candidate);
        const QByteArray info = Paths::encoded(Paths::appending(infoFolder(trash), candidate + QStringLiteral(".trashinfo")));
        const int failure = writeNewInfoFile(info, content);
        if (failure == EEXIST)
            continue;
        if (failure != 0)
            return std::unexpected(trashError(failure, path));
        if (FileSystem::exists(trashed)) { // an item without a record holds the name
            ::unlink(info.constData());
            continue;
        }
        const auto moved = FileSystem::rename(path, trashed);
        if (moved)
            return trashed;
        ::unlink(info.constData());
        if (moved.error().code == EEXIST && FileSystem::exists(path))
            continue;
        return std::unexpected(trashError(moved.error().code, path));
    }
    return std::unexpected(trashError(EEXIST, path));
}

std::expected<void, Error> writeInfo(const QString& trashedPath, const QString& originalPath)
{
    const auto trash = trashHolding(trashedPath);
    const auto file = infoFile(trashedPath);
    if (!trash || !file)
        return std::unexpected(trashError(EINVAL, originalPath));
    if (const int failure = makeTrash(*trash, *trash == homeTrash()))
        return std::unexpected(trashError(failure, originalPath));
    const QByteArray info = Paths::encoded(*file);
    const QByteArray content = infoContent(originalPath, QDateTime::currentDateTime(), topDirectoryOf(*trash));
    int failure = writeNewInfoFile(info, content);
    if (failure == EEXIST && !FileSystem::exists(trashedPath)) {
        // A record left without its item: it no longer describes anything.
        ::unlink(info.constData());
        failure = writeNewInfoFile(info, content);
    }
    if (failure != 0)
        return std::unexpected(trashError(failure, originalPath));
    return {};
}

void removeInfo(const QString& trashedPath)
{
    if (const auto file = infoFile(trashedPath))
        ::unlink(Paths::encoded(*file).constData());
}

} // namespace Trash
