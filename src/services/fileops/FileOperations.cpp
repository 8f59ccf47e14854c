/*
 * Moves, trashes and puts back files in the background and registers the undo steps for what was
 * done. A request first asks for an expected undo step, then waits for its turn from
 * OperationOrder on the paths it touches, does its disk work through `onDisk`, and back in the
 * coroutine reports errors and lands the step. A batch that fails half way is not rolled back: the
 * finished part is kept, returned and made undoable. Undo handlers run through the same
 * coroutines, so undoing registers the matching redo.
 */
#include "services/fileops/FileOperations.h"

#include "platform/files/FileSystem.h"
#include "platform/files/Trash.h"
#include "services/fileops/CopyEngine.h"
#include "services/fileops/OperationOrder.h"
#include "services/folders/TrashLog.h"
#include "services/toasts/Toasts.h"
#include "support/Clock.h"
#include "support/Paths.h"
#include "support/UndoManager.h"

#include <QPointer>
#include <QTextBoundaryFinder>

#include <cerrno>
#include <climits>

namespace {

const QString failureSymbol = QStringLiteral("exclamationmark.triangle");

// Whether the move must copy: its item and its destination folder are on
// different volumes (both readable), and neither end is in a trash, whose
// records only a plain move keeps.
bool isAcrossVolumes(const FileOperations::Move& move)
{
    if (Trash::trashHolding(move.from) || Trash::trashHolding(move.to))
        return false;
    const auto from = FileSystem::volumeID(move.from);
    const auto into = FileSystem::volumeID(Paths::parent(move.to));
    // An unreadable volume answers false: the move is then tried as a plain rename, and `moveItem`
    // still falls back to a copy on EXDEV.
    return from && into && !(*from == *into);
}

// Registers `handler` as one undo step named `actionName`, grouped on its own
// (or inside the group of an undo or redo that is running it).
void registerStep(UndoManager& undo, FileOperations& target, const QString& actionName, std::function<void()> handler)
{
    undo.beginUndoGrouping();
    undo.registerUndo(std::move(handler), &target);
    undo.setActionName(actionName);
    undo.endUndoGrouping();
}

// The longest start of `stem` whose bytes on disk are at most `room`, cut
// only between graphemes (so never inside a UTF-8 sequence, a surrogate pair
// or a character with its combining marks). `stem` itself when it fits.
QString fittedStem(const QString& stem, qsizetype room)
{
    if (Paths::encoded(stem).size() <= room)
        return stem;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, stem);
    qsizetype kept = 0;
    qsizetype used = 0;
    // `toNextBoundary` returns -1 past the end, which stops the loop. With room 5 and three
    // two-byte letters, `used` goes 2, 4, 6: the third breaks out and `kept` stays at 2, so two
    // letters remain.
    for (qsizetype end = graphemes.toNextBoundary(); end > 0; end = graphemes.toNextBoundary()) {
        used += Paths::encoded(stem.mid(kept, end - kept)).size();
        if (used > room)
            break;
        kept = end;
    }
    // Empty when even the first grapheme is larger than `room`, or when `room` is zero or less;
    // `uniqueURL` tests for that.
    return stem.left(kept);
}

} // namespace

QList<QString> FileOperations::destinationsOf(const QList<Move>& moves)
{
    QList<QString> destinations;
    destinations.reserve(moves.size());
    for (const FileOperations::Move& move : moves)
        destinations.append(move.to);
    return destinations;
}

OperationOrder::Claim FileOperations::movesClaim(const QList<Move>& moves)
{
    OperationOrder::Claim claim;
    // Both ends of a move are claimed as items, and each destination folder once for its names.
    // Two moves into one folder give four items and one entry in `namesIn`.
    for (const Move& move : moves) {
        claim.items << move.from << move.to;
        const QString folder = Paths::parent(move.to);
        if (!claim.namesIn.contains(folder))
            claim.namesIn.append(folder);
    }
    return claim;
}

FileOperations::FileOperations() = default;

void FileOperations::registerUndoStep(UndoManager& undo, const QString& actionName, std::function<void()> handler)
{
    registerStep(undo, *this, actionName, std::move(handler));
}

FileOperations& FileOperations::shared()
{
    // Never deleted, so no destructor runs at exit while other statics are being torn down.
    static FileOperations* service = new FileOperations;
    return *service;
}

