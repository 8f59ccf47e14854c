#pragma once

#include "platform/settings/Setting.h"
#include "services/git/GitBranch.h"
#include "services/git/GitCommit.h"
#include "services/git/GitStash.h"
#include "services/git/RepoStatus.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/CancelFlag.h"
#include "support/concurrency/TaskOwner.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <expected>
#include <functional>
#include <optional>

// The process-wide git service: which repository holds a folder, the last
// status read for each repository, staging single files, the busy label of
// each repository and the switch that hides git-ignored items. The instance
// lives on the main thread.
//
// Its static members run git and read what it prints; they keep no state and
// may be called from any thread (the awaited ones resume on the caller's
// thread). The implementation is split by concern: Git.cpp (the service),
// GitRunner.cpp (finding and running git, tidying its errors),
// GitReadOverrides.cpp (which of a repository's programs a read switches off),
// GitStatusReader.cpp (reading the porcelain status), GitDiff.cpp,
// GitWorkflows.cpp (the workflows that change a repository and the listings
// they go with) and GitDiscard.cpp.
//
// Workflows that change a repository are members of the instance, run on the
// main thread and answer an optional text: none for success, else a message
// ready to show. Each ends with a refresh of the repository's status, whatever
// its outcome. Reads are static, never refresh and turn a failed run into an
// empty result, except the status, a file's diff, the history and a commit's
// patch, which give git's reason.
class Git : public QObject {
    Q_OBJECT
public:
    // What one git run gave: its exit status (-1 when git did not start) and
    // everything it wrote to its standard output and error, in order.
    struct Result {
        int status = -1;
        QString output;
        bool operator==(const Result&) const = default;
    };

    // The service's declared settings; the service follows changes made
    // through them.
    struct Stored {
        Setting<bool> hideIgnored; // "hideIgnored" (off)
    };
    static Stored& stored();
    static QList<SettingBase*> settings();

    static Git& shared();

    // How a pull joins the remote's commits: fast-forward only, replaying the
    // local commits on top, or a merge commit.
    enum class PullMode { ffOnly, rebase, noRebase };
    // How a conflicted file is settled: my version, theirs, or as it stands.
    enum class Resolution { mine, theirs, resolved };

    // The field and record separators of the machine-readable listings.
    static constexpr QChar unit = QChar(0x1F);
    static constexpr QChar record = QChar(0x1E);

    // A discarded item and where the copy of its last version went.
    struct Kept {
        QString file; // the item's path in the working tree
        QString copy; // the copy's path: in the Trash, or in the backup folder
        bool operator==(const Kept&) const = default;
    };
    // What a discard did: a copy for each item that existed when its turn
    // came, and the first failure (processing stopped there).
    struct Discarded {
        QList<Kept> saved;
        std::optional<QString> error;
    };

    // Running git

    // The git executable's absolute path, looked up once per process; none
    // when no usable git was found.
    static const std::optional<QString>& executable();
    // Runs git in the repository `root` with the fixed prefix and environment
    // and the given arguments, off the calling thread. Never fails otherwise:
    // a missing git gives (-1, "git isn't installed").
    static QCoro::Task<Result> runCapturingErrors(QStringList arguments, QString root);
    // As `runCapturingErrors`, for a run that changes the repository or the
    // working tree or that the user started: git runs with the repository's
    // own filters, hooks and settings, as in the user's terminal.
    static QCoro::Task<Result> runForUser(QStringList arguments, QString root);
    // Why no run for the user may start in the repository at `root`
    // (`GitProcess::userRunRefusal`: git takes another folder for its working
    // tree); none when one may. Runs off the calling thread. Every run for the
    // user asks it first; an action that touches the working tree itself
    // (discarding an untracked item) asks it before.
    static QCoro::Task<std::optional<QString>> userRunRefusal(QString root);
    // git's output reduced to a short message fit for a notice; never empty.
    static QString tidy(const QString& output);
    // Why a read failed, in one line: the line git stopped on ("fatal:"),
    // else the first of `tidy`.
    static QString reason(const QString& output);

