#include "services/FastDirectoryReader.h"

#include "support/Dates.h"
#include "support/Paths.h"

#include <QHash>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FastDirectoryReader {

namespace {

// Closes the folder stream (and its descriptor) on every exit.
struct DirectoryStream {
    DIR* dir = nullptr;
    ~DirectoryStream()
    {
        if (dir)
            ::closedir(dir);
    }
};

struct ExtensionInfo {
    QString kind;
    FileCategory category;
};

} // namespace

std::optional<QList<FileItem>> read(const QString& folder, bool showHidden)
{
    if (folder.contains(QLatin1String("/Library/Mobile Documents/")) || folder.contains(QLatin1String("/Library/CloudStorage/")))
        return std::nullopt;

    const QString base = Paths::normalized(folder);
    const int fd = ::open(Paths::encoded(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    DirectoryStream stream{::fdopendir(fd)};
    if (!stream.dir) {
        ::close(fd);
        return std::nullopt;
    }

    // Type lookups happen once per distinct extension and read.
    QHash<QString, ExtensionInfo> byExtension;
    const QString folderKind = QStringLiteral("Folder");
    const QString prefix = base == QLatin1String("/") ? base : base + u'/';

    QList<FileItem> entries;
    for (;;) {
        errno = 0;
        const dirent* record = ::readdir(stream.dir);
        if (!record) {
            if (errno != 0)
                return std::nullopt;
            break;
        }
        const char* rawName = record->d_name;
        if (rawName[0] == '.' && (rawName[1] == 0 || (rawName[1] == '.' && rawName[2] == 0)))
            continue;
        const bool hidden = rawName[0] == '.';
        if (hidden && !showHidden)
            continue;

        const QString name = Paths::decoded(rawName);
        QString path = prefix + name;

        struct stat info {};
        if (record->d_type == DT_LNK) {
            entries.append(FileItem(path));
            continue;
        }
        if (::fstatat(fd, rawName, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // vanished or unreadable: left out, as a failed record
        if (S_ISLNK(info.st_mode)) {
            entries.append(FileItem(path));
            continue;
        }

        FileItem& item = entries.emplace_back();
        item.url = path;
        item.destination = std::move(path);
        item.name = name;
        item.isHidden = hidden;
        item.modified = Dates::fromUnix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
        if (S_ISDIR(info.st_mode)) {
            item.isFolder = true;
            item.kind = folderKind;
            item.category = FileCategory::folder;
        } else {
            item.size = qint64(info.st_size);
            const QString extension = Paths::extension(name);
            auto cached = byExtension.constFind(extension);
            if (cached == byExtension.constEnd()) {
                cached = byExtension.insert(extension, ExtensionInfo{FileItem::kindText(extension, false),
                                                                     FileCategory::forExtension(extension, false, false)});
            }
            item.kind = cached->kind;
            item.category = cached->category;
        }
    }
    entries.squeeze(); // a large folder would otherwise hold up to twice its entries' room
    return entries;
}

} // namespace FastDirectoryReader
