#include "services/git/Git.h"

#include "GitTestRepo.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using Change = RepoStatus::Change;

const QString statusRoot = QStringLiteral("/work/repo");

// NUL-separated porcelain records.
QString porcelainRecords(const QStringList& list)
{
    return list.join(QChar(u'\0')) + QChar(u'\0');
}

QStringList filePaths(const QList<RepoStatus::File>& files)
{
    QStringList result;
    for (const RepoStatus::File& file : files)
        result.append(file.path);
    return result;
}

TEST(RepoStatusParseTest, EmptyOutput)
{
    const RepoStatus status = Git::parse(QString(), statusRoot);
    EXPECT_EQ(status.root, statusRoot);
    EXPECT_TRUE(status.branch.isEmpty());
    EXPECT_EQ(status.ahead, 0);
    EXPECT_EQ(status.behind, 0);
    EXPECT_FALSE(status.operation);
    EXPECT_TRUE(status.files.isEmpty());
    EXPECT_TRUE(status.changedPaths.isEmpty());
    EXPECT_TRUE(status.foldersWithChanges.isEmpty());
    EXPECT_EQ(status.ignored, (IgnoredPaths{statusRoot, {}}));
}

TEST(RepoStatusParseTest, RenamesSkipTheirFormerPath)
{
    // In the index, and in the working tree (an intent-to-add rename).
    const RepoStatus status =
        Git::parse(porcelainRecords({"R  new.txt", "old.txt", " R moved.txt", "gone.txt", "C  copy.txt", "orig.txt"}), statusRoot);
    ASSERT_EQ(status.files.size(), 3);
    EXPECT_EQ(status.files[0], (RepoStatus::File{"copy.txt", Change::renamed, true, false}));
    EXPECT_EQ(status.files[1], (RepoStatus::File{"moved.txt", Change::modified, false, true}));
    EXPECT_EQ(status.files[2], (RepoStatus::File{"new.txt", Change::renamed, true, false}));
    EXPECT_EQ(status.changedPaths.size(), 3);
    for (const char* former : {"/old.txt", "/gone.txt", "/orig.txt"})
        EXPECT_FALSE(status.changedPaths.contains(statusRoot + QLatin1String(former)));

    // A rename as the last record simply ends the walk.
    EXPECT_EQ(Git::parse(QStringLiteral("R  last.txt"), statusRoot).files.size(), 1);
}

TEST(RepoStatusParseTest, UntrackedFolderAndIgnoredPaths)
{
    const RepoStatus status = Git::parse(porcelainRecords({"?? build/", "!! .env", "!! node_modules/"}), statusRoot);
    ASSERT_EQ(status.files.size(), 1);
    EXPECT_EQ(status.files[0], (RepoStatus::File{"build/", Change::untracked, false, true}));
    EXPECT_EQ(status.changedPaths, (QHash<QString, Change>{{statusRoot + "/build", Change::untracked}}));
    EXPECT_EQ(status.foldersWithChanges, QSet<QString>{statusRoot});
    EXPECT_EQ(status.ignored.paths, (QSet<QString>{statusRoot + "/.env", statusRoot + "/node_modules"}));
}

TEST(RepoStatusParseTest, ClassifiesEachPair)
{
    const struct {
        const char* xy;
        Change change;
        bool staged;
        bool unstaged;
    } cases[] = {
        {"UU", Change::conflicted, true, true},  {"AA", Change::conflicted, true, true},
        {"DD", Change::conflicted, true, true},  {"AU", Change::conflicted, true, true},
        {"UD", Change::conflicted, true, true},  {"AD", Change::added, true, true},
        {"MD", Change::deleted, true, true},     {" M", Change::modified, false, true},
        {"M ", Change::modified, true, false},   {" A", Change::modified, false, true},
        {"A ", Change::added, true, false},      {" D", Change::deleted, false, true},
        {"D ", Change::deleted, true, false},    {"??", Change::untracked, false, true},
        {"T ", Change::modified, true, false},   {"MM", Change::modified, true, true},
    };
    for (const auto& c : cases) {
        const RepoStatus status = Git::parse(QLatin1String(c.xy) + QStringLiteral(" f.txt"), statusRoot);
        ASSERT_EQ(status.files.size(), 1) << c.xy;
        EXPECT_EQ(status.files[0], (RepoStatus::File{"f.txt", c.change, c.staged, c.unstaged})) << c.xy;
        EXPECT_EQ(status.changedPaths.value(statusRoot + "/f.txt"), c.change) << c.xy;
    }
    // Too short to hold a path.
    EXPECT_TRUE(Git::parse(porcelainRecords({"M", " M ", "??"}), statusRoot).files.isEmpty());
}

