#include "services/fileops/FileOperations.h"

#include "platform/files/FileSystem.h"
#include "services/toasts/Toasts.h"
#include "support/NameText.h"
#include "support/Paths.h"
#include "support/UndoManager.h"
#include "services/fileops/OperationOrder.h"
#include "support/concurrency/ThreadPools.h"

#include <QCoroFuture>
#include <QtConcurrentRun>

#include <QPointer>

namespace {

// The identities of an item and of every folder above it on its real path:
// whatever a conflict's target must not be, lest replacing it take the item.
QList<FileSystem::ItemID> holdersOf(const QString& source)
{
    QList<FileSystem::ItemID> holders = FileSystem::folderChain(Paths::parent(source));
    if (const auto self = FileSystem::itemID(source, false))
        holders.prepend(*self);
    return holders;
}

QString conflictTitle(const QList<FileOperations::Move>& conflicts, const QString& destination)
{
    const QString folder = NameText::singleLine(Paths::fileName(destination));
    if (conflicts.size() == 1)
        return QStringLiteral("“") + NameText::singleLine(Paths::fileName(conflicts.first().to)) + QStringLiteral("” is already in “") + folder +
               QStringLiteral("”");
    return QString::number(conflicts.size()) + QStringLiteral(" items are already in “") + folder + QStringLiteral("”");
}

} // namespace

QCoro::Task<FileOperations::ConflictChoice> FileOperations::askAboutConflicts(QList<Move> conflicts, QString destination)
{
    if (resolveConflicts)
        co_return resolveConflicts(conflicts, destination);
    if (!m_questionDialog)
        co_return ConflictChoice::cancel;

    Question question;
    question.title = conflictTitle(conflicts, destination);
    question.message = QStringLiteral("Replacing moves the ones there now to the Trash.");
    question.symbol = QStringLiteral("doc.on.doc");
    question.tint = Tint::ofToken(ColorToken::accent);
    question.buttons = {
        {QStringLiteral("Cancel"), ButtonKind::secondary, true},
        {QStringLiteral("Skip"), ButtonKind::secondary, false},
        {QStringLiteral("Replace"), ButtonKind::secondary, false},
        {QStringLiteral("Keep Both"), ButtonKind::primary, false},
    };
    // Copied: the dialog may be replaced while the question waits.
    const QuestionDialog dialog = m_questionDialog;
    QCoro::Task<int> asking = dialog(std::move(question));
    const int index = co_await asking;
    switch (index) {
    case 1:
        co_return ConflictChoice::skip;
    case 2:
        co_return ConflictChoice::replace;
    case 3:
        co_return ConflictChoice::keepBoth;
    default:
        co_return ConflictChoice::cancel;
    }
}

namespace {

// What a transfer does before its first change: the steps without a
// conflict, the conflicts, and the failure that stops it, if any.
struct TransferPlan {
    QList<FileOperations::Move> plan;
    QList<FileOperations::Move> conflicts;
    QList<QString> sources;
    QSet<QString> claimed; // targets given to earlier items
    std::optional<QString> failure;
    bool stopped = false;
};

// Plans a transfer of `urls` into `folder`. Reads the disk (identities,
// existence, free names), which waits as long as the destination's file
// system does: any thread.
TransferPlan planTransfer(const QList<QString>& urls, const QString& folder, TransferMode mode, const QSet<QString>& claimed)
{
    TransferPlan planned;
    planned.claimed = claimed;
    // The destination as the disk sees it: a folder reached through a link is
    // its own folder, and so is a folder below a source reached that way.
    const std::optional<FileSystem::ItemID> folderID = FileSystem::itemID(folder, true);
    const QList<FileSystem::ItemID> folderChain = FileSystem::folderChain(folder);

    // Targets given to earlier items: namesakes from different folders take numbered names.
    const auto planStep = [&planned](const QString& from, const QString& to) {
        planned.plan.append(FileOperations::Move{from, to});
        planned.claimed.insert(to);
    };
    for (const QString& url : urls) {
        const QString source = Paths::normalized(url);
        const QString parent = Paths::parent(source);
        planned.sources.append(source);
        const bool sameFolder = parent == folder || (folderID && FileSystem::itemID(parent, true) == folderID);
        if (sameFolder && source != folder) {
            if (mode == TransferMode::copy)
                planStep(source, FileOperations::uniqueURL(source, true, planned.claimed));
            continue;
        }
        const std::optional<FileSystem::ItemID> sourceID = FileSystem::itemID(source, false);
        const bool insideItself = source == folder || folder.startsWith(source + u'/') ||
                                  (sourceID && FileSystem::isFolder(source) && folderChain.contains(*sourceID));
        if (insideItself) {
            planned.failure = QStringLiteral("“") + NameText::singleLine(Paths::fileName(source)) + QStringLiteral("” can't be put inside itself.");
            planned.stopped = true;
            return planned;
        }
        const QString target = Paths::appending(folder, Paths::fileName(source));
        // A broken link holds its name too: it is a conflict, not a failed move.
        if (FileSystem::exists(target))
            planned.conflicts.append(FileOperations::Move{source, target});
        else
            planStep(source, FileOperations::uniqueURL(target, false, planned.claimed));
    }
    return planned;
}

// The first conflict target that is, or holds, one of the sources: replacing
// it would take the source with it. Any thread.
std::optional<QString> replacedHolder(const QList<QString>& sources, const QList<FileOperations::Move>& conflicts)
{
    QList<FileSystem::ItemID> holders;
    for (const QString& source : sources)
        holders += holdersOf(source);
    for (const FileOperations::Move& conflict : conflicts) {
        const auto targetID = FileSystem::itemID(conflict.to, false);
        if (targetID && holders.contains(*targetID))
            return conflict.to;
    }
    return std::nullopt;
}

} // namespace