    // Repository status

    // Reads and parses the status of the repository at `root` off the calling
    // thread; when git failed, its reason in one line (`reason`), and an
    // empty one when `cancel` stopped it.
    static QCoro::Task<std::expected<RepoStatus, QString>> readStatus(QString root, CancelFlag cancel = CancelFlag());
    // The status of `git status --porcelain=v1 -z -b --ignored` output; the
    // operation is left absent.
    static RepoStatus parse(const QString& text, const QString& root);
    // "Rebasing", "Merging" or "Cherry-picking" while such an operation is in
    // progress in the repository at `root`.
    static std::optional<QString> operation(const QString& root);

    // Diffs

    // The unified diff of one status entry, made up for untracked entries;
    // possibly empty; when git failed, its reason in one line (an object
    // missing from a partial clone, say, which a read never fetches). Runs
    // off the calling thread. With `hunkLines`, git's diff ends after that
    // many lines inside hunks (for a viewer that shows no more). A raised
    // `cancel` stops git; the text is then empty.
    static QCoro::Task<std::expected<QString, QString>> diff(RepoStatus::File file, QString root, int hunkLines = 0,
                                                             CancelFlag cancel = CancelFlag());
    // The diff that adds every file of an untracked folder: at most
    // `untrackedFolderSections` files, hidden ones skipped.
    static QString untrackedFolderDiff(const QString& folder, const QString& path);

    // Files inside an untracked folder of this size and more show as binary;
    // a single untracked file of this size and more is not read.
    static constexpr qint64 untrackedTextLimit = 200'000;
    static constexpr int untrackedFolderSections = 40;

    // The service (main thread)

    // The innermost folder at or above `folder` (never "/") that holds an
    // entry ".git", as the roots cache knows it: the main thread never waits
    // on a folder's file system for it. A folder not looked up yet answers
    // none while its lookup runs on the file-system pool; the first ask
    // starts it, asks meanwhile start nothing, and `rootsChanged` tells when
    // the answer is in. Answers, misses included, are remembered for the life
    // of the process.
    std::optional<QString> root(const QString& folder);
    // Whether the cache holds the answer for `folder` (a root or a miss).
    bool knowsRoot(const QString& folder) const;
    // Calls `done` once the root of every folder is known: at once when the
    // cache holds them all, else when the last lookup answers (nothing when
    // `context` is gone by then). Starts the lookups that are missing.
    void whenRootsKnown(const QStringList& folders, QObject* context, std::function<void()> done);
    // The walk the cache is filled with, on the calling thread: never call
    // it on the main thread.
    static std::optional<QString> findRoot(const QString& folder);
    // The last status read for the repository holding `folder`; none outside
    // a repository, while its root is not known yet or before its first read
    // finished. Never starts a read.
    std::optional<RepoStatus> status(const QString& folder);
    // Re-reads the status of the repository holding `folder` in the
    // background and publishes it when it changed. A newer refresh of the
    // same repository supersedes a running one: its read starts when the
    // running one ends, and only it publishes. `statusRead` follows the end
    // of the last read, whatever it gave. Raising `cancel` stops this read
    // (nothing is published) unless another refresh asked for one meanwhile.
    // While the folder's root is being looked up, the refresh waits for it.
    void refresh(const QString& folder, CancelFlag cancel = CancelFlag());
    // Whether a status read of the repository root `root` is running.
    bool isReading(const QString& root) const;
    // Why the latest status read of the repository root `root` failed, in
    // git's words (`readStatus`); none when it succeeded or none has ended.
    // The last good status stays in `repos` meanwhile.
    std::optional<QString> statusFailure(const QString& root) const;
    // Stages (`stage`) or unstages one entry, then refreshes the repository.
    QCoro::Task<> setStaged(bool stage, RepoStatus::File file, QString root);

    // Remotes

