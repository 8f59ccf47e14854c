#include "services/fileops/FileOperations.h"

#include "platform/files/FileSystem.h"
#include "platform/files/Trash.h"
#include "services/compare/FolderDiff.h"
#include "services/fileops/CopyEngine.h"
#include "services/folders/TrashLog.h"
#include "services/toasts/Toasts.h"
#include "support/Formatters.h"
#include "support/NameText.h"
#include "support/Paths.h"
#include "support/UndoManager.h"
#include "support/concurrency/ThreadPools.h"

#include <QCoroFuture>
#include <QLocale>
#include <QFuture>
#include <QPointer>
#include <QtConcurrentRun>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString syncActionName = QStringLiteral("Sync");

// Whether `path` is `item` or lies inside it.
bool syncPathWithin(const QString& path, const QString& item)
{
    if (!path.startsWith(item))
        return false;
    return path.size() == item.size() || item.endsWith(u'/') || path[item.size()] == u'/';
}

QString syncFailure(const QString& path, const QString& what)
{
    return QStringLiteral("Couldn’t sync: “") + NameText::singleLine(path) + QStringLiteral("” ") + what;
}

QString syncUncheckable(const QString& path, int code)
{
    return syncFailure(path, QStringLiteral("can’t be checked (") + FileSystem::errorText(code) + QStringLiteral(")."));
}

// What keeps the plan from running to its end, checked before anything goes
// to the Trash as if each step had already run: every item to trash is
// there, once, not inside another, in a folder that can be written; every source is there, readable and
// not trashed first; every destination is free once the trashing is done and
// not taken by an earlier copy; and the nearest existing folder above it is
// a folder that can be written (missing folders are made). Nothing when the
// plan can run.
std::optional<QString> syncPlanProblem(const FolderDiff::SyncPlan& plan)
{
    const QStringList trashed = plan.replaced + plan.removed;
    const auto goesToTrash = [&](const QString& path) {
        return std::any_of(trashed.cbegin(), trashed.cend(), [&](const QString& item) { return syncPathWithin(path, item); });
    };
    for (qsizetype i = 0; i < trashed.size(); ++i) {
        const QString& path = trashed[i];
        struct stat status;
        if (::lstat(Paths::encoded(path).constData(), &status) != 0)
            return errno == ENOENT || errno == ENOTDIR ? syncFailure(path, QStringLiteral("is no longer there."))
                                                       : syncUncheckable(path, errno);
        for (qsizetype j = 0; j < i; ++j)
            if (syncPathWithin(path, trashed[j]) || syncPathWithin(trashed[j], path))
                return syncFailure(path, QStringLiteral("would go to the Trash twice."));
        const QString folder = Paths::parent(path);
        if (::faccessat(AT_FDCWD, Paths::encoded(folder).constData(), W_OK | X_OK, AT_EACCESS) != 0)
            return syncFailure(folder, QStringLiteral("can’t be written."));
    }

    QStringList made;
    for (const FileOperations::Move& copy : plan.copies) {
        const QByteArray from = Paths::encoded(copy.from);
        if (goesToTrash(copy.from))
            return syncFailure(copy.from, QStringLiteral("would go to the Trash before it is copied."));
        struct stat source;
        if (::lstat(from.constData(), &source) != 0)
            return errno == ENOENT || errno == ENOTDIR ? syncFailure(copy.from, QStringLiteral("is no longer there."))
                                                       : syncUncheckable(copy.from, errno);
        // A link is copied as a link: there is nothing of it to read.
        const int access = S_ISDIR(source.st_mode) ? R_OK | X_OK : R_OK;
        if (!S_ISLNK(source.st_mode) && ::faccessat(AT_FDCWD, from.constData(), access, AT_EACCESS) != 0)
            return syncFailure(copy.from, QStringLiteral("can’t be read."));
        if (syncPathWithin(copy.to, copy.from))
            return syncFailure(copy.from, QStringLiteral("can’t be copied inside itself."));

        for (const QString& earlier : made)
            if (syncPathWithin(copy.to, earlier) || syncPathWithin(earlier, copy.to))
                return syncFailure(copy.to, QStringLiteral("would already be taken by another copy."));
        if (!goesToTrash(copy.to)) {
            struct stat destination;
            if (::lstat(Paths::encoded(copy.to).constData(), &destination) == 0)
                return syncFailure(copy.to, QStringLiteral("is in the way."));
            if (errno != ENOENT && errno != ENOTDIR)
                return syncUncheckable(copy.to, errno);
        }
        // The nearest folder above that stays, skipping what the copy makes.
        for (QString folder = Paths::parent(copy.to);; folder = Paths::parent(folder)) {
            if (!goesToTrash(folder)) {
                struct stat status;
                const QByteArray encoded = Paths::encoded(folder);
                if (::stat(encoded.constData(), &status) == 0) {
                    if (!S_ISDIR(status.st_mode))
                        return syncFailure(folder, QStringLiteral("is not a folder."));
                    if (::faccessat(AT_FDCWD, encoded.constData(), W_OK | X_OK, AT_EACCESS) != 0)
                        return syncFailure(folder, QStringLiteral("can’t be written."));
                    break;
                }
                if (errno != ENOENT && errno != ENOTDIR)
                    return syncUncheckable(folder, errno);
            }
            if (folder == Paths::parent(folder))
                return syncFailure(copy.to, QStringLiteral("has no folder to go in."));
        }
        made.append(copy.to);
    }
    return std::nullopt;
}

} // namespace

