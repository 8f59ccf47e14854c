#include "services/fileops/FileOperations.h"

#include "platform/files/FileSystem.h"
#include "services/toasts/Toasts.h"
#include "support/NameText.h"
#include "support/Paths.h"
#include "support/UndoManager.h"

#include <QCoroFuture>
#include <QPointer>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How a new item's making went on the pool: where it is, or the failure.
using Made = std::expected<QString, Error>;

// What a rename of one item found: the name taken by another item, or the move's answer.
struct RenameAnswer {
    bool taken = false;
    std::optional<Error> error;
};

// The typed name with the white space and line breaks at its ends trimmed,
// except for those the item's own name has there, next to the rest of the
// name: the rename field shows those as marks, so the user kept them.
QString trimmedName(const QString& typed, const QString& current)
{
    const auto leading = [](const QString& text) {
        qsizetype count = 0;
        while (count < text.size() && text[count].isSpace())
            ++count;
        return count;
    };
    const auto trailing = [](const QString& text) {
        qsizetype count = 0;
        while (count < text.size() && text[text.size() - 1 - count].isSpace())
            ++count;
        return count;
    };
    const qsizetype lead = leading(typed);
    if (lead == typed.size())
        return {};
    const qsizetype trail = trailing(typed);
    const qsizetype ownLead = leading(current);
    const qsizetype ownTrail = current.size() == ownLead ? 0 : trailing(current);
    qsizetype keptLead = 0;
    while (keptLead < lead && keptLead < ownLead && typed[lead - 1 - keptLead] == current[ownLead - 1 - keptLead])
        ++keptLead;
    qsizetype keptTrail = 0;
    while (keptTrail < trail && keptTrail < ownTrail
           && typed[typed.size() - trail + keptTrail] == current[current.size() - ownTrail + keptTrail])
        ++keptTrail;
    return typed.sliced(lead - keptLead, typed.size() - trail + keptTrail - (lead - keptLead));
}

} // namespace

QCoro::Task<std::optional<QString>> FileOperations::newFolder(QString folder, UndoManager* undo)
{
    const QString place = Paths::normalized(folder);
    const QString actionName = QStringLiteral("New Folder");
    UndoManager::Expected step = expect(undo, actionName);
    QCoro::Task<OperationOrder::Turn> waiting = OperationOrder::shared().take({.items = {}, .namesIn = {place}});
    const OperationOrder::Turn turn = co_await waiting;
    QFuture<Made> making = onDisk([place, claimed = OperationOrder::shared().claimedIn(place)]() -> Made {
        const QString url = uniqueURL(Paths::appending(place, QStringLiteral("untitled folder")), false, claimed);
        if (::mkdir(Paths::encoded(url).constData(), 0777) != 0)
            return std::unexpected(FileSystem::posixError(errno));
        return url;
    });
    const Made made = co_await making;
    if (!made) {
        report(made.error());
        co_return std::nullopt;
    }
    UndoManager* const manager = step.manager();
    step.land([=, this] { registerCreated({*made}, actionName, manager); });
    co_return *made;
}

