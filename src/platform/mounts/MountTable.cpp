#include "platform/mounts/MountTable.h"

#include "support/Paths.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QVarLengthArray>

#include <cerrno>
#include <mutex>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// mountinfo writes space, tab, newline and backslash in paths as \ooo.
QString unescapedMountPath(QByteArrayView field)
{
    if (!field.contains('\\'))
        return Paths::normalized(Paths::decoded(field.data(), field.size()));
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3'
            && field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
            bytes.append(char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
            i += 3;
        } else {
            bytes.append(c);
        }
    }
    return Paths::normalized(Paths::decoded(bytes));
}

bool isInside(const QString& path, const QString& folder)
{
    return folder.size() > 1 && path.size() > folder.size() + 1 && path.startsWith(folder)
           && path[folder.size()] == u'/';
}

QString currentUserName()
{
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

// The kernel's table of the process's mounts.
constexpr const char* mountInfoPath = "/proc/self/mountinfo";

// The table `current` hands out, with the open table whose poll tells of changes.
struct CurrentMountTable {
    std::mutex mutex;
    bool opened = false;
    int fd = -1;
    std::shared_ptr<const QList<MountTable::Entry>> table;
};

// The whole text of the table open as `fd`, read from its start.
QByteArray readWholeTable(int fd)
{
    QByteArray text;
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return text;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer, got);
    }
    return text;
}

} // namespace

