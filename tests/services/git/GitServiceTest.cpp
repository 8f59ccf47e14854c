#include "services/git/Git.h"

#include "platform/files/MainThreadCalls.h"
#include "platform/settings/UserDefaults.h"

#include "EventLoop.h"
#include "GitTestRepo.h"
#include "HeldPool.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using Change = RepoStatus::Change;

// The service is one per process; every test works in repositories of its own.
Git& gitService()
{
    return Git::shared();
}

bool statusHolds(const QString& folder, const std::function<bool(const RepoStatus&)>& holds)
{
    return waitUntil(
        [&] {
            const std::optional<RepoStatus> status = gitService().status(folder);
            return status && holds(*status);
        },
        20000);
}

// Waits until no read of the repository at `root` runs, then for what it delivered.
void settle(const QString& root)
{
    ASSERT_TRUE(waitUntil([&] { return !gitService().isReading(root); }, 20000));
    drainEvents(50);
}

// The root of `folder` once the cache has it (its lookup runs in the background).
std::optional<QString> knownRoot(const QString& folder)
{
    gitService().root(folder);
    EXPECT_TRUE(waitUntil([&] { return gitService().knowsRoot(folder); }, 20000)) << folder.toStdString();
    return gitService().root(folder);
}

// Refreshes and waits until the running reads are done.
void refreshAndSettle(const QString& folder)
{
    gitService().refresh(folder);
    settle(knownRoot(folder).value_or(folder));
}

TEST(GitServiceTest, RootIsTheInnermostFolderHoldingGit)
{
    GitTestRepo repo;
    repo.write(QStringLiteral("lib/a.txt"), "a\n");
    repo.commitAll();
    QDir().mkpath(repo.path(QStringLiteral("deep/er")));
    EXPECT_EQ(knownRoot(repo.path(QStringLiteral("deep/er"))), repo.root());
    EXPECT_EQ(knownRoot(repo.root()), repo.root());

    // A submodule's ".git" is a file; the submodule is its own repository.
    GitTestRepo library;
    library.write(QStringLiteral("lib.txt"), "lib\n");
    library.commitAll();
    repo.git({QStringLiteral("submodule"), QStringLiteral("add"), QStringLiteral("-q"), library.root(),
              QStringLiteral("sub")});
    QDir().mkpath(repo.path(QStringLiteral("sub/inner")));
    EXPECT_TRUE(QFileInfo(repo.path(QStringLiteral("sub/.git"))).isFile());
    EXPECT_EQ(knownRoot(repo.path(QStringLiteral("sub/inner"))), repo.path(QStringLiteral("sub")));

    // "/" is never a root.
    EXPECT_EQ(knownRoot(QStringLiteral("/")), std::nullopt);
}

TEST(GitServiceTest, AMissIsRemembered)
{
    GitTestRepo later(false);
    later.write(QStringLiteral("a.txt"), "a\n");
    EXPECT_EQ(knownRoot(later.root()), std::nullopt);
    gitService().refresh(later.root());
    EXPECT_EQ(gitService().status(later.root()), std::nullopt);

    later.git({QStringLiteral("init"), QStringLiteral("-q")});
    refreshAndSettle(later.root());
    EXPECT_EQ(gitService().root(later.root()), std::nullopt);
    EXPECT_EQ(gitService().status(later.root()), std::nullopt);
    EXPECT_FALSE(gitService().repos().contains(later.root()));
}

