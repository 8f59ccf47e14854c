/*
 * Checks the diff text that Git::diff gives for one changed file or folder. Untracked entries have
 * nothing to compare with, so their text is built from the files themselves, with limits on size
 * and number. Tracked entries show git's own diff against the last commit, staged and unstaged
 * changes together. GitTestRepo supplies a real repository for each test, and the helpers wait for
 * the coroutine and unwrap its result.
 */
#include "services/git/Git.h"

#include "GitTestRepo.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

namespace {

using Change = RepoStatus::Change;

// A failed diff is reported with its error text and then read as an empty string, so the test goes
// on to its own comparisons. Tests that expect a failure must call Git::diff directly.
QString diffOf(const GitTestRepo& repo, const QString& path, Change change)
{
    const std::expected<QString, QString> diff =
        QCoro::waitFor(Git::diff({path, change, change != Change::untracked, true}, repo.root()));
    EXPECT_TRUE(diff) << (diff ? QString() : diff.error()).toStdString();
    return diff.value_or(QString());
}

QString untrackedDiff(const GitTestRepo& repo, const QString& path)
{
    return diffOf(repo, path, Change::untracked);
}

TEST(GitDiffTest, UntrackedFileAddsEveryLine)
{
    GitTestRepo repo;
    // A final line break ends the last line and does not start another: "one\ntwo\n" gives two
    // lines, while "only\n\n" gives "only" and an empty one. An empty file still gives a single
    // "+". Bytes that are not valid UTF-8 turn the whole diff into a message.
    const struct {
        QByteArray contents;
        QString diff;
    } cases[] = {
        {"one\ntwo\n", QStringLiteral("+one\n+two")},
        {"one\n\ntwo", QStringLiteral("+one\n+\n+two")},
        {"", QStringLiteral("+")},
        {"only\n\n", QStringLiteral("+only\n+")},
        {"caf\xc3\xa9\n", QStringLiteral("+café")},
        {"bad \xff\xfe\n", QStringLiteral("Not a text file.")},
    };
    for (const auto& c : cases) {
        repo.write(QStringLiteral("new.txt"), c.contents);
        EXPECT_EQ(untrackedDiff(repo, QStringLiteral("new.txt")), c.diff) << c.contents.toStdString();
    }
    // A file that has vanished since the status was read gives the same message, not an error.
    EXPECT_EQ(untrackedDiff(repo, QStringLiteral("gone.txt")), QStringLiteral("Not a text file."));
}

TEST(GitDiffTest, OddUntrackedFilesAreNotReadWhole)
{
    GitTestRepo repo;
    // The limit itself is already too large; one byte less is shown in full.
    repo.write(QStringLiteral("big.txt"), QByteArray(int(Git::untrackedTextLimit), 'a'));
    EXPECT_EQ(untrackedDiff(repo, QStringLiteral("big.txt")), QStringLiteral("Too large to show."));
    repo.write(QStringLiteral("fits.txt"), QByteArray(int(Git::untrackedTextLimit) - 1, 'a'));
    EXPECT_EQ(untrackedDiff(repo, QStringLiteral("fits.txt")).size(), Git::untrackedTextLimit); // "+" and the bytes

    // A pipe would block a read; a folder named without "/" is no folder diff.
    ASSERT_EQ(::mkfifo(QFile::encodeName(repo.path(QStringLiteral("pipe"))).constData(), 0600), 0);
    // Nothing ever writes to the pipe, so the answer has to come from the file's type. The bound
    // is in milliseconds and generous for slow machines.
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(untrackedDiff(repo, QStringLiteral("pipe")), QStringLiteral("Not a text file."));
    EXPECT_LT(clock.elapsed(), 3000);
    repo.write(QStringLiteral("dir/a.txt"), "a\n");
    EXPECT_EQ(untrackedDiff(repo, QStringLiteral("dir")), QStringLiteral("Not a text file."));
}

TEST(GitDiffTest, UntrackedFolderSections)
{
    GitTestRepo repo;
    repo.write(QStringLiteral("new/a.txt"), "one\ntwo\n");
    repo.write(QStringLiteral("new/sub/b.bin"), "\xff\xfe\x00");
    repo.write(QStringLiteral("new/sub/empty.txt"), "");
    // The hidden file, the file in a hidden folder and the link below have no section in the
    // expected text.
    repo.write(QStringLiteral("new/.hidden"), "secret\n");
    repo.write(QStringLiteral("new/.cache/c.txt"), "cached\n");
    QFile::link(repo.path(QStringLiteral("new/a.txt")), repo.path(QStringLiteral("new/link.txt")));

    // Sections follow each other in path order, including files in subfolders. The hunk header
    // counts the added lines: two for a.txt, and one for the empty file, whose only line is a bare
    // "+". No line break follows the last section.
    const QString expected = QStringLiteral("diff --git a/new/a.txt b/new/a.txt\n"
                                            "new file mode 100644\n"
                                            "@@ -0,0 +1,2 @@\n"
                                            "+one\n"
                                            "+two\n"
                                            "diff --git a/new/sub/b.bin b/new/sub/b.bin\n"
                                            "new file mode 100644\n"
                                            "Binary files differ\n"
                                            "diff --git a/new/sub/empty.txt b/new/sub/empty.txt\n"
                                            "new file mode 100644\n"
                                            "@@ -0,0 +1,1 @@\n"
                                            "+");
    // The slash at the end is what asks for a folder diff; without it the folder would get the
    // "Not a text file." message.
    EXPECT_EQ(untrackedDiff(repo, QStringLiteral("new/")), expected);
    // The shown path gains its "/" when the caller's path lacks it.
    EXPECT_EQ(Git::untrackedFolderDiff(repo.path(QStringLiteral("new")), QStringLiteral("new")), expected);
    // A folder that is gone gives an empty text.
    EXPECT_EQ(Git::untrackedFolderDiff(repo.path(QStringLiteral("missing")), QStringLiteral("missing/")), QString());
}

TEST(GitDiffTest, UntrackedFolderLimits)
{
    GitTestRepo repo;
    // The number is padded to two digits, so 7 becomes f07.txt. However many files there are, the
    // sections stop at untrackedFolderSections.
    for (int i = 0; i < 50; ++i)
        repo.write(QStringLiteral("many/f%1.txt").arg(i, 2, 10, QChar(u'0')), "x\n");
    EXPECT_EQ(untrackedDiff(repo, QStringLiteral("many/")).count(QStringLiteral("diff --git ")),
              Git::untrackedFolderSections);

    // Inside a folder a file at the size limit gets a "Binary files differ" section instead of the
    // "Too large to show." message it gets alone. The others are not affected: below.txt, one byte
    // smaller, still shows its content.
    repo.write(QStringLiteral("sizes/at.txt"), QByteArray(int(Git::untrackedTextLimit), 'a'));
    repo.write(QStringLiteral("sizes/below.txt"), QByteArray(int(Git::untrackedTextLimit) - 1, 'b'));
    const QString sizes = untrackedDiff(repo, QStringLiteral("sizes/"));
    EXPECT_TRUE(sizes.startsWith(QStringLiteral("diff --git a/sizes/at.txt b/sizes/at.txt\nnew file mode 100644\n"
                                                "Binary files differ\ndiff --git a/sizes/below.txt")));
    EXPECT_TRUE(sizes.contains(QStringLiteral("@@ -0,0 +1,1 @@\n+bbb")));
}

TEST(GitDiffTest, TrackedEntriesUseGitsDiff)
{
    GitTestRepo repo;
    repo.write(QStringLiteral("keep.txt"), "one\n");
    repo.write(QStringLiteral("drop.txt"), "gone\n");
    // Both files must be committed before they change, as the diff compares with the last commit.
    repo.commitAll();
    repo.write(QStringLiteral("keep.txt"), "one\ntwo\n");
    QFile::remove(repo.path(QStringLiteral("drop.txt")));

    const QString modified = diffOf(repo, QStringLiteral("keep.txt"), Change::modified);
    EXPECT_TRUE(modified.startsWith(QStringLiteral("diff --git a/keep.txt b/keep.txt\n"))) << modified.toStdString();
    // The leading space marks "one" as an unchanged context line; only "two" is new.
    EXPECT_TRUE(modified.endsWith(QStringLiteral(" one\n+two\n")));
    // The file is no longer on disk, so its removed line can come only from the commit.
    const QString deleted = diffOf(repo, QStringLiteral("drop.txt"), Change::deleted);
    EXPECT_TRUE(deleted.contains(QStringLiteral("deleted file mode 100644")));
    EXPECT_TRUE(deleted.contains(QStringLiteral("-gone")));
    EXPECT_FALSE(deleted.contains(QStringLiteral("\x1b["))); // no colour codes
}

// Each entry as the status lists it shows everything since the last commit:
// what is staged, what is not, or both.
TEST(GitDiffTest, TheDiffHoldsStagedAndUnstagedChanges)
{
    GitTestRepo repo;
    for (const char* name : {"staged.txt", "unstaged.txt", "both.txt"})
        repo.write(QString::fromLatin1(name), "one\n");
    repo.commitAll();
    repo.write(QStringLiteral("staged.txt"), "one\nin the index\n");
    repo.write(QStringLiteral("both.txt"), "one\nin the index\n");
    // The add has to stand between the two writes of both.txt. Its first change is then staged,
    // while the second, written afterwards, exists only on disk.
    repo.git({QStringLiteral("add"), QStringLiteral("staged.txt"), QStringLiteral("both.txt")});
    repo.write(QStringLiteral("both.txt"), "one\nin the index\non disk\n");
    repo.write(QStringLiteral("unstaged.txt"), "one\non disk\n");

    const std::expected<RepoStatus, QString> status = QCoro::waitFor(Git::readStatus(repo.root()));
    // both.txt counts once although it has staged and unstaged changes, hence three entries. The
    // test stops here on an error, because the status is dereferenced below.
    ASSERT_TRUE(status && status->files.size() == 3);
    const struct {
        const char* path;
        QStringList added;
    } cases[] = {
        {"staged.txt", {QStringLiteral("+in the index")}},
        {"unstaged.txt", {QStringLiteral("+on disk")}},
        {"both.txt", {QStringLiteral("+in the index"), QStringLiteral("+on disk")}},
    };
    for (const auto& c : cases) {
        // The entry is passed on just as the status reader filled it in, not put together by hand
        // as in diffOf().
        const auto entry = std::find_if(status->files.cbegin(), status->files.cend(),
                                        [&](const RepoStatus::File& file) { return file.path == QLatin1String(c.path); });
        ASSERT_NE(entry, status->files.cend()) << c.path;
        const QString diff = QCoro::waitFor(Git::diff(*entry, repo.root())).value_or(QString());
        // The line break is part of the comparison, so the added text must fill its line to the
        // end.
        for (const QString& line : c.added)
            EXPECT_TRUE(diff.contains(line + u'\n')) << c.path << "\n" << diff.toStdString();
    }
}

TEST(GitDiffTest, StagedFileWithoutCommitsShowsTheIndex)
{
    GitTestRepo repo;
    repo.write(QStringLiteral("first.txt"), "hello\n");
    repo.git({QStringLiteral("add"), QStringLiteral("first.txt")});
    // There is no commit to compare with yet, so the whole staged file must show as new.
    const QString diff = diffOf(repo, QStringLiteral("first.txt"), Change::added);
    EXPECT_TRUE(diff.contains(QStringLiteral("new file mode 100644")));
    EXPECT_TRUE(diff.contains(QStringLiteral("+hello")));

    // Outside any repository both diffs fail, and git says why.
    GitTestRepo plain(false);
    plain.write(QStringLiteral("x.txt"), "x\n");
    const std::expected<QString, QString> outside =
        QCoro::waitFor(Git::diff({QStringLiteral("x.txt"), Change::modified, true, true}, plain.root()));
    ASSERT_FALSE(outside);
    // Git itself starts this message with "fatal: ", so the check also shows that the prefix is
    // removed from the error.
    EXPECT_TRUE(outside.error().startsWith(QStringLiteral("not a git repository"))) << outside.error().toStdString();
}

} // namespace