void FileOperations::appendJob(const Job& job)
{
    // A null job or one already listed changes nothing and sends no signal. Jobs compare by
    // pointer, so two jobs with equal titles are still two.
    if (!job || m_jobs.contains(job))
        return;
    m_jobs.append(job);
    emit jobsChanged();
}

void FileOperations::removeJob(const Job& job)
{
    if (m_jobs.removeOne(job))
        emit jobsChanged();
}

void FileOperations::setMessageDialog(MessageDialog dialog)
{
    m_messageDialog = std::move(dialog);
}

void FileOperations::setQuestionDialog(QuestionDialog dialog)
{
    m_questionDialog = std::move(dialog);
}

void FileOperations::report(const Error& error)
{
    // When `reportErrors` is set it takes the text in place of the dialog; with neither set,
    // nothing is shown.
    if (reportErrors) {
        reportErrors(error.message);
        return;
    }
    if (m_messageDialog)
        m_messageDialog(QStringLiteral("That didn't work"), error.message, failureSymbol);
}

void FileOperations::reportFailure(const QString& text, const QString& message)
{
    // Without a second text the other overload is used, so the dialog gets no message at all
    // instead of an empty one, and the hook's text gets no trailing newline.
    if (message.isEmpty()) {
        reportFailure(text);
        return;
    }
    if (reportErrors) {
        reportErrors(text + u'\n' + message);
        return;
    }
    if (m_messageDialog)
        m_messageDialog(text, message, failureSymbol);
}

void FileOperations::reportFailure(const QString& text)
{
    if (reportErrors) {
        reportErrors(text);
        return;
    }
    if (m_messageDialog)
        m_messageDialog(text, std::nullopt, failureSymbol);
}

std::expected<void, Error> FileOperations::moveItem(const Move& move)
{
    const QString from = Paths::normalized(move.from);
    const QString to = Paths::normalized(move.to);
    // An item entering a trash gets its record first; one leaving loses it after.
    const bool intoTrash = Trash::trashHolding(to).has_value();
    if (intoTrash) {
        // Tested before the record is written, so a missing item does not leave a trash record
        // behind.
        if (!FileSystem::exists(from))
            return std::unexpected(FileSystem::moveError(ENOENT, from, to));
        if (auto written = Trash::writeInfo(to, from); !written)
            return std::unexpected(written.error());
    }
    auto moved = FileSystem::rename(from, to);
    if (!moved && moved.error().code == EXDEV) {
        // Another volume: copy, then remove the original.
        CopyProgress progress;
        // This progress is local, so nobody can watch or cancel the copy. Failures of the copy and
        // of the removal are turned into move errors naming both ends, so callers see the same
        // kind of error as from a rename.
        const auto copied = CopyEngine::copy(from, to, CopyEngine::size(from), progress);
        if (!copied)
            moved = std::unexpected(FileSystem::moveError(copied.error().code, from, to));
        else if (auto removed = FileSystem::removeItem(from); !removed)
            moved = std::unexpected(FileSystem::moveError(removed.error().code, from, to));
        else
            moved = {};
    }
    if (!moved) {
        if (intoTrash)
            Trash::removeInfo(to);
        return moved;
    }
    // Removed only after the move succeeded: an item that could not leave the trash keeps the
    // record of where it came from.
    if (Trash::trashHolding(from))
        Trash::removeInfo(from);
    return {};
}

FileOperations::Moved FileOperations::runMoves(const QList<Move>& moves)
{
    Moved moved;
    // Stops at the first failure. Of three moves where the second fails, `done` holds the first,
    // `error` is set and the third is not tried; callers build the undo step from `done`, so it
    // covers only what really happened.
    for (const Move& move : moves) {
        if (const auto done = moveItem(move); !done) {
            moved.error = done.error();
            break;
        }
        moved.done.append(move);
    }
    return moved;
}

QCoro::Task<QList<QString>> FileOperations::perform(QList<Move> moves, QString actionName, UndoManager* undo)
{
    return performMoves(std::move(moves), std::move(actionName), undo, {});
}

