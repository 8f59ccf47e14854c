#include "services/fileops/FileOperations.h"

#include "platform/files/FolderEvents.h"
#include "platform/files/FolderHandle.h"
#include "platform/files/Trash.h"
#include "services/fileops/RenameRecords.h"
#include "services/toasts/Toasts.h"
#include "support/Paths.h"
#include "support/UndoManager.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QCoroFuture>
#include <memory>
#include <vector>

namespace {

const QString renameTemporaryPrefix = QStringLiteral(".tollin-rename-");

bool isRenameTemporary(const QString& path)
{
    return QStringView(path).mid(path.lastIndexOf(u'/') + 1).startsWith(renameTemporaryPrefix);
}

// The failure of `failed` told with the user's names: a hidden temporary name
// becomes the name of the item it stands for, as the other move through it
// in `moves` shows (where it came from, or where it was going).
Error inUsersNames(Error error, const FileOperations::Move& failed, const QList<FileOperations::Move>& moves)
{
    const auto replace = [&](const QString& temporary, const QString& shown) {
        error.message.replace(Paths::fileName(temporary), Paths::fileName(shown));
    };
    if (isRenameTemporary(failed.from))
        for (const FileOperations::Move& move : moves)
            if (move.to == failed.from)
                replace(failed.from, move.from);
    if (isRenameTemporary(failed.to))
        for (const FileOperations::Move& move : moves)
            if (move.from == failed.to)
                replace(failed.to, move.to);
    return error;
}

// The items that `moves` pass through a hidden name: the move to it and the
// move from it.
QList<RenameRecords::Item> hiddenItems(const QList<FileOperations::Move>& moves)
{
    QList<RenameRecords::Item> items;
    QHash<QString, qsizetype> byHiddenPath;
    for (const FileOperations::Move& move : moves) {
        if (isRenameTemporary(move.to)) {
            byHiddenPath.insert(move.to, items.size());
            items.append(RenameRecords::Item{move.from, move.to, QString()});
        } else if (isRenameTemporary(move.from)) {
            if (const auto found = byHiddenPath.constFind(move.from); found != byHiddenPath.cend())
                items[*found].newPath = move.to;
        }
    }
    items.removeIf([](const RenameRecords::Item& item) { return item.newPath.isEmpty(); });
    return items;
}

// Renames inside one folder, outside the trashes, go by name through the
// folder held open, kept for the next move in the same folder.
class HeldRenameFolder {
public:
    // False when the move is not such a rename or it failed: the general
    // move then does it (across volumes too) or tells what went wrong.
    bool rename(const FileOperations::Move& move)
    {
        const QStringView from(move.from);
        const QStringView to(move.to);
        const qsizetype slash = from.lastIndexOf(u'/');
        if (slash <= 0 || to.lastIndexOf(u'/') != slash)
            return false;
        const QStringView parent = from.left(slash);
        const QStringView fromName = from.mid(slash + 1);
        const QStringView toName = to.mid(slash + 1);
        if (!isPlainName(fromName) || !isPlainName(toName) || to.left(slash) != parent)
            return false;
        if (!m_folder || m_folder->path() != parent) {
            const QString path = parent.toString();
            m_folder = std::make_unique<FileSystem::FolderHandle>(path);
            // Both paths name an item of this folder, so whether they lie in a
            // trash is the folder's answer; a folder path not in clean form
            // (".", "..", doubled slashes) goes the general way, which cleans it.
            m_usable = m_folder->isOpen() && Paths::normalized(path) == path && !Trash::trashHolding(move.from)
                       && !Trash::trashHolding(move.to);
        }
        return m_usable && m_folder->rename(fromName, toName).has_value();
    }

private:
    static bool isPlainName(QStringView name)
    {
        return !name.isEmpty() && name != u"." && name != u"..";
    }