TEST(RepoStatusParseTest, FoldersWithChangesReachTheRoot)
{
    const RepoStatus status = Git::parse(porcelainRecords({" M src/ui/view.txt", " M src/ui/more.txt", "?? docs/a/b/"}), statusRoot);
    EXPECT_EQ(status.foldersWithChanges,
              (QSet<QString>{statusRoot, statusRoot + "/src", statusRoot + "/src/ui", statusRoot + "/docs",
                             statusRoot + "/docs/a"}));
}

TEST(RepoStatusParseTest, FilesInNameOrder)
{
    const RepoStatus status = Git::parse(porcelainRecords({"?? file10", "?? file2", "?? File1", " M b/x", " M a"}), statusRoot);
    EXPECT_EQ(filePaths(status.files), (QStringList{"a", "b/x", "File1", "file2", "file10"}));
}

TEST(RepoStatusParseTest, BranchHeaders)
{
    const struct {
        const char* header;
        const char* branch;
        int ahead;
        int behind;
    } cases[] = {
        {"main", "main", 0, 0},
        {"main...origin/main", "main", 0, 0},
        {"main...origin/main [ahead 2]", "main", 2, 0},
        {"main...origin/main [behind 3]", "main", 0, 3},
        {"main...origin/main [ahead 2, behind 3]", "main", 2, 3},
        {"main...origin/main [gone]", "main", 0, 0},
        {"No commits yet on main", "main", 0, 0},
        {"HEAD (no branch)", "HEAD", 0, 0},
        {"release-1.0...origin/release-1.0 [ahead 12]", "release-1.0", 12, 0},
    };
    for (const auto& c : cases) {
        const RepoStatus status = Git::parse(QStringLiteral("## ") + QLatin1String(c.header), statusRoot);
        EXPECT_EQ(status.branch, QLatin1String(c.branch)) << c.header;
        EXPECT_EQ(status.ahead, c.ahead) << c.header;
        EXPECT_EQ(status.behind, c.behind) << c.header;
        EXPECT_TRUE(status.files.isEmpty()) << c.header;
    }
}

TEST(IgnoredPathsTest, ContainsPathsBelowAnIgnoredFolder)
{
    const IgnoredPaths ignored{statusRoot, {statusRoot + "/node_modules", statusRoot + "/.env", statusRoot}};
    EXPECT_TRUE(ignored.contains(statusRoot + "/node_modules"));
    EXPECT_TRUE(ignored.contains(statusRoot + "/node_modules/pkg/deep/index.js"));
    EXPECT_TRUE(ignored.contains(statusRoot + "/.env"));
    EXPECT_FALSE(ignored.contains(statusRoot + "/.envrc"));
    EXPECT_FALSE(ignored.contains(statusRoot + "/src/main.c"));
    EXPECT_FALSE(ignored.contains(statusRoot)); // the root itself, even though listed
    EXPECT_FALSE(ignored.contains(QStringLiteral("/work")));
    EXPECT_FALSE((IgnoredPaths{statusRoot, {}}).contains(statusRoot + "/anything"));
}

TEST(RepoStatusOperationTest, FromTheGitFolder)
{
    GitTestRepo repo;
    repo.write(QStringLiteral("a.txt"), "a\n");
    repo.commitAll();
    const QString linked = repo.outside(QStringLiteral("linked"));
    repo.git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), linked});
    EXPECT_EQ(Git::operation(repo.root()), std::nullopt);

    const QString gitFolder = repo.path(QStringLiteral(".git/"));
    const struct {
        const char* entry;
        bool folder;
        const char* label;
    } cases[] = {
        {"CHERRY_PICK_HEAD", false, "Cherry-picking"},
        {"MERGE_HEAD", false, "Merging"},
        {"rebase-apply", true, "Rebasing"},
    };
    // Each added entry takes precedence over those before it.
    for (const auto& c : cases) {
        const QString path = gitFolder + QLatin1String(c.entry);
        if (c.folder)
            QDir().mkpath(path);
        else
            repo.write(QStringLiteral(".git/") + QLatin1String(c.entry), "0000\n");
        EXPECT_EQ(Git::operation(repo.root()), QString::fromLatin1(c.label)) << c.entry;
    }
    // A linked working tree's ".git" is a file: no operation is ever seen there.
    EXPECT_EQ(Git::operation(linked), std::nullopt);
}

} // namespace
