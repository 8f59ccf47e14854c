#include "services/git/Git.h"

#include "platform/UserDefaults.h"

#include "EventLoop.h"
#include "GitTestRepo.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using Change = RepoStatus::Change;

// The service is one per process; every test works in repositories of its own.
Git& service()
{
    return Git::shared();
}

bool refreshed(const QString& folder, const std::function<bool(const RepoStatus&)>& holds)
{
    return waitUntil(
        [&] {
            const std::optional<RepoStatus> status = service().status(folder);
            return status && holds(*status);
        },
        20000);
}

// Refreshes and waits until the running reads are done.
void refreshAndSettle(const QString& folder)
{
    service().refresh(folder);
    drainEvents(1500);
}

TEST(GitServiceTest, RootIsTheInnermostFolderHoldingGit)
{
    GitTestRepo repo;
    repo.write(QStringLiteral("lib/a.txt"), "a\n");
    repo.commitAll();
    QDir().mkpath(repo.path(QStringLiteral("deep/er")));
    EXPECT_EQ(service().root(repo.path(QStringLiteral("deep/er"))), repo.root());
    EXPECT_EQ(service().root(repo.root()), repo.root());

    // A submodule's ".git" is a file; the submodule is its own repository.
    GitTestRepo library;
    library.write(QStringLiteral("lib.txt"), "lib\n");
    library.commitAll();
    repo.git({QStringLiteral("submodule"), QStringLiteral("add"), QStringLiteral("-q"), library.root(),
              QStringLiteral("sub")});
    QDir().mkpath(repo.path(QStringLiteral("sub/inner")));
    EXPECT_TRUE(QFileInfo(repo.path(QStringLiteral("sub/.git"))).isFile());
    EXPECT_EQ(service().root(repo.path(QStringLiteral("sub/inner"))), repo.path(QStringLiteral("sub")));

    // "/" is never a root.
    EXPECT_EQ(service().root(QStringLiteral("/")), std::nullopt);
}

TEST(GitServiceTest, AMissIsRemembered)
{
    GitTestRepo later(false);
    later.write(QStringLiteral("a.txt"), "a\n");
    EXPECT_EQ(service().root(later.root()), std::nullopt);
    service().refresh(later.root());
    EXPECT_EQ(service().status(later.root()), std::nullopt);

    later.git({QStringLiteral("init"), QStringLiteral("-q")});
    refreshAndSettle(later.root());
    EXPECT_EQ(service().root(later.root()), std::nullopt);
    EXPECT_EQ(service().status(later.root()), std::nullopt);
    EXPECT_FALSE(service().repos().contains(later.root()));
}