    // Fetches every remote, pruning branches gone there.
    QCoro::Task<std::optional<QString>> fetch(QString root);
    // Pulls the current branch in `mode`.
    QCoro::Task<std::optional<QString>> pull(PullMode mode, QString root);
    // Pushes the current branch of `status.root`; without an upstream, sets
    // one on "origin" (else the first remote).
    QCoro::Task<std::optional<QString>> push(RepoStatus status);
    // The names of the repository's remotes, in git's order.
    static QCoro::Task<QStringList> remotes(QString root);

    // Branches

    // Makes the branch `name` at the current commit and switches to it.
    // `name` must have passed `isValidBranchName`.
    QCoro::Task<std::optional<QString>> createBranch(QString name, QString root);
    QCoro::Task<std::optional<QString>> switchBranch(QString name, QString root);
    // The local branches, the one with the latest commit first.
    static QCoro::Task<QList<GitBranch>> branches(QString root);
    static QList<GitBranch> parseBranches(const QString& text);
    // Whether git could take `name` as a new branch's name; names that come
    // from outside are refused when they could read as an option.
    static bool isValidBranchName(const QString& name);

    // Stashes

    // Puts every change aside, untracked files included, under `message`
    // (git names the stash itself without one).
    QCoro::Task<std::optional<QString>> stash(std::optional<QString> message, QString root);
    // Applies the stash `ref`; with `pop`, removes it once applied.
    QCoro::Task<std::optional<QString>> applyStash(QString ref, bool pop, QString root);
    QCoro::Task<std::optional<QString>> dropStash(QString ref, QString root);
    // The stashes, newest first.
    static QCoro::Task<QList<GitStash>> stashes(QString root);
    static QList<GitStash> parseStashes(const QString& text);

    // Discarding

    // Brings each file back to the last commit (a newly added file only
    // leaves the index; an untracked item is removed), first keeping a copy
    // of what is on disk: in the Trash, or with `backups` in that folder.
    // Stops at the first failure; `saved` lists the copies kept until then.
    QCoro::Task<Discarded> discard(QList<RepoStatus::File> files, QString root,
                                   std::optional<QString> backups = std::nullopt);
    // The name of the copy of a discarded item: "notes (discarded).md".
    static QString discardedName(const QString& name);
    // Moves each kept copy back to its item's place (what stands there now
    // goes to the Trash), skipping copies that are gone, then refreshes
    // `root`. Failures are skipped silently. Main thread.
    void putBack(const QList<Kept>& saved, const QString& root);

    // Conflicts and operations

    // Settles one conflicted file.
    QCoro::Task<std::optional<QString>> resolve(RepoStatus::File file, Resolution resolution, QString root);
    // Abandons or carries on the operation in progress in `status.root`;
    // without one, runs nothing and succeeds. Carried on to its end, it
    // makes its commit (`committed`).
    QCoro::Task<std::optional<QString>> abortOperation(RepoStatus status);
    QCoro::Task<std::optional<QString>> continueOperation(RepoStatus status);
    // "merge", "rebase" or "cherry-pick" for the operation labels of `RepoStatus`.
    static std::optional<QString> operationCommand(const std::optional<QString>& operation);

    // History and commits

