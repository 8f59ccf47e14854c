/*
 * Builds the record of one path from the disk: lstat describes the entry itself, and for a link
 * further calls find where it leads and whether its target can be reached. The order matters,
 * since the link branch replaces the mode from which the special kind and the kind text are then
 * worked out. `qHash` folds the finished fields into one hash.
 */
#include "records/FileItem.h"

#include "platform/files/FileTypes.h"
#include "support/Dates.h"
#include "support/Paths.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::optional<QByteArray> readLinkTarget(const QByteArray& path)
{
    QByteArray buffer(PATH_MAX, Qt::Uninitialized);
    for (;;) {
        const ssize_t length = ::readlink(path.constData(), buffer.data(), size_t(buffer.size()));
        if (length < 0)
            return std::nullopt;
        // readlink neither ends the text with a null byte nor reports a cut, so a result that
        // fills the buffer may be incomplete: 4096 bytes in a buffer of 4096 lead to another try
        // with 8192.
        if (length < buffer.size()) {
            buffer.truncate(length);
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<QString> realPath(const QByteArray& path)
{
    char* resolved = ::realpath(path.constData(), nullptr);
    if (!resolved)
        return std::nullopt;
    QString result = Paths::decoded(resolved);
    // Given a null buffer, realpath allocates its result with malloc, so it is released here once
    // decoded.
    std::free(resolved);
    return result;
}

// A link's path with every link in it resolved; for a link whose target is
// missing, its folder is resolved and its own name kept.
QString resolvedLinkPath(const QString& path)
{
    if (auto resolved = realPath(Paths::encoded(path)))
        return *resolved;
    if (auto folder = realPath(Paths::encoded(Paths::parent(path))))
        return Paths::appending(*folder, Paths::fileName(path));
    return path;
}

} // namespace

FileItem::FileItem()
    : modified(Dates::distantPast())
{
}

FileItem::FileItem(const QString& given)
    : url(Paths::normalized(given))
    , modified(Dates::distantPast())
{
    destination = url;
    name = Paths::fileName(url);
    const QString extension = Paths::extension(name);

    const QByteArray encodedPath = Paths::encoded(url);
    struct stat info {};
    // lstat rather than stat, so a link whose target is gone still counts as an entry. On failure
    // the item keeps its path, its name, a category from the extension alone and the distant past
    // as its date.
    if (::lstat(encodedPath.constData(), &info) != 0) {
        category = FileCategory::forExtension(extension, false, false);
        return;
    }

    isHidden = name.startsWith(u'.');
    modified = Dates::fromUnix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);

    bool leadsToFolder = S_ISDIR(info.st_mode);
    if (S_ISLNK(info.st_mode)) {
        destination = resolvedLinkPath(url);
        if (auto target = readLinkTarget(encodedPath)) {
            // A relative target is joined to the link's folder as it stands, not
            // normalised; existence is tested on the target's own bytes.
            QByteArray targetPath = *target;
            // A link "/home/a/l" to "../b" is tested as "/home/a/../b". The kernel resolves the
            // "..", which gives the right folder even when a part before it is itself a link.
            if (!target->startsWith('/')) {
                QByteArray folder = Paths::encoded(Paths::parent(url));
                if (!folder.endsWith('/'))
                    folder.append('/');
                targetPath.prepend(folder);
            }
            struct stat targetInfo {};
            // stat follows further links, so a loop or a folder that may not be searched marks the
            // link as broken just as a missing target does.
            if (::stat(targetPath.constData(), &targetInfo) != 0)
                brokenTarget = Paths::decoded(targetPath);
        }
        struct stat destinationInfo {};
        const bool leads = ::stat(encodedPath.constData(), &destinationInfo) == 0;
        leadsToFolder = leads && S_ISDIR(destinationInfo.st_mode);
        // Only the mode is taken over: the kind describes what the link leads to, while size and
        // date stay those of the link itself.
        if (leads)
            info.st_mode = destinationInfo.st_mode;
        destination = Paths::normalized(destination);
    }

    // A directory that is a package is not a folder here, yet `leadsToFolder` stays true and keeps
    // its size unset below.
    isFolder = leadsToFolder && !isPackage;
    category = FileCategory::forExtension(extension, isFolder, isPackage);
    const QString special = brokenTarget ? QString() : specialKindText(info.st_mode);
    isSpecial = !special.isEmpty();
    // A pipe named "a.png" has just been classed by its extension; the mode overrules that.
    if (isSpecial)
        category = FileCategory::other;
    kind = brokenTarget ? QStringLiteral("Broken link") : entryKindText(extension, info.st_mode);
    // Left unset for directories and broken links, which keeps them apart from an empty file,
    // whose size is 0.
    if (!brokenTarget && !leadsToFolder)
        size = qint64(info.st_size);
}

QString FileItem::specialKindText(unsigned mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("Named pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("Socket");
    if (S_ISCHR(mode))
        return QStringLiteral("Character device");
    if (S_ISBLK(mode))
        return QStringLiteral("Block device");
    return QString();
}

QString FileItem::entryKindText(const QString& extension, unsigned mode)
{
    const QString special = specialKindText(mode);
    return special.isEmpty() ? kindText(extension, S_ISDIR(mode)) : special;
}

QString FileItem::kindText(const QString& extension, bool isFolder)
{
    if (isFolder)
        return QStringLiteral("Folder");
    if (extension.isEmpty())
        return QStringLiteral("Document");
    QString description = FileTypes::description(extension);
    return description.isEmpty() ? QStringLiteral("Document") : description;
}

size_t qHash(const FileItem& item, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, item.url);
    seed = combine(seed, item.destination);
    seed = combine(seed, item.name);
    seed = combine(seed, item.isFolder);
    seed = combine(seed, item.isPackage);
    seed = combine(seed, item.isHidden);
    // Whether there is a size is hashed besides the size, so none and 0 feed the hash differently.
    // `cloud` and `brokenTarget` are treated alike.
    seed = combine(seed, item.size.has_value());
    seed = combine(seed, item.size.value_or(0));
    seed = combine(seed, item.modified.toMSecsSinceEpoch());
    seed = combine(seed, item.kind);
    seed = combine(seed, int(FileCategory::Value(item.category)));
    seed = combine(seed, item.cloud.has_value());
    seed = combine(seed, int(item.cloud.value_or(FileItem::CloudState::cloudOnly)));
    seed = combine(seed, item.brokenTarget.has_value());
    seed = combine(seed, item.brokenTarget.value_or(QString()));
    return seed;
}