QCoro::Task<QList<QString>> FileOperations::performMoves(QList<Move> moves, QString actionName, UndoManager* undo,
                                                         QList<Move> restoring)
{
    // Asked for before the first co_await: a QCoro task runs at once up to its first suspension,
    // so expected steps are made in the order of the calls, whatever order the turns come in.
    UndoManager::Expected step = expect(undo, actionName);
    QCoro::Task<OperationOrder::Turn> waiting = OperationOrder::shared().take(movesClaim(moves + restoring));
    // The turn is a local of this coroutine, so it lives until `moveNow` has finished both the
    // disk work and the undo registration.
    const OperationOrder::Turn turn = co_await waiting;
    QCoro::Task<QList<QString>> moving = moveNow(std::move(moves), std::move(actionName), std::move(step), std::move(restoring));
    QList<QString> moved = co_await moving;
    co_return moved;
}

QCoro::Task<QList<QString>> FileOperations::moveNow(QList<Move> moves, QString actionName, UndoManager::Expected step,
                                                    QList<Move> restoring)
{
    // The moves and the settling of replaced items run in one piece of background work, and the
    // settling sees only destinations that were really filled. The lists are captured by copy
    // because the lambda runs on another thread.
    QFuture<std::pair<Moved, Settled>> moving = onDisk([moves, restoring] {
        Moved moved = runMoves(moves);
        Settled settled = settleReplaced(restoring, destinationsOf(moved.done));
        return std::pair(std::move(moved), std::move(settled));
    });
    const std::pair<Moved, Settled> answer = co_await moving;
    const Moved& moved = answer.first;
    if (moved.error)
        report(*moved.error);
    takeSettled(answer.second);
    UndoManager* const manager = step.manager();
    // Landed even when nothing moved, so that the expected step does not stay open;
    // `registerInverse` then registers nothing.
    step.land([=, this] { registerInverse(manager, actionName, moved.done, {}, answer.second.kept); });
    updateLinks(moved.done, manager);
    co_return destinationsOf(moved.done);
}

void FileOperations::registerInverse(UndoManager* undo, const QString& actionName, const QList<Move>& moved,
                                     const QList<QString>& created, const QList<Move>& restoring)
{
    if (!undo || (moved.isEmpty() && created.isEmpty()))
        return;
    // The undo manager is held through a QPointer, which turns null if the manager is destroyed
    // before the handler runs. `expect` is called inside the handler itself, while the undo or
    // redo is still running, and not after the work has answered.
    registerStep(*undo, *this, actionName,
                 [this, moved, created, restoring, actionName, manager = QPointer<UndoManager>(undo)] {
                     // The work runs on the pool; its own step lands when it answers.
                     keepRunning(takeBack(moved, created, restoring, actionName, expect(manager.data(), actionName)));
                 });
}

