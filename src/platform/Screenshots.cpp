/*
 * Recognises screenshots by the start of their name and by their folder: the pictures folder or
 * "Screenshots" directly inside it. Both isScreenshot(), which judges a given path, and all(),
 * which lists the folders, take the places from folders(), so they agree on where to look.
 */
#include "platform/Screenshots.h"

#include "support/Paths.h"

#include <QStandardPaths>

#include <dirent.h>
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
        DIR* dir = ::opendir(Paths::encoded(folder).constData());
        // A folder that does not exist or cannot be opened is passed over.
        if (!dir)
            continue;
        while (const dirent* record = ::readdir(dir)) {
            const QString name = Paths::decoded(record->d_name);
            if (!name.startsWith(prefix))
                continue;
            const QString path = Paths::appending(folder, name);
            struct stat info {};
            // The "Screenshots" folder itself passes the name test and is dropped here. Links are
            // followed, so a broken one is dropped too.
            if (::stat(Paths::encoded(path).constData(), &info) == 0 && !S_ISDIR(info.st_mode))
                result << path;
        }
        ::closedir(dir);
    }
    return result;
}

} // namespace Screenshots