QCoro::Task<QList<FileOperations::Move>> FileOperations::transfer(QList<QString> urls, QString destination, TransferMode mode,
                                                                 UndoManager* undo)
{
    QPointer<UndoManager> manager(undo);
    const QString folder = Paths::normalized(destination);
    // The step is announced before anything is planned: an Undo pressed at
    // once (or while the copies are made) waits for this transfer and undoes
    // it, never the step below it. A transfer that changes nothing withdraws it.
    UndoManager::Expected step = expect(undo, mode == TransferMode::copy ? QStringLiteral("Copy") : QStringLiteral("Move"));
    // The plan reads the destination, which may be a share that stops
    // answering: it waits on the pool, never on the main thread. Names that
    // operations still running give out count as taken.
    QFuture<TransferPlan> planning = onDisk([urls, folder, mode, claimed = OperationOrder::shared().claimedIn(folder)] {
        return planTransfer(urls, folder, mode, claimed);
    });
    TransferPlan planned = co_await planning;
    if (planned.stopped) {
        if (planned.failure)
            reportFailure(*planned.failure);
        co_return {};
    }
    QList<Move>& plan = planned.plan;
    const QList<Move>& conflicts = planned.conflicts;
    const QList<QString>& sources = planned.sources;
    QSet<QString>& claimed = planned.claimed;
    const auto planStep = [&plan, &claimed](const QString& from, const QString& to) {
        plan.append(Move{from, to});
        claimed.insert(to);
    };

    // The items the transfer replaces, from the Trash back to their places.
    QList<Move> replaced;
    // From the answer on, the transfer waits for the earlier operations on
    // its items and on the destination's names, and later ones wait for it.
    std::optional<OperationOrder::Turn> turn;
    const auto takeTurn = [&]() -> QCoro::Task<> {
        OperationOrder::Claim claim = movesClaim(plan + conflicts);
        QCoro::Task<OperationOrder::Turn> waiting = OperationOrder::shared().take(std::move(claim));
        turn.emplace(co_await waiting);
    };
    if (!conflicts.isEmpty()) {
        QCoro::Task<ConflictChoice> asking = askAboutConflicts(conflicts, folder);
        const ConflictChoice choice = co_await asking;
        if (choice != ConflictChoice::cancel) {
            QCoro::Task<> waiting = takeTurn();
            co_await waiting;
        }
        switch (choice) {
        case ConflictChoice::cancel:
            co_return {};
        case ConflictChoice::skip:
            break;
        case ConflictChoice::replace: {
            // Replacing an item that is, or holds, one of the sources would take the source with it.
            QFuture<std::optional<QString>> testing = onDisk([sources, conflicts] { return replacedHolder(sources, conflicts); });
            const std::optional<QString> holder = co_await testing;
            if (holder) {
                reportFailure(QStringLiteral("“") + NameText::singleLine(Paths::fileName(*holder)) +
                              QStringLiteral("” can't be replaced by itself or by an item inside it."));
                co_return {};
            }
            QList<QString> targets;
            for (const Move& conflict : std::as_const(conflicts)) {
                if (!targets.contains(conflict.to))
                    targets.append(conflict.to);
            }
            // The replaced items go to the Trash (logged as they go); the first
            // namesake takes the replaced item's name, later ones numbered names.
            QCoro::Task<Trashed> trashing = trashLogged(targets);
            const Trashed trashed = co_await trashing;
            if (trashed.error)
                report(*trashed.error);
            replaced = trashed.records;
            QFuture<QList<Move>> naming = onDisk([records = trashed.records, conflicts, claimed]() mutable {
                QList<Move> steps;
                for (const Move& conflict : std::as_const(conflicts)) {
                    const bool gone = std::any_of(records.cbegin(), records.cend(),
                                                  [&](const Move& record) { return record.to == conflict.to; });
                    if (!gone)
                        continue;
                    steps.append(Move{conflict.from, claimed.contains(conflict.to) ? uniqueURL(conflict.to, false, claimed)
                                                                                   : conflict.to});
                    claimed.insert(steps.last().to);
                }
                return steps;
            });
            const QList<Move> named = co_await naming;
            for (const Move& step : named)
                planStep(step.from, step.to);
            break;
        }
        case ConflictChoice::keepBoth: {
            QFuture<QList<Move>> naming = onDisk([conflicts, claimed = claimed + OperationOrder::shared().claimedIn(folder)]() mutable {
                QList<Move> steps;
                for (const Move& conflict : std::as_const(conflicts)) {
                    steps.append(Move{conflict.from, uniqueURL(conflict.to, false, claimed)});
                    claimed.insert(steps.last().to);
                }
                return steps;
            });
            const QList<Move> named = co_await naming;
            for (const Move& step : named)
                planStep(step.from, step.to);
            break;
        }
        }
    }
    if (plan.isEmpty())
        co_return {};
    if (!turn) {
        QCoro::Task<> waiting = takeTurn();
        co_await waiting;
    }
    // While copies are made, names may be made beside them again: the items
    // and the copies' names stay claimed.
    const auto holdItemsOnly = [&] {
        OperationOrder::Claim items = movesClaim(plan);
        items.namesIn.clear();
        turn->narrow(std::move(items));
    };

    // The replaced items go with the step that replaced them.
    const auto replacedFor = [&replaced](const QList<Move>& steps) {
        QList<Move> records;
        for (const Move& record : std::as_const(replaced)) {
            if (std::any_of(steps.cbegin(), steps.cend(), [&](const Move& step) { return step.to == record.to; }))
                records.append(record);
        }
        return records;
    };
    const auto stepsTo = [](const QList<Move>& steps, const QList<QString>& destinations) {
        QList<Move> made;
        for (const Move& step : steps) {
            if (destinations.contains(step.to))
                made.append(step);
        }
        return made;
    };

    QList<Move> result;
    if (mode == TransferMode::copy) {
        holdItemsOnly();
        QCoro::Task<QList<QString>> copying = copyJob(plan, QStringLiteral("Copy"), false, std::move(step), replacedFor(plan));
        const QList<QString> copied = co_await copying;
        result = stepsTo(plan, copied);
    } else {
        QList<Move> sameVolume;
        QList<Move> otherVolume;
        QFuture<QList<bool>> sorting = onDisk([plan, folder] {
            QList<bool> same;
            for (const Move& step : plan)
                same.append(isSameVolume(step.from, folder));
            return same;
        });
        const QList<bool> same = co_await sorting;
        for (qsizetype index = 0; index < plan.size(); ++index)
            (same[index] ? sameVolume : otherVolume).append(plan[index]);
        // The moves within the volume and the copies to another are a step
        // each, the copies' on top: the second is announced before the first lands.
        UndoManager::Expected across;
        if (sameVolume.isEmpty())
            across = std::move(step);
        else if (!otherVolume.isEmpty())
            across = expect(manager.data(), QStringLiteral("Move"));
        if (!sameVolume.isEmpty()) {
            QCoro::Task<QList<QString>> moving = moveNow(sameVolume, QStringLiteral("Move"), std::move(step), replacedFor(sameVolume));
            const QList<QString> moved = co_await moving;
            result = stepsTo(sameVolume, moved);
        }
        if (!otherVolume.isEmpty()) {
            holdItemsOnly();
            QCoro::Task<QList<QString>> moving =
                copyJob(otherVolume, QStringLiteral("Move"), true, std::move(across), replacedFor(otherVolume));
            const QList<QString> moved = co_await moving;
            result += stepsTo(otherVolume, moved);
        }
    }

    if (!result.isEmpty()) {
        QList<QString> landed;
        for (const Move& step : std::as_const(result))
            landed.append(step.to);
        const bool copying = mode == TransferMode::copy;
        const QString message = (copying ? QStringLiteral("Copied ") : QStringLiteral("Moved ")) + Toasts::describe(landed) +
                                QStringLiteral(" to “") + Paths::fileName(folder) + QStringLiteral("”");
        Toasts::shared().show(message, copying ? QStringLiteral("doc.on.doc") : QStringLiteral("arrow.right.doc.on.clipboard"),
                              manager.data(), copying ? QStringLiteral("Copy") : QStringLiteral("Move"));
    }
    co_return result;
}