TEST(GitServiceTest, RootsAreLookedUpOnThePoolOnceAndAnnounced)
{
    GitTestRepo repo;
    repo.write(QStringLiteral("a.txt"), "a\n");
    repo.commitAll();
    const QString folder = repo.path(QStringLiteral("src/deep"));
    QDir().mkpath(folder);
    QSignalSpy found(&gitService(), &Git::rootsChanged);
    MainThreadCalls::startRecording();
    {
        // The lookup waits in the pool: the asks answer from the cache alone,
        // and a refresh waits for the root.
        HeldPool held(ThreadPools::Pool::fileSystemWaits);
        for (int ask = 0; ask < 3; ++ask) {
            EXPECT_EQ(gitService().root(folder), std::nullopt);
            EXPECT_EQ(gitService().status(folder), std::nullopt);
        }
        EXPECT_FALSE(gitService().knowsRoot(folder));
        gitService().refresh(folder);
        EXPECT_FALSE(gitService().isReading(repo.root()));
    }
    ASSERT_TRUE(waitUntil([&] { return found.count() > 0; }));
    EXPECT_EQ(found.at(0).at(0).toString(), folder);
    EXPECT_EQ(gitService().root(folder), repo.root());
    // The refresh asked for meanwhile runs once the root is known.
    ASSERT_TRUE(statusHolds(folder, [](const RepoStatus& status) { return status.branch == QLatin1String("main"); }));
    settle(repo.root());
    EXPECT_EQ(found.count(), 1) << "one lookup for all the asks";

    // A waiter is served at once from the cache, or when the last lookup answers.
    const QString outside = repo.outside(QStringLiteral("plain"));
    QDir().mkpath(outside);
    int served = 0;
    gitService().whenRootsKnown({folder}, &gitService(), [&] { ++served; });
    EXPECT_EQ(served, 1);
    gitService().whenRootsKnown({folder, outside, repo.root()}, &gitService(), [&] { ++served; });
    EXPECT_EQ(served, 1);
    ASSERT_TRUE(waitUntil([&] { return served == 2; }));
    EXPECT_EQ(gitService().root(outside), std::nullopt);
    EXPECT_TRUE(gitService().knowsRoot(outside));
    EXPECT_EQ(gitService().root(repo.root()), repo.root());
    // None of it looked at the folders from the main thread.
    EXPECT_EQ(MainThreadCalls::recorded(), QStringList{});
    MainThreadCalls::stopRecording();
}

TEST(GitServiceTest, RefreshPublishesOnlyChanges)
{
    GitTestRepo repo;
    repo.write(QStringLiteral("a.txt"), "a\n");
    repo.commitAll();
    const QString folder = repo.path(QStringLiteral("sub"));
    QDir().mkpath(folder);
    QSignalSpy changed(&gitService(), &Git::reposChanged);
    QSignalSpy ignoredChanged(&gitService(), &Git::ignoredChanged);

    EXPECT_EQ(gitService().status(folder), std::nullopt); // nothing before the first read
    gitService().refresh(folder);
    ASSERT_TRUE(statusHolds(folder, [](const RepoStatus& status) { return status.branch == QLatin1String("main"); }));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), repo.root());
    EXPECT_EQ(ignoredChanged.count(), 0);

    // The same status again: stored silently.
    refreshAndSettle(repo.root());
    EXPECT_EQ(changed.count(), 1);
    ASSERT_TRUE(gitService().status(folder));
    EXPECT_TRUE(gitService().status(folder)->files.isEmpty());

    // Two refreshes in a row: only the second publishes.
    repo.write(QStringLiteral("b.txt"), "b\n");
    gitService().refresh(folder);
    repo.write(QStringLiteral("c.txt"), "c\n");
    gitService().refresh(repo.root());
    ASSERT_TRUE(statusHolds(folder, [](const RepoStatus& status) { return status.files.size() == 2; }));
    settle(repo.root());
    EXPECT_EQ(changed.count(), 2);

    // Ignored paths that change are announced as such.
    repo.write(QStringLiteral(".gitignore"), "c.txt\n");
    gitService().refresh(folder);
    ASSERT_TRUE(statusHolds(folder, [&](const RepoStatus& status) { return !status.ignored.isEmpty(); }));
    EXPECT_EQ(ignoredChanged.count(), 1);
    EXPECT_EQ(ignoredChanged.at(0).at(0).toString(), repo.root());
    repo.write(QStringLiteral("d.txt"), "d\n");
    gitService().refresh(folder);
    ASSERT_TRUE(statusHolds(folder, [&](const RepoStatus& status) {
        return status.changedPaths.contains(repo.path(QStringLiteral("d.txt")));
    }));
    EXPECT_EQ(ignoredChanged.count(), 1);

    // A repository that is gone keeps its last status; a failed read changes nothing.
    const RepoStatus last = *gitService().status(folder);
    QDir(repo.path(QStringLiteral(".git"))).removeRecursively();
    refreshAndSettle(folder);
    EXPECT_EQ(gitService().status(folder), last);
}