TEST(GitServiceTest, RefreshPublishesOnlyChanges)
{
    GitTestRepo repo;
    repo.write(QStringLiteral("a.txt"), "a\n");
    repo.commitAll();
    const QString folder = repo.path(QStringLiteral("sub"));
    QDir().mkpath(folder);
    QSignalSpy changed(&service(), &Git::reposChanged);
    QSignalSpy ignoredChanged(&service(), &Git::ignoredChanged);

    EXPECT_EQ(service().status(folder), std::nullopt); // nothing before the first read
    service().refresh(folder);
    ASSERT_TRUE(refreshed(folder, [](const RepoStatus& status) { return status.branch == QLatin1String("main"); }));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), repo.root());
    EXPECT_EQ(ignoredChanged.count(), 0);

    // The same status again: stored silently.
    refreshAndSettle(repo.root());
    EXPECT_EQ(changed.count(), 1);
    ASSERT_TRUE(service().status(folder));
    EXPECT_TRUE(service().status(folder)->files.isEmpty());

    // Two refreshes in a row: only the second publishes.
    repo.write(QStringLiteral("b.txt"), "b\n");
    service().refresh(folder);
    repo.write(QStringLiteral("c.txt"), "c\n");
    service().refresh(repo.root());
    ASSERT_TRUE(refreshed(folder, [](const RepoStatus& status) { return status.files.size() == 2; }));
    drainEvents(1000);
    EXPECT_EQ(changed.count(), 2);

    // Ignored paths that change are announced as such.
    repo.write(QStringLiteral(".gitignore"), "c.txt\n");
    service().refresh(folder);
    ASSERT_TRUE(refreshed(folder, [&](const RepoStatus& status) { return !status.ignored.isEmpty(); }));
    EXPECT_EQ(ignoredChanged.count(), 1);
    EXPECT_EQ(ignoredChanged.at(0).at(0).toString(), repo.root());
    repo.write(QStringLiteral("d.txt"), "d\n");
    service().refresh(folder);
    ASSERT_TRUE(refreshed(folder, [&](const RepoStatus& status) {
        return status.changedPaths.contains(repo.path(QStringLiteral("d.txt")));
    }));
    EXPECT_EQ(ignoredChanged.count(), 1);

    // A repository that is gone keeps its last status; a failed read changes nothing.
    const RepoStatus last = *service().status(folder);
    QDir(repo.path(QStringLiteral(".git"))).removeRecursively();
    refreshAndSettle(folder);
    EXPECT_EQ(service().status(folder), last);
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
    QCoro::waitFor(service().setStaged(true, {QStringLiteral("build/"), Change::untracked, false, true}, root));
    ASSERT_TRUE(refreshed(root, [&](const RepoStatus& status) {
        return fileIn(status, QStringLiteral("build/deep/b.o")).has_value();
    }));
    const RepoStatus staged = *service().status(root);
    EXPECT_EQ(fileIn(staged, QStringLiteral("build/a.o")), (RepoStatus::File{"build/a.o", Change::added, true, false}));

    // Unstaging a rename names only its new path: the old one stays deleted in the index.
    QCoro::waitFor(service().setStaged(false, {QStringLiteral("new.txt"), Change::renamed, true, false}, root));
    ASSERT_TRUE(refreshed(root, [&](const RepoStatus& status) {
        return fileIn(status, QStringLiteral("new.txt")) == RepoStatus::File{"new.txt", Change::untracked, false, true};
    }));
    EXPECT_EQ(fileIn(*service().status(root), QStringLiteral("old.txt")),
              (RepoStatus::File{"old.txt", Change::deleted, true, false}));

    // A failing stage shows only through the (unchanged) status.
    QCoro::waitFor(service().setStaged(true, {QStringLiteral("missing.txt"), Change::modified, false, true}, root));
    drainEvents(1000);
    EXPECT_FALSE(fileIn(*service().status(root), QStringLiteral("missing.txt")));
}

TEST(GitServiceTest, HidesIgnoredIsStoredOnEveryAssignment)
{
    QSignalSpy changed(&service(), &Git::hidesIgnoredChanged);
    const bool start = service().hidesIgnored();

    UserDefaults::shared().set(QStringLiteral("hideIgnored"), !start);
    service().setHidesIgnored(start);
    EXPECT_EQ(UserDefaults::shared().boolean(QStringLiteral("hideIgnored")), start);
    EXPECT_EQ(changed.count(), 0);

    service().setHidesIgnored(!start);
    EXPECT_EQ(service().hidesIgnored(), !start);
    EXPECT_EQ(UserDefaults::shared().boolean(QStringLiteral("hideIgnored")), !start);
    EXPECT_EQ(changed.count(), 1);
    service().setHidesIgnored(start);
    EXPECT_EQ(changed.count(), 2);
}

TEST(GitServiceTest, BusyLabelsNotifyOnChange)
{
    QSignalSpy changed(&service(), &Git::busyChanged);
    const QHash<QString, QString> busy{{QStringLiteral("/r"), QStringLiteral("Fetching…")}};
    service().setBusy(busy);
    service().setBusy(busy);
    EXPECT_EQ(service().busy(), busy);
    service().setBusy({});
    EXPECT_EQ(changed.count(), 2);
}

} // namespace
