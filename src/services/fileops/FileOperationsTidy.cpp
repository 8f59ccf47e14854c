#include "services/fileops/FileOperations.h"

#include "platform/files/FileSystem.h"
#include "platform/files/FolderEntries.h"
#include "services/toasts/Toasts.h"
#include "support/Paths.h"
#include "support/UndoManager.h"

#include <QCoroFuture>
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

QCoro::Task<QList<QString>> FileOperations::tidy(QList<Move> moves, UndoManager* undo)
{
    QList<QString> destinationFolders;
    for (const Move& move : std::as_const(moves)) {
        const QString folder = Paths::parent(Paths::normalized(move.to));
        if (!destinationFolders.contains(folder))
            destinationFolders.append(folder);
    }
    UndoManager::Expected step = expect(undo, tidyActionName);
    // The category folders are made as names of the tidied folder.
    OperationOrder::Claim claim = movesClaim(moves);
    claim.items += destinationFolders;
    for (const QString& folder : std::as_const(destinationFolders))
        if (!claim.namesIn.contains(Paths::parent(folder)))
            claim.namesIn.append(Paths::parent(folder));
    QCoro::Task<OperationOrder::Turn> waiting = OperationOrder::shared().take(std::move(claim));
    const OperationOrder::Turn turn = co_await waiting;

    struct Tidied {
        Moved moved;
        QList<QString> createdFolders;
    };
    QFuture<Tidied> tidying = onDisk([moves, destinationFolders] {
        Tidied tidied;
        for (const QString& folder : destinationFolders)
            if (!FileSystem::exists(folder))
                tidied.createdFolders.append(folder);
        for (const Move& move : moves) {
            auto moved = FileSystem::makeFolders(Paths::parent(Paths::normalized(move.to)));
            if (moved)
                moved = moveItem(move);
            if (!moved) {
                tidied.moved.error = moved.error();
                break;
            }
            tidied.moved.done.append(move);
        }
        return tidied;
    });
    const Tidied tidied = co_await tidying;
    const QList<Move>& done = tidied.moved.done;
    if (tidied.moved.error)
        report(*tidied.moved.error);
    UndoManager* const manager = step.manager();
    step.land([=, this] {
        if (done.isEmpty() || !manager)
            return;
        registerUndoStep(*manager, tidyActionName,
                         [this, done, createdFolders = tidied.createdFolders, undoing = QPointer<UndoManager>(manager)] {
                             keepRunning(untidy(done, createdFolders, undoing.data()));
                         });
    });
    updateLinks(done, manager);

    if (!done.isEmpty()) {
        const qsizetype files = done.size();
        const qsizetype folders = destinationFolders.size();
        const QString message = QStringLiteral("Tidied %1 %2 into %3 %4")
                                    .arg(files)
                                    .arg(files == 1 ? QStringLiteral("file") : QStringLiteral("files"))
                                    .arg(folders)
                                    .arg(folders == 1 ? QStringLiteral("folder") : QStringLiteral("folders"));
        if (manager)
            Toasts::shared().show(message, QStringLiteral("tray.2"), manager, tidyActionName);
        else
            Toasts::shared().show(message, QStringLiteral("tray.2"));
    }
    co_return destinationsOf(done);
}

QCoro::Task<> FileOperations::untidy(QList<Move> done, QList<QString> createdFolders, UndoManager* undo)
{
    UndoManager::Expected step = expect(undo, tidyActionName);
    QList<Move> back;
    for (auto it = done.crbegin(); it != done.crend(); ++it)
        back.append(Move{it->to, it->from});
    OperationOrder::Claim claim = movesClaim(back);
    claim.items += createdFolders;
    QCoro::Task<OperationOrder::Turn> waiting = OperationOrder::shared().take(std::move(claim));
    const OperationOrder::Turn turn = co_await waiting;
    QFuture<void> untidying = onDisk([back, createdFolders] {
        for (const Move& move : back)
            (void)moveItem(move);
        for (const QString& folder : createdFolders)
            if (holdsNothingOfTheUsers(folder))
                (void)FileSystem::removeItem(folder);
    });
    co_await untidying;
    UndoManager* const manager = step.manager();
    step.land([=, this] {
        if (!manager)
            return;
        registerUndoStep(*manager, tidyActionName, [this, done, undoing = QPointer<UndoManager>(manager)] {
            keepRunning(tidy(done, undoing.data()));
        });
    });
}
