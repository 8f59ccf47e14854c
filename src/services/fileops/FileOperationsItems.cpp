#include "services/fileops/FileOperations.h"

#include "platform/files/FileSystem.h"
#include "services/toasts/Toasts.h"
#include "support/NameText.h"
#include "support/Paths.h"
#include "support/UndoManager.h"

#include <QPointer>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<QString> FileOperations::newFolder(const QString& folder, UndoManager* undo)
{
    const QString url = uniqueURL(Paths::appending(Paths::normalized(folder), QStringLiteral("untitled folder")), false);
    if (::mkdir(Paths::encoded(url).constData(), 0777) != 0) {
        report(FileSystem::posixError(errno));
        return std::nullopt;
    }
    registerCreated({url}, QStringLiteral("New Folder"), undo);
    return url;
}

std::optional<QString> FileOperations::newFile(const QString& folder, const QString& named, UndoManager* undo)
{
    const QString place = Paths::normalized(folder);
    const QString url = uniqueURL(Paths::appending(place, named), false);
    // Created exclusively: an item that appeared meanwhile is never truncated.
    const int fd = ::open(Paths::encoded(url).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        reportFailure(QStringLiteral("Couldn't create a file in “") + NameText::singleLine(Paths::fileName(place)) + QStringLiteral("”."));
        return std::nullopt;
    }
    ::close(fd);
    registerCreated({url}, QStringLiteral("New File"), undo);
    return url;
}

std::optional<QString> FileOperations::rename(const QString& url, const QString& to, UndoManager* undo)
{
    const QString item = Paths::normalized(url);
    const QString name = to.trimmed();
    if (name.isEmpty() || name == Paths::fileName(item))
        return std::nullopt;
    if (name.contains(u'/')) {
        reportFailure(QStringLiteral("A name can't contain “/”."));
        return std::nullopt;
    }
    const QString destination = Paths::appending(Paths::parent(item), name);
    // Names differ by case here: only the item itself (a volume that ignores
    // case) may already answer to the new name.
    if (FileSystem::exists(destination) && FileSystem::itemID(destination, false) != FileSystem::itemID(item, false)) {
        reportFailure(QStringLiteral("“") + NameText::singleLine(name) + QStringLiteral("” already exists in this folder."));
        return std::nullopt;
    }
    const QList<QString> moved = perform({Move{item, destination}}, QStringLiteral("Rename"), undo);
    if (moved.isEmpty())
        return std::nullopt;
    return destination;
}

QCoro::Task<QList<QString>> FileOperations::duplicate(QList<QString> urls, UndoManager* undo)
{
    QPointer<UndoManager> manager(undo);
    QList<Move> moves;
    // Every name is chosen before the first copy starts.
    for (const QString& url : std::as_const(urls)) {
        const QString item = Paths::normalized(url);
        moves.append(Move{item, uniqueURL(item, true)});
    }
    QCoro::Task<QList<QString>> copying = copy(moves, QStringLiteral("Duplicate"), false, manager.data());
    const QList<QString> copies = co_await copying;
    if (!copies.isEmpty())
        Toasts::shared().show(QStringLiteral("Duplicated ") + Toasts::describe(urls), QStringLiteral("plus.square.on.square"),
                              manager.data(), QStringLiteral("Duplicate"));
    co_return copies;
}