QCoro::Task<int> FileOperations::sync(FolderDiff::SyncPlan plan, UndoManager* undo)
{
    if (plan.copies.isEmpty() && plan.removed.isEmpty())
        co_return 0;
    // Announced at once: an Undo pressed while the sync runs waits for it.
    UndoManager::Expected step = expect(undo, syncActionName);

    QList<QString> touched = plan.replaced + plan.removed;
    for (const Move& copy : std::as_const(plan.copies))
        touched << copy.from << copy.to;
    QCoro::Task<OperationOrder::Turn> waiting = OperationOrder::shared().take({.items = touched, .namesIn = {}});
    const OperationOrder::Turn turn = co_await waiting;

    // Nothing goes to the Trash for a plan that cannot run to its end; then
    // whatever the sync replaces or takes away goes to the Trash first.
    // Nothing is deleted. Both ask the disk, on the pool.
    QFuture<std::optional<QString>> checking = onDisk([plan]() -> std::optional<QString> {
        if (plan.replaced.isEmpty() && plan.removed.isEmpty())
            return std::nullopt;
        return syncPlanProblem(plan);
    });
    const std::optional<QString> problem = co_await checking;
    if (problem) {
        reportFailure(*problem);
        co_return 0;
    }
    QCoro::Task<Trashed> trashing = trashLogged(plan.replaced + plan.removed);
    const Trashed trashedItems = co_await trashing;
    if (trashedItems.error)
        report(*trashedItems.error);
    const QList<Move> trashed = trashedItems.records;
    if (trashedItems.error) {
        // No copy runs; what did go to the Trash can still be put back.
        UndoManager* const manager = step.manager();
        step.land([=, this] { registerSyncUndo(manager, {}, trashed); });
        co_return 0;
    }

    const Job job = std::make_shared<FileJob>(QStringLiteral("Syncing ") + Formatters::itemCount(plan.copies.size(), QLocale::c()));
    appendJob(job);
    QFuture<SyncOutcome> work = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared),
                                                  [copies = plan.copies, progress = job->progress] {
                                                      return runSyncCopies(copies, *progress);
                                                  });
    const SyncOutcome outcome = co_await work;
    UndoManager* const undoNow = step.manager();

    if (outcome.error && !CopyEngine::isCancellation(*outcome.error))
        report(*outcome.error);

    const bool registered = undoNow && (!outcome.created.isEmpty() || !trashed.isEmpty());
    step.land([=, this, created = outcome.created] { registerSyncUndo(undoNow, created, trashed); });

    const int count = int(outcome.created.size() + plan.removed.size());
    // Undo is offered only for a step of this sync, never for an older one.
    Toasts::shared().show(QStringLiteral("Synced ") + Formatters::itemCount(count, QLocale::c()),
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
        keepRunning(undoSync(created, trashed, manager.data()));
    });
}

QCoro::Task<std::pair<FileOperations::Trashed, FileOperations::Moved>>
FileOperations::swapWithTrash(QList<QString> toTrash, QList<Move> back)
{
    QCoro::Task<OperationOrder::Turn> waiting =
        OperationOrder::shared().take({.items = toTrash + destinationsOf(back), .namesIn = {}});
    const OperationOrder::Turn turn = co_await waiting;
    QCoro::Task<Trashed> trashing = trashLogged(toTrash);
    std::pair<Trashed, Moved> answer;
    answer.first = co_await trashing;
    if (answer.first.error)
        report(*answer.first.error);
    if (!back.isEmpty()) {
        QFuture<Moved> moving = onDisk([back] { return runMoves(back); });
        answer.second = co_await moving;
        if (answer.second.error)
            report(*answer.second.error);
    }
    co_return answer;
}

QCoro::Task<> FileOperations::undoSync(QList<QString> created, QList<Move> trashed, UndoManager* undo)
{
    UndoManager::Expected step = expect(undo, syncActionName);
    // The copies leave first, so that the items they replaced find their places free.
    QCoro::Task<std::pair<Trashed, Moved>> undoing = swapWithTrash(created, trashed);
    const std::pair<Trashed, Moved> answer = co_await undoing;
    const QList<Move> trashedCopies = answer.first.records;
    const QList<QString> restored = destinationsOf(answer.second.done);
    UndoManager* const manager = step.manager();
    if (!manager || (trashedCopies.isEmpty() && restored.isEmpty()))
        co_return;
    // The redo applies the sync again without copying: the restored items go
    // back to the Trash and the copies come back out of it.
    step.land([=, this] {
        registerUndoStep(*manager, syncActionName, [this, restored, trashedCopies, redoing = QPointer<UndoManager>(manager)] {
            keepRunning(redoSync(restored, trashedCopies, redoing.data()));
        });
    });
}

QCoro::Task<> FileOperations::redoSync(QList<QString> restored, QList<Move> trashedCopies, UndoManager* undo)
{
    UndoManager::Expected step = expect(undo, syncActionName);
    // Nothing is replaced on the way back: a copy whose place is taken stays in the Trash.
    QCoro::Task<std::pair<Trashed, Moved>> redoing = swapWithTrash(restored, trashedCopies);
    const std::pair<Trashed, Moved> answer = co_await redoing;
    UndoManager* const manager = step.manager();
    step.land([=, this] { registerSyncUndo(manager, destinationsOf(answer.second.done), answer.first.records); });
}
