#include "services/fileops/FileOperations.h"

#include "platform/FileSystem.h"
#include "platform/Trash.h"
#include "platform/UndoManager.h"
#include "services/Toasts.h"
#include "services/TrashLog.h"
#include "services/compare/FolderDiff.h"
#include "services/fileops/CopyEngine.h"
#include "support/Paths.h"
#include "support/ThreadPools.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPointer>
#include <QtConcurrentRun>

#include <cerrno>

namespace {

const QString syncActionName = QStringLiteral("Sync");

QString syncItemCount(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 item") : QString::number(count) + QStringLiteral(" items");
}

} // namespace

QCoro::Task<int> FileOperations::sync(FolderDiff::SyncPlan plan, UndoManager* undo)
{
    if (plan.copies.isEmpty() && plan.removed.isEmpty())
        co_return 0;
    QPointer<UndoManager> manager(undo);

    // Nothing is deleted: whatever the sync replaces or takes away goes to the
    // Trash first, each logged as soon as it is there.
    QList<Move> trashed;
    for (const QString& url : plan.replaced + plan.removed) {
        const auto place = Trash::trashItem(url);
        if (!place) {
            report(place.error());
            co_return 0;
        }
        trashed.append(Move{*place, url});
        TrashLog::shared().setEntry(*place, url);
        TrashLog::shared().save();
    }

    const Job job = std::make_shared<FileJob>(QStringLiteral("Syncing ") + syncItemCount(plan.copies.size()));
    appendJob(job);
    QFuture<SyncOutcome> work = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared),
                                                  [copies = plan.copies, progress = job->progress] {
                                                      return runSyncCopies(copies, *progress);
                                                  });
    const SyncOutcome outcome = co_await work;
    UndoManager* const undoNow = undo && manager ? manager.data() : nullptr;

    if (outcome.error && !CopyEngine::isCancellation(*outcome.error))
        report(*outcome.error);

    const bool registered = undoNow && (!outcome.created.isEmpty() || !trashed.isEmpty());
    if (registered)
        registerSyncUndo(undoNow, outcome.created, trashed);

    const int count = int(outcome.created.size() + plan.removed.size());
    // Undo is offered only for a step of this sync, never for an older one.
    Toasts::shared().show(QStringLiteral("Synced ") + syncItemCount(count),
                          QStringLiteral("arrow.triangle.2.circlepath"), registered ? undoNow : nullptr,
                          registered ? std::optional<QString>(syncActionName) : std::nullopt);
    removeJob(job);
    co_return count;
}

FileOperations::SyncOutcome FileOperations::runSyncCopies(const QList<Move>& copies, CopyProgress& progress)
{
    QList<qint64> sizes;
    sizes.reserve(copies.size());
    qint64 total = 0;
    for (const Move& copy : copies) {
        sizes.append(CopyEngine::size(copy.from));
        total += sizes.last();
    }
    progress.update([total](CopyProgress::Snapshot& state) { state.totalBytes = std::max<qint64>(total, 1); });

    SyncOutcome outcome;
    for (qsizetype i = 0; i < copies.size(); ++i) {
        if (progress.isCancelled())
            break;
        const Move& copy = copies[i];
        if (auto made = FileSystem::makeFolders(Paths::parent(copy.to)); !made) {
            outcome.error = made.error();
            break;
        }
        if (auto copied = CopyEngine::copy(copy.from, copy.to, sizes[i], progress); !copied) {
            outcome.error = copied.error();
            break;
        }
        outcome.created.append(copy.to);
    }
    return outcome;
}

void FileOperations::registerSyncUndo(UndoManager* undo, const QList<QString>& created, const QList<Move>& trashed)
{
    if (!undo || (created.isEmpty() && trashed.isEmpty()))
        return;
    registerUndoStep(*undo, syncActionName, [this, created, trashed, manager = QPointer<UndoManager>(undo)] {
        undoSync(created, trashed, manager.data());
    });
}

void FileOperations::undoSync(const QList<QString>& created, const QList<Move>& trashed, UndoManager* undo)
{
    // The copies leave first, so that the items they replaced find their places free.
    const QList<Move> trashedCopies = trashItems(created);
    QList<QString> restored;
    for (const Move& move : trashed) {
        if (const auto back = moveItem(move); !back) {
            report(back.error());
            break;
        }
        restored.append(move.to);
    }
    if (!undo || (trashedCopies.isEmpty() && restored.isEmpty()))
        return;
    // The redo applies the sync again without copying: the restored items go
    // back to the Trash and the copies come back out of it.
    registerUndoStep(*undo, syncActionName, [this, restored, trashedCopies, manager = QPointer<UndoManager>(undo)] {
        redoSync(restored, trashedCopies, manager.data());
    });
}

void FileOperations::redoSync(const QList<QString>& restored, const QList<Move>& trashedCopies, UndoManager* undo)
{
    const QList<Move> trashed = trashItems(restored);
    // Nothing is replaced on the way back: a copy whose place is taken stays in the Trash.
    QList<QString> created;
    for (const Move& move : trashedCopies) {
        if (const auto back = moveItem(move); !back) {
            report(back.error());
            break;
        }
        created.append(move.to);
    }
    registerSyncUndo(undo, created, trashed);
}