namespace MountTable {

bool isKernelFileSystem(const QString& type)
{
    static const QSet<QString> types{
        QStringLiteral("proc"), QStringLiteral("sysfs"), QStringLiteral("devpts"), QStringLiteral("cgroup"),
        QStringLiteral("cgroup2"), QStringLiteral("securityfs"), QStringLiteral("debugfs"), QStringLiteral("tracefs"),
        QStringLiteral("pstore"), QStringLiteral("bpf"), QStringLiteral("configfs"), QStringLiteral("fusectl"),
        QStringLiteral("mqueue"), QStringLiteral("hugetlbfs"), QStringLiteral("autofs"), QStringLiteral("binfmt_misc"),
        QStringLiteral("efivarfs"), QStringLiteral("selinuxfs"), QStringLiteral("rpc_pipefs"), QStringLiteral("nfsd"),
        QStringLiteral("nsfs"),
    };
    return types.contains(type);
}

bool isServiceFileSystem(const QString& type)
{
    static const QSet<QString> types{
        QStringLiteral("devtmpfs"), QStringLiteral("overlay"), QStringLiteral("fuse.gvfsd-fuse"),
        QStringLiteral("fuse.portal"), QStringLiteral("fuse.xdg-document-portal"),
    };
    return isKernelFileSystem(type) || types.contains(type);
}

bool isNetworkFileSystem(const QString& type)
{
    static const QSet<QString> types{
        QStringLiteral("nfs"), QStringLiteral("nfs4"), QStringLiteral("cifs"), QStringLiteral("smb3"),
        QStringLiteral("smbfs"), QStringLiteral("sshfs"), QStringLiteral("fuse.sshfs"), QStringLiteral("afs"),
        QStringLiteral("9p"), QStringLiteral("ceph"), QStringLiteral("glusterfs"), QStringLiteral("fuse.rclone"),
        QStringLiteral("davfs"), QStringLiteral("fuse.davfs2"),
        // gvfs's FUSE folder, wherever the session keeps it (the runtime
        // folder, or the cache folder without one)
        QStringLiteral("fuse.gvfsd-fuse"),
    };
    return types.contains(type);
}

bool isFuse(const QString& type)
{
    return type == QLatin1String("fuse") || type == QLatin1String("fuseblk") || type.startsWith(QLatin1String("fuse."));
}

bool answersRemotely(const QString& type)
{
    return isNetworkFileSystem(type) || isFuse(type);
}

QList<Entry> parse(const QByteArray& mountinfo)
{
    QList<Entry> entries;
    QVarLengthArray<QByteArrayView, 16> fields;
    for (qsizetype start = 0; start < mountinfo.size();) {
        qsizetype end = mountinfo.indexOf('\n', start);
        if (end < 0)
            end = mountinfo.size();
        // id parent major:minor root mount-point options [optional fields…] - type source super-options
        fields.clear();
        for (qsizetype from = start;;) {
            qsizetype space = mountinfo.indexOf(' ', from);
            if (space < 0 || space > end)
                space = end;
            fields.append(QByteArrayView(mountinfo.constData() + from, space - from));
            if (space == end)
                break;
            from = space + 1;
        }
        start = end + 1;
        qsizetype separator = -1;
        for (qsizetype i = 6; i < fields.size(); ++i) {
            if (fields[i] == "-") {
                separator = i;
                break;
            }
        }
        if (fields.size() < 6 || separator < 0 || separator + 2 >= fields.size())
            continue;
        Entry entry;
        entry.path = unescapedMountPath(fields[4]);
        entry.type = QString::fromUtf8(fields[separator + 1]);
        entry.source = Paths::decoded(fields[separator + 2].data(), fields[separator + 2].size());
        if (entry.path.startsWith(u'/') && !entry.type.isEmpty())
            entries.append(std::move(entry));
    }
    return entries;
}

QList<Entry> read(const QString& source)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

std::optional<Entry> holding(const QList<Entry>& table, const QString& path)
{
    std::optional<Entry> found;
    for (const Entry& entry : table) {
        const bool holds = entry.path == path || entry.path == QStringLiteral("/") || isInside(path, entry.path);
        if (holds && (!found || entry.path.size() >= found->path.size()))
            found = entry;
    }
    return found;
}

QString volumeOf(const QList<Entry>& table, const QString& path)
{
    const std::optional<Entry> entry = holding(table, path);
    if (!entry)
        return {};
    if (entry->type == QLatin1String("fuse.gvfsd-fuse") && isInside(path, entry->path)) {
        const qsizetype end = path.indexOf(u'/', entry->path.size() + 1);
        return end < 0 ? path : path.left(end);
    }
    return entry->path;
}

std::shared_ptr<const QList<Entry>> current()
{
    static CurrentMountTable* const kept = new CurrentMountTable; // any thread, for the life of the process
    const std::lock_guard lock(kept->mutex);
    if (!kept->opened) {
        kept->opened = true;
        kept->fd = ::open(mountInfoPath, O_RDONLY | O_CLOEXEC);
    }
    bool stale = !kept->table || kept->fd < 0;
    if (!stale) {
        // The kernel marks the open table once for each change of the mounts
        // since the last poll (POLLERR and POLLPRI).
        pollfd watched{kept->fd, POLLPRI, 0};
        stale = ::poll(&watched, 1, 0) > 0 && (watched.revents & (POLLERR | POLLPRI)) != 0;
    }
    if (stale)
        kept->table = std::make_shared<const QList<Entry>>(kept->fd >= 0 ? parse(readWholeTable(kept->fd))
                                                                         : read(QString::fromLatin1(mountInfoPath)));
    return kept->table;
}

bool isShownToUser(const Entry& entry, const QString& home, const QString& userName)
{
    const QString& path = entry.path;
    if (path == QStringLiteral("/") || isServiceFileSystem(entry.type))
        return false;
    if (path.contains(QStringLiteral("/.")))
        return false; // a hidden folder: someone meant it to stay out of sight
    if (isInside(path, QStringLiteral("/media")))
        return true;
    if (!userName.isEmpty() && isInside(path, QStringLiteral("/run/media/") + userName))
        return true;
    if (path == QStringLiteral("/mnt") || (isInside(path, QStringLiteral("/mnt")) && !path.mid(5).contains(u'/')))
        return true;
    const QString normalizedHome = Paths::normalized(home);
    return normalizedHome != QStringLiteral("/") && isInside(path, normalizedHome);
}

QList<MountedVolume> userMounts(const QList<Entry>& table)
{
    const QString home = QDir::homePath();
    const QString userName = currentUserName();
    QList<MountedVolume> volumes;
    for (const Entry& entry : table) {
        if (!isShownToUser(entry, home, userName))
            continue;
        // A later mount on the same point hides the earlier one.
        volumes.removeIf([&](const MountedVolume& volume) { return volume.path == entry.path; });
        MountedVolume volume;
        volume.path = entry.path;
        volume.isEjectable = false;
        volume.isRemovable = false;
        std::tie(volume.format, volume.isLocal) = Volumes::fileSystem(entry.path, entry.type);
        volumes.append(std::move(volume));
    }
    return volumes;
}

} // namespace MountTable