QCoro::Task<std::optional<QString>> FileOperations::newFile(QString folder, QString named, UndoManager* undo)
{
    const QString place = Paths::normalized(folder);
    const QString actionName = QStringLiteral("New File");
    UndoManager::Expected step = expect(undo, actionName);
    QCoro::Task<OperationOrder::Turn> waiting = OperationOrder::shared().take({.items = {}, .namesIn = {place}});
    const OperationOrder::Turn turn = co_await waiting;
    QFuture<Made> making = onDisk([place, named, claimed = OperationOrder::shared().claimedIn(place)]() -> Made {
        const QString url = uniqueURL(Paths::appending(place, named), false, claimed);
        // Created exclusively: an item that appeared meanwhile is never truncated.
        const int fd = ::open(Paths::encoded(url).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            return std::unexpected(FileSystem::posixError(errno));
        ::close(fd);
        return url;
    });
    const Made made = co_await making;
    if (!made) {
        reportFailure(QStringLiteral("Couldn't create a file in “") + NameText::singleLine(Paths::fileName(place)) + QStringLiteral("”."));
        co_return std::nullopt;
    }
    UndoManager* const manager = step.manager();
    step.land([=, this] { registerCreated({*made}, actionName, manager); });
    co_return *made;
}

QCoro::Task<std::optional<QString>> FileOperations::rename(QString url, QString to, UndoManager* undo)
{
    const QString item = Paths::normalized(url);
    const QString name = trimmedName(to, Paths::fileName(item));
    if (name.isEmpty() || name == Paths::fileName(item))
        co_return std::nullopt;
    if (name.contains(u'/')) {
        reportFailure(QStringLiteral("A name can't contain “/”."));
        co_return std::nullopt;
    }
    const QString actionName = QStringLiteral("Rename");
    const Move move{item, Paths::appending(Paths::parent(item), name)};
    UndoManager::Expected step = expect(undo, actionName);
    QCoro::Task<OperationOrder::Turn> waiting = OperationOrder::shared().take(movesClaim({move}));
    const OperationOrder::Turn turn = co_await waiting;
    QFuture<RenameAnswer> renaming = onDisk([move] {
        // Names differ by case here: only the item itself (a volume that
        // ignores case) may already answer to the new name.
        if (FileSystem::exists(move.to) && FileSystem::itemID(move.to, false) != FileSystem::itemID(move.from, false))
            return RenameAnswer{true, std::nullopt};
        return RenameAnswer{false, runMoves({move}).error};
    });
    const RenameAnswer answer = co_await renaming;
    if (answer.taken) {
        reportFailure(QStringLiteral("“") + NameText::singleLine(name) + QStringLiteral("” already exists in this folder."));
        co_return std::nullopt;
    }
    if (answer.error) {
        report(*answer.error);
        co_return std::nullopt;
    }
    UndoManager* const manager = step.manager();
    step.land([=, this] { registerInverse(manager, actionName, {move}, {}, {}); });
    updateLinks({move}, manager);
    co_return move.to;
}

QCoro::Task<QList<QString>> FileOperations::duplicate(QList<QString> urls, UndoManager* undo)
{
    QPointer<UndoManager> manager(undo);
    // Announced at once: an Undo pressed while the copies are made waits for them.
    UndoManager::Expected step = expect(undo, QStringLiteral("Duplicate"));
    QList<QString> items;
    OperationOrder::Claim claim;
    for (const QString& url : std::as_const(urls)) {
        items.append(Paths::normalized(url));
        if (!claim.namesIn.contains(Paths::parent(items.last())))
            claim.namesIn.append(Paths::parent(items.last()));
    }
    claim.items = items;
    QCoro::Task<OperationOrder::Turn> waiting = OperationOrder::shared().take(claim);
    OperationOrder::Turn turn = co_await waiting;
    QSet<QString> claimed;
    for (const QString& folder : std::as_const(claim.namesIn))
        claimed += OperationOrder::shared().claimedIn(folder);
    // Every name is chosen before the first copy starts.
    QFuture<QList<Move>> naming = onDisk([items, claimed]() mutable {
        QList<Move> moves;
        for (const QString& item : std::as_const(items)) {
            moves.append(Move{item, uniqueURL(item, true, claimed)});
            claimed.insert(moves.last().to);
        }
        return moves;
    });
    const QList<Move> moves = co_await naming;
    // While the copies are made, names may be made beside them again: the
    // copies' own names stay claimed.
    turn.narrow({.items = items + destinationsOf(moves), .namesIn = {}});
    QCoro::Task<QList<QString>> copying = copyJob(moves, QStringLiteral("Duplicate"), false, std::move(step), {});
    const QList<QString> copies = co_await copying;
    if (!copies.isEmpty())
        Toasts::shared().show(QStringLiteral("Duplicated ") + Toasts::describe(urls), QStringLiteral("plus.square.on.square"),
                              manager.data(), QStringLiteral("Duplicate"));
    co_return copies;
}
