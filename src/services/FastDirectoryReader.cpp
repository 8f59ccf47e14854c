/*
 * Reads a folder through one open descriptor and fills in its items from directory records and
 * their status data. Symbolic links are the exception and go through the `FileItem` path
 * constructor. No result means the folder was declined or not read to its end, unlike an empty
 * list, which is a folder with nothing to show.
 */
#include "services/FastDirectoryReader.h"

#include "platform/FolderEntries.h"
#include "support/Dates.h"
#include "support/Paths.h"

#include <QHash>

#include <fcntl.h>
#include <sys/stat.h>

namespace FastDirectoryReader {

namespace {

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
    FolderEntries reader(Paths::encoded(base).constData());
    if (!reader.isOpen())
        return std::nullopt;
    const int fd = reader.fd();

    // Type lookups happen once per distinct extension and read.
    QHash<QString, ExtensionInfo> byExtension;
    const QString folderKind = QStringLiteral("Folder");
    // The root keeps its single slash, so its entries become "/etc" and not "//etc"; "/home"
    // becomes "/home/".
    const QString prefix = base == QLatin1String("/") ? base : base + u'/';

    QList<FileItem> entries;
    while (const FolderEntries::Entry* record = reader.next()) {
        // The undecoded bytes are kept for `fstatat`, which needs the name exactly as the file
        // system stores it.
        const char* rawName = record->name.data();
        const bool hidden = rawName[0] == '.';
        if (hidden && !showHidden)
            continue;

        const QString name = Paths::decoded(rawName, qsizetype(record->name.size()));
        QString path = prefix + name;

        if (record->type == DT_LNK) {
            entries.append(FileItem(path));
            continue;
        }
        struct stat info {};
        if (record->status)
            info = *record->status;
        else if (::fstatat(fd, rawName, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // vanished or unreadable: left out, as a failed record
        // Some file systems do not report an entry's type in the directory record, so a link can
        // get past the first check. `AT_SYMLINK_NOFOLLOW` makes the status describe the link
        // itself.
        if (S_ISLNK(info.st_mode)) {
            entries.append(FileItem(path));
            continue;
        }

        FileItem& item = entries.emplace_back();
        item.url = path;
        // `path` is moved from here, so `url` has to take its copy first.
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
    // The loop also ends when reading fails part-way; this check keeps a partial list from passing
    // as the whole folder.
    if (reader.error() != 0)
        return std::nullopt;
    entries.squeeze(); // a large folder would otherwise hold up to twice its entries' room
    return entries;
}

} // namespace FastDirectoryReader
