/*
 * Builds real repositories with the git command line and compares what Git::readStatus reports for
 * each with values written out by hand. Reads go through one helper that turns the asynchronous
 * call into a blocking one, so a test changes the repository, reads it and checks the result in
 * plain sequence. The steps inside a test build on each other: later reads see the commits,
 * branches and index entries that earlier steps left behind.
 */
#include "services/git/Git.h"

#include "GitTestRepo.h"

#include <QCoroTask>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using Change = RepoStatus::Change;

// Blocks until the coroutine has finished. The error text is dropped, so callers can tell that a
// read failed but not why.
std::optional<RepoStatus> readStatusOf(const QString& root)
{
    std::expected<RepoStatus, QString> status = QCoro::waitFor(Git::readStatus(root));
    if (!status)
        return std::nullopt;
    // The status sits inside the expected, so returning it without the move would copy it.
    return std::move(*status);
}

TEST(GitStatusReadTest, ReadsARealRepository)
{
    GitTestRepo repo;
    // Each file contains its own name, so no two are equal and the staged rename below can pair
    // new.txt only with old.txt.
    for (const char* name : {"keep.txt", "old.txt", "src/ui/view.txt", "gone.txt", "both.txt"})
        repo.write(QLatin1String(name), QByteArray("content of ") + name + "\n");
    repo.write(QStringLiteral(".gitignore"), "*.log\nnode_modules/\n");
    repo.commitAll();

    repo.git({QStringLiteral("mv"), QStringLiteral("old.txt"), QStringLiteral("new.txt")});
    repo.write(QStringLiteral("src/ui/view.txt"), "changed\n");
    QFile::remove(repo.path(QStringLiteral("gone.txt")));
    // The index gets one version and the working tree then another, so a single entry carries both
    // the staged and the unstaged flag.
    repo.write(QStringLiteral("both.txt"), "staged\n");
    repo.git({QStringLiteral("add"), QStringLiteral("both.txt")});
    repo.write(QStringLiteral("both.txt"), "staged and more\n");
    repo.write(QStringLiteral("build/out.o"), "o");
    // By default git escapes non-ASCII names in its readable output; the expected entry needs the
    // real name.
    repo.write(QStringLiteral("café.txt"), "x");
    repo.write(QStringLiteral("debug.log"), "log");
    repo.write(QStringLiteral("node_modules/pkg/index.js"), "js");

    const std::optional<RepoStatus> status = readStatusOf(repo.root());
    ASSERT_TRUE(status);
    EXPECT_EQ(status->root, repo.root());
    EXPECT_EQ(status->branch, QStringLiteral("main"));
    EXPECT_EQ(status->operation, std::nullopt);
    // The flags are staged, then unstaged. The list comparison also checks order, so the entries
    // must stand sorted by path.
    const QList<RepoStatus::File> expected{
        {QStringLiteral("both.txt"), Change::modified, true, true},
        {QStringLiteral("build/"), Change::untracked, false, true},
        {QStringLiteral("café.txt"), Change::untracked, false, true},
        {QStringLiteral("gone.txt"), Change::deleted, false, true},
        {QStringLiteral("new.txt"), Change::renamed, true, false},
        {QStringLiteral("src/ui/view.txt"), Change::modified, false, true},
    };
    EXPECT_EQ(status->files, expected);
    // The lookup key is absolute and has no trailing slash, unlike the "build/" entry in files.
    EXPECT_EQ(status->changedPaths.value(repo.path(QStringLiteral("build"))), Change::untracked);
    EXPECT_FALSE(status->changedPaths.contains(repo.path(QStringLiteral("old.txt"))));
    EXPECT_TRUE(status->foldersWithChanges.contains(repo.path(QStringLiteral("src/ui"))));
    EXPECT_TRUE(status->foldersWithChanges.contains(repo.root()));
    EXPECT_EQ(status->ignored.paths,
              (QSet<QString>{repo.path(QStringLiteral("debug.log")), repo.path(QStringLiteral("node_modules"))}));
    // Only the folder node_modules is in the set; contains() must also answer for paths beneath
    // it.
    EXPECT_TRUE(status->ignored.contains(repo.path(QStringLiteral("node_modules/pkg/index.js"))));
}

