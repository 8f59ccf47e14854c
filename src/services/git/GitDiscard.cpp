// Discarding changes: a copy of each item's current version is kept (in the
// Trash, or in a backup folder) before git brings the item back to the last
// commit; the copies can be put back in place.
#include "services/git/Git.h"

#include "platform/files/FileSystem.h"
#include "services/fileops/KeptCopies.h"
#include "support/NameText.h"
#include "support/Paths.h"
#include "support/concurrency/ThreadPools.h"

#include <QCoroFuture>
#include <QtConcurrent>

namespace {

QString discardQuoted(const QString& path)
{
    return QStringLiteral("“") + NameText::singleLine(Paths::fileName(path)) + QStringLiteral("”");
}

// What stood at an item's place before its discard, and the copy kept of it
// (none when it could not be made).
struct KeptItem {
    bool existed = false;
    std::optional<QString> copy;
};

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
    // Nothing is kept or removed where git's working tree is another folder:
    // git would restore that folder's files, and the untracked items it
    // lists are that folder's too.
    QCoro::Task<std::optional<QString>> checking = userRunRefusal(root);
    if (std::optional<QString> refusal = co_await checking) {
        result.error = std::move(refusal);
        co_return result;
    }
    for (const RepoStatus::File& file : std::as_const(files)) {
        const QString path = Paths::normalized(Paths::appending(root, file.path));
        if (path == root || !Paths::isWithin(path, root)) {
            result.error = QStringLiteral("Couldn’t keep a copy of ") + discardQuoted(path)
                + QStringLiteral(", so it wasn’t discarded.");
            co_return result;
        }
        // Whether an item stands there, and a copy of it, in one call on the
        // pool: a repository on a share that stops answering holds that
        // call, never the window. A broken symbolic link is an item too: its
        // copy is kept like any other.
        QFuture<KeptItem> keeping = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared), [path, backups] {
            if (!FileSystem::exists(path))
                return KeptItem{};
            return KeptItem{true, KeptCopies::keep(path, discardedName(Paths::fileName(path)), backups)};
        });
        const KeptItem kept = co_await keeping;
        if (kept.existed) {
            if (!kept.copy) {
                result.error = QStringLiteral("Couldn’t keep a copy of ") + discardQuoted(path)
                    + QStringLiteral(", so it wasn’t discarded.");
                co_return result;
            }
            result.saved.append(Kept{path, *kept.copy});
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
    for (const Kept& kept : saved)
        (void)KeptCopies::putBack(kept.copy, kept.file);
    refresh(root);
}