QCoro::Task<> FileOperations::takeBack(QList<Move> moved, QList<QString> created, QList<Move> restoring,
                                       QString actionName, UndoManager::Expected step)
{
    QList<Move> inverse;
    inverse.reserve(moved.size());
    // Undone last to first, since a later move may have taken the place an earlier one freed.
    // After a→b and c→a, the inverse is a→c and then b→a; in the other order, b→a would find a
    // still occupied.
    for (auto it = moved.crbegin(); it != moved.crend(); ++it)
        inverse.append(Move{it->to, it->from});
    // One claim covers the way back, the replaced items and the created ones, because the steps
    // below (`runMoves`, `trashLogged`) take no turn of their own.
    OperationOrder::Claim claim = movesClaim(inverse + restoring);
    claim.items += created;
    QCoro::Task<OperationOrder::Turn> waiting = OperationOrder::shared().take(std::move(claim));
    const OperationOrder::Turn turn = co_await waiting;

    struct Answer {
        Moved back;
        QList<Move> across;
        Trashed trashed;
        Moved restored;
    };
    QFuture<Answer> working = onDisk([inverse] {
        Answer answer;
        // Items on another volume than their old folder go back as a copy
        // job; the others are moved at once.
        QList<Move> local;
        // Sorted in the background as well, since finding the volumes asks the file system. All
        // items are sorted before the first one moves.
        for (const Move& back : inverse)
            (isAcrossVolumes(back) ? answer.across : local).append(back);
        answer.back = runMoves(local);
        return answer;
    });
    Answer answer = co_await working;
    // A failure is reported but does not end the undo: created items still go to the trash, and
    // replaced items are still tried.
    if (answer.back.error)
        report(*answer.back.error);
    // Undoing a creation trashes the item and does not delete it, so the records that come back
    // let a redo restore it.
    if (!created.isEmpty()) {
        QCoro::Task<Trashed> trashing = trashLogged(created);
        answer.trashed = co_await trashing;
        if (answer.trashed.error)
            report(*answer.trashed.error);
    }
    // The replaced items return once their places are free again (after the
    // copy job, when there is one).
    if (answer.across.isEmpty() && !restoring.isEmpty()) {
        QFuture<Moved> restoringMoves = onDisk([restoring] { return runMoves(restoring); });
        answer.restored = co_await restoringMoves;
        if (answer.restored.error)
            report(*answer.restored.error);
    }
    UndoManager* const manager = step.manager();
    // Captures by copy, because with items across volumes it is handed on to be run later. Each of
    // the three calls registers nothing when its list is empty, and only moves that succeeded are
    // in those lists.
    const auto registering = [=, this] {
        registerInverse(manager, actionName, answer.back.done, {}, {});
        registerTrashUndo(manager, actionName, answer.trashed.records);
        registerInverse(manager, actionName, answer.restored.done, {}, {});
    };
    updateLinks(answer.back.done, manager);
    updateLinks(answer.restored.done, manager);
    if (answer.across.isEmpty()) {
        step.land(registering);
    } else {
        // The replaced items wait for their places to be free; the step lands
        // once the job has ended, so a Redo asked meanwhile waits for it.
        QCoro::Task<> moving = moveBackAcrossVolumes(answer.across, restoring, actionName, std::move(step), registering);
        co_await moving;
    }
}

void FileOperations::registerCreated(const QList<QString>& urls, const QString& actionName, UndoManager* undo)
{
    // With no moves and only created paths, undoing this step goes through `takeBack` straight to
    // trashing them.
    registerInverse(undo, actionName, {}, urls, {});
}

FileOperations::Settled FileOperations::settleReplaced(const QList<Move>& restoring, const QList<QString>& landed)
{
    Settled settled;
    // A record leads from where the replaced item lies now to its former place. If a new item
    // landed at that place, the record is kept for the undo step; if the move there failed, the
    // old item returns at once. Unlike `runMoves`, one failure does not stop the rest.
    for (const Move& record : restoring) {
        if (landed.contains(record.to)) {
            settled.kept.append(record);
            continue;
        }
        // Nothing took its place: it was never really replaced.
        if (const auto back = moveItem(record); !back)
            settled.errors.append(back.error());
    }
    return settled;
}

void FileOperations::takeSettled(const Settled& settled)
{
    for (const Error& error : settled.errors)
        report(error);
}

QCoro::Task<QList<FileOperations::Move>> FileOperations::trashInBatches(qsizetype count, TrashingStep step)
{
    struct Batch {
        QList<Move> trashed;
        qsizetype next = 0;
        bool stopped = false;
    };
    QList<Move> all;
    // Runs `step` for the indexes 0 to `count` - 1, one background batch after another. With a
    // limit of 2 items and a count of 5, batches start at 0, 2 and 4, and the last ends because
    // `next` reaches 5. A count of 0 starts no batch.
    for (qsizetype start = 0; start < count;) {
        QFuture<Batch> running = onDisk([step, start, count] {
            Batch batch;
            batch.next = start;
            const auto began = Clock::monotonic();
            while (batch.next < count) {
                // A step that returns false ends the whole run, not just its batch. What the batch
                // trashed before that is still returned and logged.
                if (!step(batch.next++, batch.trashed)) {
                    batch.stopped = true;
                    break;
                }
                // Tested after the step, so a batch handles at least one item and `start` moves
                // forward even if a single item uses up the time limit.
                if (batch.next - start >= trashLogBatchItems || Clock::monotonic() - began >= trashLogBatchTime)
                    break;
            }
            return batch;
        });
        const Batch batch = co_await running;
        // Logged and written before the next batch moves anything.
        logTrashed(batch.trashed);
        all += batch.trashed;
        if (batch.stopped)
            break;
        start = batch.next;
    }
    co_return all;
}

