#include "services/fileops/FileOperations.h"

#include "platform/files/FileSystem.h"
#include "platform/files/FolderEntries.h"
#include "services/toasts/Toasts.h"
#include "support/Paths.h"
#include "support/UndoManager.h"

#include <QPointer>

#include <cerrno>
#include <fcntl.h>

namespace {

const QString tidyActionName = QStringLiteral("Tidy Up");

// Whether the folder holds nothing but ".DS_Store" files (or nothing at all);
// false when it cannot be read.
bool holdsNothingOfTheUsers(const QString& folder)
{
    FolderEntries entries(Paths::encoded(folder).constData(), O_NOFOLLOW);
    if (!entries.isOpen())
        return false;
    while (const FolderEntries::Entry* entry = entries.next())
        if (entry->name != std::string_view(".DS_Store"))
            return false;
    return entries.error() == 0;
}

} // namespace

QList<QString> FileOperations::tidy(const QList<Move>& moves, UndoManager* undo)
{
    QList<QString> destinationFolders;
    for (const Move& move : moves) {
        const QString folder = Paths::parent(Paths::normalized(move.to));
        if (!destinationFolders.contains(folder))
            destinationFolders.append(folder);
    }
    QList<QString> createdFolders;
    for (const QString& folder : destinationFolders)
        if (!FileSystem::exists(folder))
            createdFolders.append(folder);

    QList<Move> done;
    for (const Move& move : moves) {
        auto moved = FileSystem::makeFolders(Paths::parent(Paths::normalized(move.to)));
        if (moved)
            moved = moveItem(move);
        if (!moved) {
            report(moved.error());
            break;
        }
        done.append(move);
    }

    if (!done.isEmpty() && undo) {
        registerUndoStep(*undo, tidyActionName, [this, done, createdFolders, manager = QPointer<UndoManager>(undo)] {
            untidy(done, createdFolders, manager.data());
        });
    }
    QList<QString> destinations;
    for (const Move& move : done)
        destinations.append(move.to);
    updateLinks(done, undo);

    if (!done.isEmpty()) {
        const qsizetype files = done.size();
        const qsizetype folders = destinationFolders.size();
        const QString message = QStringLiteral("Tidied %1 %2 into %3 %4")
                                    .arg(files)
                                    .arg(files == 1 ? QStringLiteral("file") : QStringLiteral("files"))
                                    .arg(folders)
                                    .arg(folders == 1 ? QStringLiteral("folder") : QStringLiteral("folders"));
        if (undo)
            Toasts::shared().show(message, QStringLiteral("tray.2"), undo, tidyActionName);
        else
            Toasts::shared().show(message, QStringLiteral("tray.2"));
    }
    return destinations;
}

void FileOperations::untidy(const QList<Move>& done, const QList<QString>& createdFolders, UndoManager* undo)
{
    for (auto it = done.crbegin(); it != done.crend(); ++it)
        (void)moveItem(Move{it->to, it->from});
    for (const QString& folder : createdFolders)
        if (holdsNothingOfTheUsers(folder))
            (void)FileSystem::removeItem(folder);
    if (undo) {
        registerUndoStep(*undo, tidyActionName, [this, done, manager = QPointer<UndoManager>(undo)] {
            tidy(done, manager.data());
        });
    }
}
