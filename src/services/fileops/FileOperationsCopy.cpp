#include "services/fileops/FileOperations.h"

#include "platform/files/FileSystem.h"
#include "services/fileops/CopyEngine.h"
#include "support/NameText.h"
#include "support/Paths.h"
#include "support/UndoManager.h"
#include "support/concurrency/ThreadPools.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPointer>
#include <QtConcurrentRun>

#include <tuple>

namespace {

QString copyJobTitle(const QList<FileOperations::Move>& moves, bool removingSources)
{
    const QString verb = removingSources ? QStringLiteral("Moving") : QStringLiteral("Copying");
    if (moves.size() == 1)
        return verb + QStringLiteral(" “") + Paths::fileName(moves.first().from) + QStringLiteral("”");
    return verb + u' ' + QString::number(moves.size()) + QStringLiteral(" items");
}

// The copy is in place but the original stays: say both.
Error copiedButNotRemoved(const FileOperations::Move& move, const Error& removal)
{
    return Error::fromErrno(removal.code, QStringLiteral("“%1” was copied to “%2”, but the original couldn’t be removed. %3")
                                              .arg(NameText::singleLine(Paths::fileName(move.from)),
                                                   NameText::singleLine(Paths::fileName(Paths::parent(move.to))),
                                                   removal.message));
}

} // namespace

QCoro::Task<QList<QString>> FileOperations::copy(QList<Move> moves, QString actionName, bool removingSources, UndoManager* undo)
{
    // Announced at once: an Undo pressed while the job runs waits for it.
    UndoManager::Expected step = expect(undo, actionName);
    OperationOrder::Claim claim = movesClaim(moves);
    claim.namesIn.clear();
    QCoro::Task<OperationOrder::Turn> waiting = OperationOrder::shared().take(std::move(claim));
    const OperationOrder::Turn turn = co_await waiting;
    QCoro::Task<QList<QString>> job = copyJob(std::move(moves), std::move(actionName), removingSources, std::move(step), {});
    QList<QString> copied = co_await job;
    co_return copied;
}

FileOperations::CopyOutcome FileOperations::runCopies(const QList<Move>& moves, bool removingSources, CopyProgress& progress)
{
    // Everything is sized before the first byte moves.
    QList<qint64> sizes;
    sizes.reserve(moves.size());
    qint64 total = 0;
    for (const Move& move : moves) {
        sizes.append(CopyEngine::size(move.from));
        total += sizes.last();
    }
    progress.update([total](CopyProgress::Snapshot& state) { state.totalBytes = total; });

    CopyOutcome outcome;
    for (qsizetype i = 0; i < moves.size(); ++i) {
        const Move& move = moves[i];
        // The engine tests the cancel flag before it creates anything.
        const auto copied = CopyEngine::copy(move.from, move.to, sizes[i], progress);
        if (!copied) {
            outcome.error = copied.error();
            return outcome;
        }
        if (removingSources) {
            if (const auto removed = FileSystem::removeItem(move.from); !removed) {
                outcome.copiedOnly = move;
                outcome.error = copiedButNotRemoved(move, removed.error());
                return outcome;
            }
        }
        outcome.completed.append(move);
    }
    return outcome;
}

QCoro::Task<> FileOperations::moveBackAcrossVolumes(QList<Move> moves, QList<Move> restoring, QString actionName,
                                                   UndoManager::Expected step, std::function<void()> registeredFirst)
{
    QCoro::Task<QList<QString>> moving =
        copyJob(std::move(moves), actionName, true, std::move(step), {}, std::move(restoring), std::move(registeredFirst));
    co_await moving;
}

QCoro::Task<QList<QString>> FileOperations::copyJob(QList<Move> moves, QString actionName, bool removingSources,
                                                    UndoManager::Expected step, QList<Move> restoring,
                                                    QList<Move> restoreAfter, std::function<void()> registeredFirst)
{
    const Job job = std::make_shared<FileJob>(copyJobTitle(moves, removingSources));
    appendJob(job);

    // A copy into a share that stops answering holds its thread as long as
    // the share does: on the pool kept for such waits (Cancel still ends it
    // once the share answers the call it waits on).
    QFuture<CopyOutcome> work = onDisk([moves, removingSources, progress = job->progress] {
        return runCopies(moves, removingSources, *progress);
    });
    const CopyOutcome outcome = co_await work;

    if (outcome.error && !CopyEngine::isCancellation(*outcome.error))
        report(*outcome.error);

    QList<QString> destinations = destinationsOf(outcome.completed);
    // A copy whose original stayed is undone like a new item: to the Trash.
    QList<QString> created;
    if (removingSources && outcome.copiedOnly) {
        created.append(outcome.copiedOnly->to);
        destinations.append(outcome.copiedOnly->to);
    }
    // The replaced items whose replacement never landed go back at once; and
    // the items an undone step had replaced go back where their places are free.
    Settled settled;
    Moved restored;
    if (!restoring.isEmpty() || !restoreAfter.isEmpty()) {
        QFuture<std::pair<Settled, Moved>> settling = onDisk([restoring, restoreAfter, destinations] {
            QList<Move> free;
            for (const Move& record : restoreAfter) {
                if (!FileSystem::exists(record.to))
                    free.append(record);
            }
            Settled kept = settleReplaced(restoring, destinations);
            return std::pair(std::move(kept), runMoves(free));
        });
        std::tie(settled, restored) = co_await settling;
    }
    takeSettled(settled);
    if (restored.error)
        report(*restored.error);

    // The step announced when the job started (or, for an undo's or a redo's
    // job, that undo's or redo's opposite) lands now, with whatever the job
    // placed: a cancelled job's Undo removes just that.
    UndoManager* const manager = step.manager();
    step.land([=, this] {
        if (registeredFirst)
            registeredFirst();
        if (removingSources)
            registerInverse(manager, actionName, outcome.completed, created, settled.kept);
        else
            registerInverse(manager, actionName, {}, destinations, settled.kept);
        registerInverse(manager, actionName, restored.done, {}, {});
    });
    if (removingSources)
        updateLinks(outcome.completed, manager);
    updateLinks(restored.done, manager);

    removeJob(job);
    co_return destinations;
}
