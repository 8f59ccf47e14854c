#include "platform/mounts/Volumes.h"

#include "platform/mounts/GioVolumes.h"
#include "platform/mounts/MountTable.h"
#include "support/Paths.h"


#include <sys/statvfs.h>
#include <unistd.h>

namespace {

Volumes* installedVolumes = nullptr;

} // namespace

Volumes& Volumes::shared()
{
    if (installedVolumes)
        return *installedVolumes;
    static GioVolumes* monitor = new GioVolumes; // kept for the life of the process
    return *monitor;
}

void Volumes::setShared(Volumes* volumes)
{
    installedVolumes = volumes;
}

std::pair<std::optional<qint64>, std::optional<qint64>> Volumes::capacities(const QString& path)
{
    struct statvfs info {};
    if (::statvfs(Paths::encoded(path).constData(), &info) != 0)
        return {};
    const auto unit = static_cast<qint64>(info.f_frsize ? info.f_frsize : info.f_bsize);
    qint64 available = 0;
    qint64 total = 0;
    if (__builtin_mul_overflow(static_cast<qint64>(info.f_bavail), unit, &available)
        || __builtin_mul_overflow(static_cast<qint64>(info.f_blocks), unit, &total))
        return {};
    return {available, total};
}

std::pair<std::optional<QString>, std::optional<bool>> Volumes::fileSystem(const QString& path, const QString& type)
{
    if (type.isEmpty())
        return {};
    // gvfs shows network shares under the user's runtime folder.
    const QString gvfs = QStringLiteral("/run/user/") + QString::number(::getuid()) + QStringLiteral("/gvfs/");
    const bool remote = MountTable::isNetworkFileSystem(type) || Paths::normalized(path).startsWith(gvfs);
    return {type, !remote};
}
