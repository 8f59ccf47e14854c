#include "services/fileops/ArchiveMember.h"

#include "support/Paths.h"

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

namespace ArchiveMember {

QString peekFolder()
{
    return Paths::appending(Paths::normalized(QDir::tempPath()), QStringLiteral("Tollin Archive Files"));
}

void clearPeekFolder()
{
    const QString folder = peekFolder();
    struct stat status {};
    if (::lstat(Paths::encoded(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode)
        || status.st_uid != ::getuid())
        return;
    // Symbolic links inside are removed, never followed.
    QDir(folder).removeRecursively();
}

} // namespace ArchiveMember