QCoro::Task<FileOperations::Trashed> FileOperations::trashLogged(QList<QString> urls)
{
    // Shared by pointer because the step is copied into background work. It is written there and
    // read only after `trashing` has finished, so it needs no lock.
    auto failure = std::make_shared<std::optional<Error>>();
    QCoro::Task<QList<Move>> trashing = trashInBatches(urls.size(), [urls, failure](qsizetype index, QList<Move>& trashed) {
        const auto result = Trash::trashItem(urls[index]);
        if (!result) {
            *failure = result.error();
            return false;
        }
        // Recorded as the move that would bring the item back: from its place in the trash to
        // where it was.
        trashed.append(Move{*result, urls[index]});
        return true;
    });
    Trashed done;
    done.records = co_await trashing;
    done.error = *failure;
    co_return done;
}

void FileOperations::logTrashed(const QList<Move>& trashed)
{
    for (const Move& record : trashed)
        TrashLog::shared().setEntry(record.from, record.to);
    // One write for the whole batch.
    if (!trashed.isEmpty())
        TrashLog::shared().save();
}

void FileOperations::registerTrashUndo(UndoManager* undo, const QString& actionName, const QList<Move>& trashed)
{
    if (!undo || trashed.isEmpty())
        return;
    // The records already lead out of the trash, so they are performed as they stand, without the
    // reversal `registerInverse` makes. `performMoves` then registers the opposite moves, which is
    // how a redo puts the items back at the same places in the trash.
    registerStep(*undo, *this, actionName, [this, trashed, actionName, manager = QPointer<UndoManager>(undo)] {
        keepRunning(perform(trashed, actionName, manager.data()));
    });
}

QCoro::Task<QList<QString>> FileOperations::trash(QList<QString> urls, QString actionName, UndoManager* undo,
                                                  bool announce)
{
    // Leaves before `expect`, so an empty request creates no expected step.
    if (urls.isEmpty())
        co_return QList<QString>{};
    UndoManager::Expected step = expect(undo, actionName);
    // No folder names are claimed: the place in the trash is chosen by `Trash::trashItem` and
    // known only from its result.
    QCoro::Task<OperationOrder::Turn> waiting = OperationOrder::shared().take({.items = urls, .namesIn = {}});
    const OperationOrder::Turn turn = co_await waiting;
    QCoro::Task<Trashed> trashing = trashLogged(urls);
    const Trashed trashed = co_await trashing;
    if (trashed.error)
        report(*trashed.error);
    UndoManager* const manager = step.manager();
    step.land([=, this] { registerTrashUndo(manager, actionName, trashed.records); });
    // Built from the records and not from `urls`, so the toast and the caller hear only of items
    // that really went to the trash.
    QList<QString> formerPaths;
    formerPaths.reserve(trashed.records.size());
    for (const Move& record : trashed.records)
        formerPaths.append(record.to);
    if (announce && !formerPaths.isEmpty())
        Toasts::shared().show(QStringLiteral("Moved ") + Toasts::describe(formerPaths) + QStringLiteral(" to Trash"),
                              QStringLiteral("trash"), manager, actionName);
    co_return formerPaths;
}

