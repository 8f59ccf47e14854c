#include "platform/files/Screenshots.h"

#include "platform/files/FolderEntries.h"
#include "support/Paths.h"

#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>

namespace Screenshots {

namespace {

const QString prefix = QStringLiteral("Screenshot");

} // namespace

QStringList folders()
{
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        return {};
    pictures = Paths::normalized(pictures);
    return {pictures, Paths::appending(pictures, QStringLiteral("Screenshots"))};
}

bool isScreenshot(const QString& path, bool isFolder)
{
    if (isFolder || !Paths::fileName(path).startsWith(prefix))
        return false;
    return folders().contains(Paths::parent(path));
}

QStringList all()
{
    QStringList result;
    for (const QString& folder : folders()) {
        FolderEntries entries(Paths::encoded(folder).constData());
        while (const FolderEntries::Entry* entry = entries.next()) {
            const QString name = Paths::decoded(entry->name.data(), qsizetype(entry->name.size()));
            if (!name.startsWith(prefix))
                continue;
            // Links count by what they lead to.
            struct stat info {};
            if (::fstatat(entries.fd(), entry->name.data(), &info, 0) == 0 && !S_ISDIR(info.st_mode))
                result << Paths::appending(folder, name);
        }
    }
    return result;
}

} // namespace Screenshots
