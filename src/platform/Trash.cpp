/*
 * Finds the current user's trash folders and recovers where a trashed item came from.
 * trashHolding() recognises a trash by the names of the folders above an item, infoFile() maps the
 * item to its record, and info() reads that record and passes it to parseInfo() with the top
 * directory that relative paths start from. volumeTrashes() instead goes through the mounted
 * volumes and checks which trash folders exist. No state is kept between calls, so the environment
 * and the mounts are consulted afresh each time.
 */
#include "platform/Trash.h"

#include "support/Paths.h"

#include <QDir>
#include <QStorageInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Trash {

namespace {

// lstat() does not follow a symbolic link, so a link to a folder gives false, as does a path that
// can't be examined.
bool isFolder(const QString& path)
{
    struct stat info {};
    return ::lstat(Paths::encoded(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The mount point a trash folder belongs to: "/" for the home trash.
QString topDirectoryOf(const QString& trash)
{
    if (trash == homeTrash())
        return QStringLiteral("/");
    // Expects a shape that trashHolding() accepts: /media/usb/.Trash-1000 gives /media/usb one
    // step up, /media/usb/.Trash/1000 gives it two steps up.
    const QString name = Paths::fileName(trash);
    if (name.startsWith(QLatin1String(".Trash-")))
        return Paths::parent(trash);
    return Paths::parent(Paths::parent(trash)); // $topdir/.Trash/$uid
}

} // namespace

QString homeTrash()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is treated like an unset one; with the home folder /home/me the
    // result is then /home/me/.local/share/Trash.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = Paths::appending(Paths::normalized(QDir::homePath()), QStringLiteral(".local/share"));
    return Paths::appending(Paths::normalized(base), QStringLiteral("Trash"));
}

// One volume can contribute two entries: the user's folder inside .Trash first, then .Trash-uid.
// Only folders that already exist are listed; none is created here.
QStringList volumeTrashes()
{
    const QString uid = QString::number(::getuid());
    QStringList result;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = Paths::normalized(volume.rootPath());
        // The prefixes limit the search to removable-media mounts, so the root file system and
        // mounts such as /home are passed over.
        if (!volume.isValid() || !volume.isReady()
            || !(root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/"))))
            continue;
        // $topdir/.Trash counts only as a real folder with the sticky bit, as the freedesktop Trash rules demand.
        struct stat shared {};
        const QString sharedTrash = Paths::appending(root, QStringLiteral(".Trash"));
        const bool sharedUsable = ::lstat(Paths::encoded(sharedTrash).constData(), &shared) == 0 && S_ISDIR(shared.st_mode)
                                  && (shared.st_mode & S_ISVTX);
        const QString perUser = Paths::appending(sharedTrash, uid);
        if (sharedUsable && isFolder(perUser))
            result << perUser;
        const QString ownTrash = Paths::appending(root, QStringLiteral(".Trash-") + uid);
        if (isFolder(ownTrash))
            result << ownTrash;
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

// Accepts only direct children of a trash's files folder: for .Trash-1000/files/docs/a.txt the
// parent is docs, so the result is nothing.
std::optional<QString> trashHolding(const QString& trashedPath)
{
    const QString path = Paths::normalized(trashedPath);
    const QString folder = Paths::parent(path);
    if (Paths::fileName(folder) != QLatin1String("files") || path == QLatin1String("/"))
        return std::nullopt;
    const QString trash = Paths::parent(folder);
    if (trash == homeTrash())
        return trash;
    const QString name = Paths::fileName(trash);
    const QString uid = QString::number(::getuid());
    // Only the current user's volume trashes count: with uid 1000, .Trash-1000 and .Trash/1000
    // match, while .Trash-1001 does not.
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
    // The suffix follows the complete name, extension included: files/a.txt maps to
    // info/a.txt.trashinfo. Whether that record exists is not checked here.
    return Paths::appending(infoFolder(*trash), Paths::fileName(Paths::normalized(trashedPath)) + QStringLiteral(".trashinfo"));
}

// The whole content of a file named by its bytes (Qt's files would re-encode the name).
static std::optional<QByteArray> readInfoFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray content;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        // A signal that interrupts read() before data arrives is no failure, so the read is
        // repeated.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            ::close(fd);
            // What was read so far is dropped, so parseInfo() never gets a record cut short by a
            // read error.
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
            // Any other group header switches reading off again, so a Path key in a foreign group
            // is ignored.
            inGroup = line == "[Trash Info]";
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        // Trimming comes before percent-decoding, so a space written as %20 at either end of a
        // name survives.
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
                // A rejected entry leaves `path` empty, so a later Path line can still supply it.
                // With /media/usb as top directory, docs/a.txt is accepted as
                // /media/usb/docs/a.txt.
                if (!Paths::isWithin(joined, topDirectory) || joined == topDirectory)
                    continue;
                path = joined;
            }
        } else if (key == "DeletionDate" && !date.isValid()) {
            // A date that fails to parse stays invalid and lets a later line try again. Unlike the
            // path it is optional, so the returned Info may hold an invalid date.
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
        return std::unexpected(Error{QStringLiteral("“%1” isn’t in the Trash.").arg(Paths::fileName(trashedPath))});
    const auto content = readInfoFile(Paths::encoded(*file));
    if (!content)
        return std::unexpected(Error{QStringLiteral("The Trash has no record of where “%1” came from.").arg(Paths::fileName(trashedPath))});
    auto parsed = parseInfo(*content, topDirectoryOf(*trash));
    if (!parsed)
        return std::unexpected(Error{QStringLiteral("The Trash has no record of where “%1” came from.").arg(Paths::fileName(trashedPath))});
    return *parsed;
}

} // namespace Trash