QCoro::Task<QList<QString>> FileOperations::putBack(QList<QString> trashed, UndoManager* undo)
{
    const QString actionName = QStringLiteral("Put Back");
    // Only what the log knows goes back.
    QList<Move> logged;
    // Items the log does not know are skipped silently; if none is left, nothing is claimed and no
    // step is expected.
    for (const QString& item : std::as_const(trashed)) {
        if (const std::optional<QString> former = TrashLog::shared().original(item))
            logged.append(Move{item, *former});
    }
    if (logged.isEmpty())
        co_return QList<QString>{};
    UndoManager::Expected step = expect(undo, actionName);
    // Each item's .trashinfo, written as it went to the Trash, names its place
    // even where the log is older (a run that ended before it wrote its last
    // batch left an earlier item's entry under the same name in the Trash).
    QFuture<QList<Move>> reading = onDisk([logged] {
        QList<Move> places;
        for (const Move& record : logged) {
            const auto info = Trash::info(record.from);
            places.append(Move{record.from, info && !info->originalPath.isEmpty() ? info->originalPath : record.to});
        }
        return places;
    });
    const QList<Move> places = co_await reading;
    OperationOrder::Claim claim;
    // Only the places in the trash are claimed as items. The final destinations are not known
    // before the turn comes, so their folders are claimed for names instead.
    for (const Move& place : places) {
        claim.items.append(place.from);
        if (!claim.namesIn.contains(Paths::parent(place.to)))
            claim.namesIn.append(Paths::parent(place.to));
    }
    QCoro::Task<OperationOrder::Turn> waiting = OperationOrder::shared().take(claim);
    const OperationOrder::Turn turn = co_await waiting;
    // Gathered here, once the turn has come, and copied into the background work, which therefore
    // does not touch the shared OperationOrder.
    QSet<QString> claimed;
    for (const QString& folder : std::as_const(claim.namesIn))
        claimed += OperationOrder::shared().claimedIn(folder);
    QFuture<Moved> moving = onDisk([places, claimed]() mutable {
        // Two items trashed from one place never share a destination: each
        // planned destination counts as taken for the next.
        QList<Move> moves;
        // All destinations are planned before the first move, so the disk alone could not show a
        // clash between them. For two items that both came from /d/notes.txt, the first gets that
        // path and the second /d/notes 2.txt. A folder that is gone is made again first; if that
        // fails, the move reports the error.
        for (const Move& record : std::as_const(places)) {
            (void)FileSystem::makeFolders(Paths::parent(record.to));
            const QString destination = uniqueURL(record.to, false, claimed);
            claimed.insert(destination);
            moves.append(Move{record.from, destination});
        }
        return runMoves(moves);
    });
    const Moved moved = co_await moving;
    if (moved.error)
        report(*moved.error);
    UndoManager* const manager = step.manager();
    step.land([=, this] { registerInverse(manager, actionName, moved.done, {}, {}); });
    updateLinks(moved.done, manager);
    // One write of the log for the whole batch.
    QList<QString> returned;
    // Only items that really left are forgotten; the others keep their log entry, so they can
    // still be put back later.
    for (const Move& move : moved.done)
        returned.append(move.from);
    if (!returned.isEmpty())
        TrashLog::shared().forget(returned);
    co_return destinationsOf(moved.done);
}

bool FileOperations::isSameVolume(const QString& a, const QString& b)
{
    const auto first = FileSystem::volumeID(a);
    const auto second = FileSystem::volumeID(b);
    // False also when either volume cannot be read. `isAcrossVolumes` answers false in that case
    // too, so the two are not opposites.
    return first && second && *first == *second;
}

QString FileOperations::uniqueURL(const QString& wanted, bool copySuffix, const QSet<QString>& claimed)
{
    const QString folder = Paths::parent(wanted);
    const QString name = Paths::fileName(wanted);
    // The extension is what follows the last dot, unless the name only begins with it.
    const qsizetype dot = name.lastIndexOf(u'.');
    // "photo.tar.gz" splits into "photo.tar" and "gz". ".profile" (dot at 0) and "notes." (dot at
    // the end) count as having no extension and keep the dot in the base.
    const bool hasExtension = dot > 0 && dot < name.size() - 1;
    const QString base = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension ? name.mid(dot + 1) : QString();

    int n = 1;
    // Without the suffix the wanted name is tried first and numbering starts at 2: "a.txt", "a
    // 2.txt", "a 3.txt". With it the wanted name is never returned: "a copy.txt", then "a copy
    // 2.txt".
    if (!copySuffix) {
        if (!claimed.contains(wanted) && !FileSystem::exists(wanted))
            return wanted;
        n = 2;
    }
    for (;; ++n) {
        QString ending;
        if (copySuffix)
            ending += QStringLiteral(" copy");
        if (n > 1)
            ending += u' ' + QString::number(n);
        if (!extension.isEmpty())
            ending += u'.' + extension;
        // A long base gives way to the ending so that the name stays within
        // the file system's limit; one that cannot keep a grapheme stays whole
        // (its failure then names the problem).
        QString stem = fittedStem(base, qsizetype(NAME_MAX) - Paths::encoded(ending).size());
        if (stem.isEmpty())
            stem = base;
        const QString candidate = stem + ending;
        const QString path = Paths::appending(folder, candidate);
        // `claimed` holds full paths, so the test uses `path` and not the bare name. It covers
        // names that are spoken for but not yet on disk.
        if (!claimed.contains(path) && !FileSystem::exists(path))
            return path;
    }
}
