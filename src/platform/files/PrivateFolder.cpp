#include "platform/files/PrivateFolder.h"

#include "platform/files/FileSystem.h"
#include "platform/settings/AppPaths.h"
#include "support/Paths.h"

#include <QDir>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFolder {

namespace {

bool isOwnFolderStatus(const QString& folder, struct stat& status)
{
    return ::lstat(Paths::encoded(folder).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::getuid();
}

} // namespace

QString base()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        const QString folder = Paths::normalized(runtime);
        struct stat status {};
        if (isOwnFolderStatus(folder, status) && (status.st_mode & 077) == 0)
            return folder;
    }
    return AppPaths::cacheDirectory();
}

std::expected<void, Error> prepare(const QString& folder)
{
    const QString path = Paths::normalized(folder);
    const QString above = Paths::parent(path);
    if (!QDir(above).exists() && !QDir().mkpath(above))
        return std::unexpected(FileSystem::posixError(ENOENT));
    const QByteArray bytes = Paths::encoded(path);
    if (::mkdir(bytes.constData(), 0700) != 0 && errno != EEXIST)
        return std::unexpected(FileSystem::posixError(errno));
    struct stat status {};
    if (!isOwnFolderStatus(path, status))
        return std::unexpected(FileSystem::posixError(EPERM));
    if ((status.st_mode & 077) != 0 && ::chmod(bytes.constData(), 0700) != 0)
        return std::unexpected(FileSystem::posixError(errno));
    return {};
}

bool isOwn(const QString& folder)
{
    struct stat status {};
    return isOwnFolderStatus(Paths::normalized(folder), status);
}

void clear(const QString& folder)
{
    if (isOwn(folder))
        (void)FileSystem::removeItem(Paths::normalized(folder));
}

} // namespace PrivateFolder