TEST(GitStatusReadTest, BranchAgainstItsUpstream)
{
    GitTestRepo repo;
    const QString remote = repo.outside(QStringLiteral("remote.git"));
    // Naming the branch keeps the clone on main whatever default branch the machine's git
    // configuration sets.
    repo.git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare"), QStringLiteral("-b"),
              QStringLiteral("main"), remote});
    repo.write(QStringLiteral("a.txt"), "a\n");
    repo.commitAll();
    repo.git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), remote});
    // The -u records origin/main as upstream, which the ahead and behind counts are measured
    // against.
    repo.git({QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("origin"),
              QStringLiteral("main")});

    // Another clone pushes two commits; this one makes three of its own.
    const QString other = repo.outside(QStringLiteral("other"));
    repo.git({QStringLiteral("clone"), QStringLiteral("-q"), remote, other});
    for (int i = 0; i < 2; ++i) {
        QFile file(other + QStringLiteral("/b%1.txt").arg(i));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("theirs\n");
        file.close();
        repo.git({QStringLiteral("add"), QStringLiteral("-A")}, false, other);
        repo.git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("theirs")},
                 false, other);
    }
    repo.git({QStringLiteral("push"), QStringLiteral("-q")}, false, other);
    for (int i = 0; i < 3; ++i) {
        repo.write(QStringLiteral("c%1.txt").arg(i), "c\n");
        repo.commitAll(QStringLiteral("mine"));
    }
    // Moves origin/main without merging it. Before this the two foreign commits are unknown here
    // and behind would be 0; afterwards main counts 3 ahead and 2 behind.
    repo.git({QStringLiteral("fetch"), QStringLiteral("-q")});

    std::optional<RepoStatus> status = readStatusOf(repo.root());
    ASSERT_TRUE(status);
    EXPECT_EQ(status->branch, QStringLiteral("main"));
    EXPECT_EQ(status->ahead, 3);
    EXPECT_EQ(status->behind, 2);

    // A detached HEAD has no upstream, so ahead falls to 0 although the same three commits are
    // checked out.
    repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--detach")});
    status = readStatusOf(repo.root());
    ASSERT_TRUE(status);
    EXPECT_EQ(status->branch, QStringLiteral("HEAD"));
    EXPECT_EQ(status->ahead, 0);

    // A merge that stops on a conflict.
    repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
    // The other clone's first commit added b0.txt with different content. Both sides now add the
    // same path with no common version, which git can't merge by itself.
    repo.write(QStringLiteral("b0.txt"), "mine\n");
    repo.commitAll();
    // Git exits with an error on a conflict, hence the true that the other calls leave out or pass
    // as false.
    repo.git({QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("origin/main")}, true);
    status = readStatusOf(repo.root());
    ASSERT_TRUE(status);
    EXPECT_EQ(status->operation, QStringLiteral("Merging"));
    EXPECT_EQ(status->changedPaths.value(repo.path(QStringLiteral("b0.txt"))), Change::conflicted);
}

TEST(GitStatusReadTest, NewRepositoryAndFailures)
{
    // With no commit yet, the branch name can come only from the unborn HEAD.
    GitTestRepo repo;
    repo.write(QStringLiteral("first.txt"), "x");
    std::optional<RepoStatus> status = readStatusOf(repo.root());
    ASSERT_TRUE(status);
    EXPECT_EQ(status->branch, QStringLiteral("main"));
    EXPECT_EQ(status->files, (QList<RepoStatus::File>{{QStringLiteral("first.txt"), Change::untracked, false, true}}));

    // A worktree rename (intent to add) leaves its former path out.
    repo.commitAll();
    QFile::rename(repo.path(QStringLiteral("first.txt")), repo.path(QStringLiteral("second.txt")));
    // The -N enters the path in the index without its content, which lets git pair it with the
    // missing first.txt as an unstaged rename.
    repo.git({QStringLiteral("add"), QStringLiteral("-N"), QStringLiteral("second.txt")});
    status = readStatusOf(repo.root());
    ASSERT_TRUE(status);
    ASSERT_EQ(status->files.size(), 1);
    EXPECT_EQ(status->files[0].path, QStringLiteral("second.txt"));
    EXPECT_EQ(status->changedPaths.size(), 1);

    GitTestRepo plain(false);
    EXPECT_EQ(readStatusOf(plain.root()), std::nullopt);
    EXPECT_EQ(readStatusOf(plain.outside(QStringLiteral("missing"))), std::nullopt);
    // Without HEAD git no longer accepts the folder as a repository. This comes last because the
    // repository is unusable afterwards.
    QFile::remove(repo.path(QStringLiteral(".git/HEAD")));
    EXPECT_EQ(readStatusOf(repo.root()), std::nullopt);
}

} // namespace
