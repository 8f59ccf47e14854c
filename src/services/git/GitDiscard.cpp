// Discarding changes: a copy of each item's current version is kept (in the
// Trash, or in a backup folder) before git brings the item back to the last
// commit; the copies can be put back in place.
#include "services/git/Git.h"

#include "platform/AppPaths.h"
#include "platform/FileSystem.h"
#include "platform/PrivateFolder.h"
#include "platform/Trash.h"
#include "services/fileops/CopyEngine.h"
#include "services/fileops/FileOperations.h"
#include "support/Paths.h"
#include "support/ThreadPools.h"

#include <QCoroFuture>
#include <QUuid>
#include <QtConcurrent>

#include <cerrno>

namespace {

// Copies `from` to `to` (which must be free) with its whole contents.
bool copyDiscardItem(const QString& from, const QString& to)
{
    CopyProgress progress;
    return CopyEngine::copy(from, to, CopyEngine::size(from), progress).has_value();
}

// Moves `from` to the free path `to`, copying across volumes.
bool moveDiscardItem(const QString& from, const QString& to)
{
    const auto renamed = FileSystem::rename(from, to);
    if (renamed)
        return true;
    if (renamed.error().code != EXDEV || !copyDiscardItem(from, to))
        return false;
    (void)FileSystem::removeItem(from);
    return true;
}

// Keeps a copy of the item at `item` and answers where it went; none when it
// could not be copied, trashed or moved. The copy is made in a folder of its
// own that only the user can enter, beside the program's data and so on the
// volume of the user's Trash (not in the shared temporary folder); that
// folder is removed however this ends. Blocking; any thread.
std::optional<QString> keepDiscardCopy(const QString& item, const std::optional<QString>& backups)
{
    const QString name = Git::discardedName(Paths::fileName(item));
    const QString base = AppPaths::dataDirectory();
    if (!FileSystem::makeFolders(base))
        return std::nullopt;
    const QString folder = Paths::appending(
        base, QStringLiteral("tollin-discard-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    if (!PrivateFolder::prepare(folder))
        return std::nullopt;
    struct Cleanup {
        QString folder;
        ~Cleanup() { PrivateFolder::clear(folder); }
    } cleanup{folder};

    const QString copy = Paths::appending(folder, name);
    if (!copyDiscardItem(item, copy))
        return std::nullopt;
    if (!backups) {
        const auto trashed = Trash::trashItem(copy);
        if (!trashed)
            return std::nullopt;
        return *trashed;
    }
    const QString destination = FileOperations::uniqueURL(Paths::appending(Paths::normalized(*backups), name), false);
    if (!moveDiscardItem(copy, destination))
        return std::nullopt;
    return destination;
}

QString discardQuoted(const QString& path)
{
    return QStringLiteral("“") + Paths::fileName(path) + QStringLiteral("”");
}

} // namespace

QString Git::discardedName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0 || dot == name.size() - 1)
        return name + QStringLiteral(" (discarded)");
    return name.left(dot) + QStringLiteral(" (discarded)") + name.mid(dot);
}

QCoro::Task<Git::Discarded> Git::discard(QList<RepoStatus::File> files, QString root, std::optional<QString> backups)
{
    Discarded result;
    for (const RepoStatus::File& file : std::as_const(files)) {
        const QString path = Paths::normalized(Paths::appending(root, file.path));
        if (path == root || !Paths::isWithin(path, root)) {
            result.error = QStringLiteral("Couldn’t keep a copy of ") + discardQuoted(path)
                + QStringLiteral(", so it wasn’t discarded.");
            co_return result;
        }
        // A broken symbolic link is an item too: its copy is kept like any other.
        if (FileSystem::exists(path)) {
            QFuture<std::optional<QString>> keeping = QtConcurrent::run(
                &ThreadPools::pool(ThreadPools::Pool::shared), [path, backups] { return keepDiscardCopy(path, backups); });
            const std::optional<QString> copy = co_await keeping;
            if (!copy) {
                result.error = QStringLiteral("Couldn’t keep a copy of ") + discardQuoted(path)
                    + QStringLiteral(", so it wasn’t discarded.");
                co_return result;
            }
            result.saved.append(Kept{path, *copy});
        }

        std::optional<QString> failure;
        switch (file.change) {
        case RepoStatus::Change::untracked: {
            QFuture<bool> removing = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared),
                                                       [path] { return FileSystem::removeItem(path).has_value(); });
            if (!co_await removing) {
                result.error = QStringLiteral("Couldn’t remove ") + discardQuoted(path) + u'.';
                co_return result;
            }
            break;
        }
        case RepoStatus::Change::added: {
            QCoro::Task<std::optional<QString>> unstaging = run(
                {QStringLiteral("rm"), QStringLiteral("--cached"), QStringLiteral("--force"), QStringLiteral("--quiet"),
                 QStringLiteral("--"), file.path},
                root);
            failure = co_await unstaging;
            break;
        }
        case RepoStatus::Change::modified:
        case RepoStatus::Change::deleted:
        case RepoStatus::Change::renamed:
        case RepoStatus::Change::conflicted: {
            QCoro::Task<std::optional<QString>> restoring =
                run({QStringLiteral("restore"), QStringLiteral("--source=HEAD"), QStringLiteral("--staged"),
                     QStringLiteral("--worktree"), QStringLiteral("--"), file.path},
                    root);
            failure = co_await restoring;
            break;
        }
        }
        if (failure) {
            result.error = failure;
            co_return result;
        }
    }
    refresh(root);
    co_return result;
}

void Git::putBack(const QList<Kept>& saved, const QString& root)
{
    for (const Kept& kept : saved) {
        if (!FileSystem::exists(kept.copy))
            continue; // the Trash was emptied, or the copy moved away
        (void)FileSystem::makeFolders(Paths::parent(kept.file));
        // What stands there now (the committed version) goes to the Trash, never away.
        if (FileSystem::exists(kept.file) && !Trash::trashItem(kept.file))
            continue;
        const bool fromTrash = Trash::trashHolding(kept.copy).has_value();
        if (moveDiscardItem(kept.copy, kept.file) && fromTrash)
            Trash::removeInfo(kept.copy);
    }
    refresh(root);
}
