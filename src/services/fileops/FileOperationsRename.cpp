#include "services/fileops/FileOperations.h"

#include "platform/FolderHandle.h"
#include "platform/Trash.h"
#include "platform/UndoManager.h"
#include "services/Toasts.h"
#include "services/notes/LinkUpdater.h"
#include "support/Paths.h"

#include <QPointer>
#include <QSet>
#include <QUuid>
#include <memory>

namespace {

const QString renameTemporaryPrefix = QStringLiteral(".tollin-rename-");

bool isRenameTemporary(const QString& path)
{
    return Paths::fileName(path).startsWith(renameTemporaryPrefix);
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

// A rename inside one folder, outside the trashes, goes by name through the
// folder held open in `folder` (kept for the next move in the same folder).
// False when the move is not such a rename or it failed: the general move
// then does it (across volumes too) or tells what went wrong.
bool renamedWithinFolder(std::unique_ptr<FileSystem::FolderHandle>& folder, const FileOperations::Move& move)
{
    const QString from = Paths::normalized(move.from);
    const QString to = Paths::normalized(move.to);
    const qsizetype slash = from.lastIndexOf(u'/');
    const bool sameFolder = slash > 0 && slash + 1 < from.size() && to.size() > slash + 1
                            && to.lastIndexOf(u'/') == slash && QStringView(to).left(slash) == QStringView(from).left(slash);
    if (!sameFolder || Trash::trashHolding(from) || Trash::trashHolding(to))
        return false;
    const QStringView parent = QStringView(from).left(slash);
    if (!folder || folder->path() != parent)
        folder = std::make_unique<FileSystem::FolderHandle>(parent.toString());
    return folder->isOpen() && folder->rename(from.mid(slash + 1), to.mid(slash + 1)).has_value();
}

} // namespace

QList<QString> FileOperations::rename(const QList<BatchRename::Entry>& entries, UndoManager* undo)
{
    QList<const BatchRename::Entry*> changed;
    changed.reserve(entries.size());
    for (const BatchRename::Entry& entry : entries)
        if (BatchRename::changes(Paths::fileName(entry.url), entry.newName))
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
        const QString target = BatchRename::target(entry->url, entry->newName);
        if (oldPaths.contains(target) || target.compare(entry->url, Qt::CaseInsensitive) == 0) {
            const QString temporary = Paths::appending(
                Paths::parent(entry->url),
                renameTemporaryPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
            firstPhase.append(Move{entry->url, temporary});
            secondPhase.append(Move{temporary, target});
        } else {
            firstPhase.append(Move{entry->url, target});
        }
    }

    const QString actionName = QStringLiteral("Rename %1 Items").arg(changed.size());
    firstPhase.append(secondPhase);
    const QList<QString> reached = performAllOrNothing(firstPhase, actionName, undo);

    QList<QString> renamed;
    renamed.reserve(reached.size());
    for (const QString& url : reached)
        if (!isRenameTemporary(url))
            renamed.append(url);
    if (!renamed.isEmpty()) {
        // Every rename was done, unless a failure could not be taken back in full.
        const bool complete = reached.size() == firstPhase.size();   // both phases
        const QString message = QStringLiteral("Renamed %1 Items").arg(complete ? changed.size() : renamed.size());
        Toasts::shared().show(message, QStringLiteral("pencil"), undo, actionName);
    }
    return renamed;
}

QList<QString> FileOperations::performAllOrNothing(const QList<Move>& moves, const QString& actionName,
                                                   UndoManager* undo)
{
    QList<Move> done;
    done.reserve(moves.size());
    std::optional<Error> failure;
    std::unique_ptr<FileSystem::FolderHandle> folder;
    for (const Move& move : moves) {
        auto moved = renamedWithinFolder(folder, move) ? std::expected<void, Error>() : moveItem(move);
        if (!moved) {
            failure = inUsersNames(moved.error(), move, moves);
            break;
        }
        done.append(move);
    }
    if (failure) {
        // Take back what was done, last first; a move that cannot be taken back stays done.
        QList<Move> kept;
        for (auto it = done.crbegin(); it != done.crend(); ++it)
            if (!moveItem(Move{it->to, it->from}))
                kept.prepend(*it);
        done = kept;
        report(*failure);
    }
    if (!done.isEmpty() && undo) {
        registerUndoStep(*undo, actionName, [this, done, actionName, manager = QPointer<UndoManager>(undo)] {
            QList<Move> inverse;
            inverse.reserve(done.size());
            for (auto it = done.crbegin(); it != done.crend(); ++it)
                inverse.append(Move{it->to, it->from});
            performAllOrNothing(inverse, actionName, manager.data());
        });
    }
    QList<LinkUpdater::Moved> pairs;
    QList<QString> destinations;
    pairs.reserve(done.size());
    destinations.reserve(done.size());
    for (const Move& move : done) {
        pairs.append({move.from, move.to});
        destinations.append(move.to);
    }
    LinkUpdater::shared().filesMoved(pairs, undo);
    return destinations;
}