    std::unique_ptr<FileSystem::FolderHandle> m_folder;
    bool m_usable = false;
};

// The folders that moves rename items in by name (both ends in one folder):
// the panes watching them hear once, when the batch is over.
QList<QString> renamedFolders(const QList<FileOperations::Move>& moves)
{
    QList<QString> folders;
    for (const FileOperations::Move& move : moves) {
        const QString folder = Paths::parent(move.from);
        if (folder == Paths::parent(move.to) && !folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

// What a batch of moves through hidden names came to on the pool: the moves
// done, the failure, and the watches of the paused folders added again.
struct BatchOutcome {
    QList<FileOperations::Move> done;
    std::optional<Error> failure;
    bool started = true;
    QList<int> watches;
};

} // namespace

QCoro::Task<QList<QString>> FileOperations::rename(QList<BatchRename::Entry> entries, UndoManager* undo)
{
    QPointer<UndoManager> manager(undo);
    QList<const BatchRename::Entry*> changed;
    changed.reserve(entries.size());
    for (const BatchRename::Entry& entry : entries)
        if (BatchRename::changes(Paths::sharedFileName(entry.url), entry.newName))
            changed.append(&entry);

    QSet<QString> oldPaths;
    oldPaths.reserve(changed.size());
    for (const BatchRename::Entry* entry : changed)
        oldPaths.insert(entry->url);

    // Items taking a name that an item of the batch holds now go through a
    // temporary name, and reach their new name only once every item has
    // left its old one. So does a change of case alone, which a file system
    // that ignores case would take for a move onto the item itself.
    QList<Move> firstPhase;
    QList<Move> secondPhase;
    firstPhase.reserve(changed.size());
    for (const BatchRename::Entry* entry : changed) {
        QString target = BatchRename::target(entry->url, entry->newName);
        if (oldPaths.contains(target)
            || (target.size() == entry->url.size() && target.compare(entry->url, Qt::CaseInsensitive) == 0)) {
            const QString temporary = Paths::appending(
                Paths::parent(entry->url),
                renameTemporaryPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
            firstPhase.append(Move{entry->url, temporary});
            secondPhase.append(Move{temporary, target});
        } else {
            firstPhase.append(Move{entry->url, std::move(target)});
        }
    }

    const QString actionName = QStringLiteral("Rename %1 Items").arg(changed.size());
    firstPhase.append(secondPhase);
    QCoro::Task<QList<Move>> renaming = performAllOrNothing(firstPhase, actionName, undo);
    const QList<Move> done = co_await renaming;

    QList<QString> renamed;
    renamed.reserve(done.size());
    for (const Move& move : done)
        if (!isRenameTemporary(move.to))
            renamed.append(move.to);
    if (!renamed.isEmpty()) {
        // Every rename was done, unless a failure could not be taken back in full.
        const bool complete = done.size() == firstPhase.size();   // both phases
        const QString message = QStringLiteral("Renamed %1 Items").arg(complete ? changed.size() : renamed.size());
        Toasts::shared().show(message, QStringLiteral("pencil"), manager.data(), actionName);
    }
    co_return renamed;
}

QCoro::Task<QList<FileOperations::Move>> FileOperations::performAllOrNothing(QList<Move> moves, QString actionName,
                                                                             UndoManager* undo)
{
    UndoManager::Expected step = expect(undo, actionName);
    QCoro::Task<OperationOrder::Turn> waiting = OperationOrder::shared().take(movesClaim(moves));
    const OperationOrder::Turn turn = co_await waiting;

    // The folders' watches are found on the pool (a watch names its folder
    // by path) and paused here, by watch.
    const QList<QString> folders = renamedFolders(moves);
    // Made here first: the one inotify instance lives on the main thread.
    FolderEvents& events = FolderEvents::shared();
    QFuture<QList<int>> finding = onDisk([folders] {
        QList<int> watches;
        for (const QString& folder : folders)
            watches.append(FolderEvents::shared().addWatch(folder));
        return watches;
    });
    const QList<int> found = co_await finding;
    QList<QString> pausedFolders;
    QList<FolderEvents::Pause> pauses;
    for (qsizetype i = 0; i < folders.size(); ++i) {
        if (std::optional<FolderEvents::Pause> pause = events.pause(found.value(i, -1))) {
            pausedFolders.append(folders[i]);
            pauses.append(*pause);
        }
    }
    QList<FolderEvents::Changes> changes;
    for (const FolderEvents::Pause& pause : std::as_const(pauses))
        changes.append(pause.changes());

    QFuture<BatchOutcome> renaming = onDisk([moves, pausedFolders, changes] {
        BatchOutcome outcome;
        // Items passing through hidden names are written down first, so that
        // the next start settles them if this process is killed midway.
        std::unique_ptr<RenameRecords::Record> record;
        if (const QList<RenameRecords::Item> hidden = hiddenItems(moves); !hidden.isEmpty()) {
            auto begun = RenameRecords::begin(hidden);
            if (begun) {
                record = std::move(*begun);
            } else {
                outcome.started = false;
                outcome.failure = Error{QStringLiteral("The rename couldn’t be started. %1").arg(begun.error().message),
                                        begun.error().code};
            }
        }
        if (outcome.started) {
            qsizetype doneCount = 0;
            HeldRenameFolder folder;
            for (const Move& move : moves) {
                auto moved = folder.rename(move) ? std::expected<void, Error>() : moveItem(move);
                if (!moved) {
                    outcome.failure = inUsersNames(moved.error(), move, moves);
                    break;
                }
                ++doneCount;
            }
            // Every move done: the list itself, not a copy.
            outcome.done = moves;
            if (outcome.failure) {
                // Take back what was done, last first; a move that cannot be taken back stays done.
                QList<Move> kept;
                for (qsizetype i = doneCount - 1; i >= 0; --i)
                    if (!moveItem(Move{moves[i].to, moves[i].from}))
                        kept.prepend(moves[i]);
                outcome.done = kept;
            }
            record.reset();
        }
        for (qsizetype i = 0; i < pausedFolders.size(); ++i)
            outcome.watches.append(FolderEvents::shared().addWatch(pausedFolders[i], changes[i]));
        return outcome;
    });
    const BatchOutcome outcome = co_await renaming;
    for (qsizetype i = 0; i < pauses.size(); ++i)
        events.resume(pauses[i], outcome.watches.value(i, -1));
    if (outcome.failure)
        report(*outcome.failure);
    UndoManager* const manager = step.manager();
    const QList<Move> done = outcome.done;
    step.land([=, this] {
        if (done.isEmpty() || !manager)
            return;
        registerUndoStep(*manager, actionName, [this, done, actionName, undoing = QPointer<UndoManager>(manager)] {
            QList<Move> inverse;
            inverse.reserve(done.size());
            for (auto it = done.crbegin(); it != done.crend(); ++it)
                inverse.append(Move{it->to, it->from});
            keepRunning(performAllOrNothing(inverse, actionName, undoing.data()));
        });
    });
    updateLinks(done, manager);
    co_return done;
}