    // At most `limit` commits, newest first: of the whole repository, or of
    // one path (relative to the root) across renames. Short ids take the
    // length git abbreviates the repository's HEAD to (asked once per root).
    // A branch without commits gives an empty list; any other failure, git's
    // reason in one line. A raised `cancel` stops git; the list is then empty.
    static QCoro::Task<std::expected<QList<GitCommit>, QString>> log(QString root, std::optional<QString> path,
                                                                     int limit, CancelFlag cancel = CancelFlag());
    // Reads `git log -z --format=%H<unit>%an<unit>%ct<unit>%s`; each short id is
    // the first `abbreviation` characters of the id.
    static QList<GitCommit> parseLog(const QString& text, int abbreviation = minimumAbbreviation);
    // The fewest characters git abbreviates a commit id to.
    static constexpr int minimumAbbreviation = 7;
    // The patch of one commit (of one path with `path`); git's reason in one
    // line when it failed; empty when `cancel` was raised. With `hunkLines`,
    // it ends after that many lines inside hunks.
    static QCoro::Task<std::expected<QString, QString>> show(QString hash, QString root,
                                                             std::optional<QString> path = std::nullopt,
                                                             int hunkLines = 0, CancelFlag cancel = CancelFlag());
    // Commits what is staged with `message`; with `amend`, replaces the last
    // commit. Success is told through `committed`.
    QCoro::Task<std::optional<QString>> commit(QString message, bool amend, QString root);
    // The last commit's whole message, trimmed; none without commits.
    static QCoro::Task<std::optional<QString>> lastCommitMessage(QString root);

    // The last status of each repository root ever refreshed.
    const QHash<QString, RepoStatus>& repos() const { return m_repos; }
    // The label of the git action running in each repository root.
    const QHash<QString, QString>& busy() const { return m_busy; }
    void setBusy(const QHash<QString, QString>& busy);

    bool hidesIgnored() const { return m_hidesIgnored; }
    // Stores the switch under "hideIgnored" on every call; notifies only on change.
    void setHidesIgnored(bool hides);

signals:
    // The root of `folder`, or that it has none, entered the cache: what
    // `root` and `status` answer for it may differ now.
    void rootsChanged(const QString& folder);
    // The status of `root` in `repos` was added or replaced by a different
    // one, or its latest read failed where the one before did not (or the
    // other way round, or for another reason).
    void reposChanged(const QString& root);
    // ... and its ignored paths differ from those stored before.
    void ignoredChanged(const QString& root);
    // A status read of `root` ended (after its publishing) with no other read
    // of it asked for meanwhile.
    void statusRead(const QString& root);
    void busyChanged();
    void hidesIgnoredChanged();
    // A commit of `root` succeeded: `commit`'s, or the one that ends a merge,
    // rebase or cherry-pick carried on with `continueOperation`.
    void committed(const QString& root);

private:
    Git();
    // Takes a new value of the switch, notifying when it differs.
    void adoptHidesIgnored(bool hides);
    // Reads a status header line (after "## ") into the branch and its counts.
    static void parseBranch(QStringView line, RepoStatus& status);
    QCoro::Task<> performRefresh(QString root, Async::Generation::Token token, CancelFlag cancel);
    // The run every changing workflow ends with: git for the user, then a
    // refresh of `root` whatever the outcome; none, or git's tidied text.
    QCoro::Task<std::optional<QString>> run(QStringList arguments, QString root);
    // Stores `status` as the one of `root` unless it is the stored one; true when it was not.
    bool publish(const QString& root, RepoStatus status);

    QHash<QString, RepoStatus> m_repos;
    QHash<QString, QString> m_failures; // roots whose latest read failed, with git's reason
    QHash<QString, QString> m_busy;
    bool m_hidesIgnored = false;
    // Starts the lookup of `folder`'s root unless it is known or running.
    void findRootInBackground(const QString& folder);
    // Takes the answer of a lookup into the cache and serves those waiting for it.
    void adoptRoot(const QString& folder, const std::optional<QString>& found);

    // Whoever waits for the roots of some folders.
    struct RootWaiter {
        QSet<QString> pending;
        QPointer<QObject> context;
        std::function<void()> done;
    };

    QHash<QString, std::optional<QString>> m_roots; // the roots cache: found roots and remembered misses
    QSet<QString> m_findingRoots;                   // folders whose lookup runs
    QHash<QString, CancelFlag> m_refreshesAwaitingRoot;
    QList<RootWaiter> m_rootWaiters;
    Async::Generations<QString> m_refreshes; // only the newest refresh of a root publishes
    QHash<QString, bool> m_reading;          // roots with a read running: whether another is asked for
    TaskOwner m_reads;                       // the status reads started, kept until they end
};