TEST(GitServiceTest, RefreshesAskedForWhileOneRunsWaitForIt)
{
    GitTestRepo repo;
    repo.write(QStringLiteral("a.txt"), "a\n");
    repo.commitAll();
    ASSERT_EQ(knownRoot(repo.root()), repo.root());
    QSignalSpy changed(&gitService(), &Git::reposChanged);
    // Git's runs wait until the refreshes below are asked for, however fast
    // the first read would otherwise end.
    HeldPool held(ThreadPools::Pool::gitRuns);
    gitService().refresh(repo.root());
    EXPECT_TRUE(gitService().isReading(repo.root()));
    // Asked for over and over while git reads: one more read follows, and only it publishes.
    repo.write(QStringLiteral("b.txt"), "b\n");
    for (int i = 0; i < 20; ++i)
        gitService().refresh(repo.root());
    held.release();
    ASSERT_TRUE(statusHolds(repo.root(), [](const RepoStatus& status) { return status.files.size() == 1; }));
    settle(repo.root());
    EXPECT_FALSE(gitService().isReading(repo.root()));
    EXPECT_EQ(changed.count(), 1);
}

TEST(GitServiceTest, StagingAndUnstaging)
{
    GitTestRepo repo;
    repo.write(QStringLiteral("old.txt"), "old\n");
    repo.commitAll();
    repo.git({QStringLiteral("mv"), QStringLiteral("old.txt"), QStringLiteral("new.txt")});
    repo.write(QStringLiteral("build/a.o"), "a");
    repo.write(QStringLiteral("build/deep/b.o"), "b");
    const QString root = repo.root();
    const auto fileIn = [](const RepoStatus& status, const QString& path) -> std::optional<RepoStatus::File> {
        for (const RepoStatus::File& file : status.files) {
            if (file.path == path)
                return file;
        }
        return std::nullopt;
    };

    // Staging an untracked folder adds all of it.
    QCoro::waitFor(gitService().setStaged(true, {QStringLiteral("build/"), Change::untracked, false, true}, root));
    ASSERT_TRUE(statusHolds(root, [&](const RepoStatus& status) {
        return fileIn(status, QStringLiteral("build/deep/b.o")).has_value();
    }));
    const RepoStatus staged = *gitService().status(root);
    EXPECT_EQ(fileIn(staged, QStringLiteral("build/a.o")), (RepoStatus::File{"build/a.o", Change::added, true, false}));

    // Unstaging a rename names only its new path: the old one stays deleted in the index.
    QCoro::waitFor(gitService().setStaged(false, {QStringLiteral("new.txt"), Change::renamed, true, false}, root));
    ASSERT_TRUE(statusHolds(root, [&](const RepoStatus& status) {
        return fileIn(status, QStringLiteral("new.txt")) == RepoStatus::File{"new.txt", Change::untracked, false, true};
    }));
    EXPECT_EQ(fileIn(*gitService().status(root), QStringLiteral("old.txt")),
              (RepoStatus::File{"old.txt", Change::deleted, true, false}));

    // A failing stage shows only through the (unchanged) status.
    QCoro::waitFor(gitService().setStaged(true, {QStringLiteral("missing.txt"), Change::modified, false, true}, root));
    settle(root);
    EXPECT_FALSE(fileIn(*gitService().status(root), QStringLiteral("missing.txt")));
}

TEST(GitServiceTest, HidesIgnoredIsStoredOnEveryAssignment)
{
    QSignalSpy changed(&gitService(), &Git::hidesIgnoredChanged);
    const bool start = gitService().hidesIgnored();

    UserDefaults::shared().set(QStringLiteral("hideIgnored"), !start);
    gitService().setHidesIgnored(start);
    EXPECT_EQ(UserDefaults::shared().boolean(QStringLiteral("hideIgnored")), start);
    EXPECT_EQ(changed.count(), 0);

    gitService().setHidesIgnored(!start);
    EXPECT_EQ(gitService().hidesIgnored(), !start);
    EXPECT_EQ(UserDefaults::shared().boolean(QStringLiteral("hideIgnored")), !start);
    EXPECT_EQ(changed.count(), 1);
    gitService().setHidesIgnored(start);
    EXPECT_EQ(changed.count(), 2);
}

TEST(GitServiceTest, BusyLabelsNotifyOnChange)
{
    QSignalSpy changed(&gitService(), &Git::busyChanged);
    const QHash<QString, QString> busy{{QStringLiteral("/r"), QStringLiteral("Fetching…")}};
    gitService().setBusy(busy);
    gitService().setBusy(busy);
    EXPECT_EQ(gitService().busy(), busy);
    gitService().setBusy({});
    EXPECT_EQ(changed.count(), 2);
}

} // namespace
