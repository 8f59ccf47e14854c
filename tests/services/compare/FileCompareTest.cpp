/*
 * Checks text diffs and byte comparison of two files, using small trees built in temporary
 * folders. The calls ending in Now return their result directly, while the coroutine ones are
 * driven to their end by QCoro::waitFor and can take a cancel flag. Failure and cancelling come
 * back as plain values, an empty diff or false, so the tests pin down which cases give them. A
 * scan of /proc checks that no child process is left after a capped or a cancelled diff.
 */
#include "services/compare/FileCompare.h"

#include "QtPrinters.h"
#include "CompareTestSupport.h"
#include "TestFiles.h"
#include "TreeBuilder.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Child processes of this process that are still there (zombies included).
QStringList childProcessesOfTest()
{
    // A finished child keeps its folder in /proc until its parent has waited for it, which is how
    // zombies get counted.
    QStringList children;
    const QString self = QString::number(::getpid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
        // A process may end between the listing and this open, so a failure just skips it.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // pid (comm) state ppid ...
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // The command name may itself hold spaces and brackets, hence the cut after the last one:
        // "42 (a b) S 7" leaves "S" as field 0 and the parent "7" as field 1.
        if (fields.size() > 1 && fields.at(1) == self.toLatin1())
            children << pid;
    }
    return children;
}

} // namespace

TEST(FileCompare, DiffIsEmptyForIdenticalFilesAndUnifiedOtherwise)
{
    TempTree tree(QStringLiteral("old.txt = one\nsame.txt = one\n"));
    writeFile(tree.path(QStringLiteral("old.txt")), "one\ntwo\nthree\n");
    writeFile(tree.path(QStringLiteral("same.txt")), "one\ntwo\nthree\n");
    writeFile(tree.path(QStringLiteral("-new.txt")), "one\n2\nthree\nfour\n");

    EXPECT_EQ(QCoro::waitFor(FileCompare::diff(tree.path(QStringLiteral("old.txt")), tree.path(QStringLiteral("same.txt")))),
              QString());

    const QString diff =
        QCoro::waitFor(FileCompare::diff(tree.path(QStringLiteral("old.txt")), tree.path(QStringLiteral("-new.txt"))));
    const QStringList diffLines = diff.split(u'\n');
    // Guards the indexing below, which needs the two header lines to exist.
    ASSERT_GE(diffLines.size(), 8) << diff.toStdString();
    // diff writes a timestamp after the path, so the headers are matched by their start.
    EXPECT_TRUE(diffLines.at(0).startsWith(QStringLiteral("--- ") + tree.path(QStringLiteral("old.txt"))));
    EXPECT_TRUE(diffLines.at(1).startsWith(QStringLiteral("+++ ") + tree.path(QStringLiteral("-new.txt"))));
    // Three old lines against four new ones give "-1,3 +1,4". The last empty string is what split
    // leaves after the closing newline.
    EXPECT_EQ(diffLines.mid(2), (QStringList{"@@ -1,3 +1,4 @@", " one", "-two", "+2", " three", "+four", ""}));
}

TEST(FileCompare, DiffRunsTheToolWithAnArgumentList)
{
    // The "--" ends diff's options, so no path can be taken for one, and "y z" stays a single
    // argument without quoting.
    EXPECT_EQ(FileCompare::diffArguments(QStringLiteral("/a/-x"), QStringLiteral("/b/y z")),
              (QStringList{"-u", "--", "/a/-x", "/b/y z"}));
    EXPECT_TRUE(FileCompare::diffProgram().endsWith(QStringLiteral("/diff")));
}

TEST(FileCompare, DiffOfFilesItCannotReadIsEmpty)
{
    TempTree tree(QStringLiteral("a.txt = a\n"));
    // A missing side gives the same empty string as equal files, so the text alone can't tell the
    // two cases apart.
    EXPECT_EQ(FileCompare::diffNow(tree.path(QStringLiteral("a.txt")), tree.path(QStringLiteral("missing.txt"))), QString());
}

TEST(FileCompare, LongDiffStopsAtTheCapAndLeavesNoProcess)
{
    TempTree tree;
    // Every line differs: the diff is about twice the size of both files.
    QByteArray left;
    QByteArray right;
    // The loop watches the left text alone. Each right line is a byte longer, so both files reach
    // 3 MB and the full diff would pass 6 MB; the cap must lie below that for the size check to
    // hold.
    for (int i = 0; left.size() < 3'000'000; ++i) {
        left += "left line " + QByteArray::number(i) + '\n';
        right += "right line " + QByteArray::number(i) + '\n';
    }
    writeFile(tree.path(QStringLiteral("left.txt")), left);
    writeFile(tree.path(QStringLiteral("right.txt")), right);

    const QString diff = FileCompare::diffNow(tree.path(QStringLiteral("left.txt")), tree.path(QStringLiteral("right.txt")));
    EXPECT_EQ(diff.size(), FileCompare::diffOutputCap); // ASCII: one character a byte
    EXPECT_TRUE(diff.startsWith(QStringLiteral("--- ")));
    // Stopping early must also end diff and wait for it: a child killed but not waited for would
    // still show up here.
    EXPECT_TRUE(childProcessesOfTest().isEmpty()) << childProcessesOfTest().join(u' ').toStdString();
}

TEST(FileCompare, DiffShowsInvalidUtf8AsReplacementCharacters)
{
    TempTree tree;
    // Byte 0xE9 opens a three-byte UTF-8 sequence, but a newline follows, so it decodes to one
    // U+FFFD and the newline survives.
    writeFile(tree.path(QStringLiteral("a.txt")), "caf\xe9\n");
    writeFile(tree.path(QStringLiteral("b.txt")), "cafe\n");
    const QString diff = FileCompare::diffNow(tree.path(QStringLiteral("a.txt")), tree.path(QStringLiteral("b.txt")));
    EXPECT_TRUE(diff.contains(QStringLiteral("-caf\uFFFD\n"))) << diff.toStdString();
    EXPECT_TRUE(diff.contains(QStringLiteral("+cafe\n")));
}

TEST(FileCompare, DiffStopsWhenCancelled)
{
    TempTree tree(QStringLiteral("a.txt = a\nb.txt = b\n"));
    CancelFlag cancel;
    // Set before the call. The files differ, so the empty result comes from the cancel and not
    // from equal contents.
    cancel.cancel();
    EXPECT_EQ(QCoro::waitFor(FileCompare::diff(tree.path(QStringLiteral("a.txt")), tree.path(QStringLiteral("b.txt")), cancel)),
              QString());
    EXPECT_TRUE(childProcessesOfTest().isEmpty());
}

TEST(FileCompare, SameBytesOnlyForTwoReadableFilesWithEqualContents)
{
    TempTree tree(QStringLiteral(
        "a.txt = 0123456789\n"
        "b.txt = 0123456789\n"
        "last.txt = 012345678X\n"
        "short.txt = 012345678\n"
        "empty1\n"
        "empty2\n"
        "folder/\n"
        "big1 size=3000000\n"
        "big2 size=3000000\n"
        "big3 size=3000000\n"
        "link -> a.txt\n"));
    // The size stays equal, so the comparison has to read past 2.5 MB to tell big3 from big1.
    CompareTest::poke(tree.path(QStringLiteral("big3")), 2'500'000, 'x');
    const struct {
        const char* left;
        const char* right;
        bool same;
    } cases[] = {
        {"a.txt", "b.txt", true},
        {"a.txt", "last.txt", false},
        {"a.txt", "short.txt", false},
        {"empty1", "empty2", true},
        {"big1", "big2", true},  // several pieces
        {"big1", "big3", false}, // differs in a later piece
        {"link", "b.txt", true}, // a link is compared by what it leads to
        {"a.txt", "missing", false},
        {"folder", "empty1", false},
        {"folder", "folder", false},
    };
    // A folder is not the same even as itself, since true needs two files whose bytes can be read.
    for (const auto& c : cases)
        EXPECT_EQ(FileCompare::sameBytesNow(tree.path(c.left), tree.path(c.right)), c.same) << c.left << " " << c.right;

    EXPECT_TRUE(QCoro::waitFor(FileCompare::sameBytes(tree.path("a.txt"), tree.path("b.txt"))));
    CancelFlag cancel;
    cancel.cancel();
    // These two files are equal, so false here means "not established" rather than "different".
    EXPECT_FALSE(QCoro::waitFor(FileCompare::sameBytes(tree.path("a.txt"), tree.path("b.txt"), cancel)));
}

TEST(FileCompare, FileWithoutReadPermissionIsNeverTheSameBytes)
{
    TempTree tree(QStringLiteral("a.txt = same\nb.txt = same\n"));
    ::chmod(QFile::encodeName(tree.path(QStringLiteral("b.txt"))).constData(), 0);
    // Both start as true, so the checks at the end fail if the body is never run because the
    // change of user failed.
    bool same = true;
    bool itself = true;
    CompareTest::withoutRoot({tree.root()}, [&] {
        same = FileCompare::sameBytesNow(tree.path(QStringLiteral("a.txt")), tree.path(QStringLiteral("b.txt")));
        // Equal paths are no shortcut to true: the file still has to be readable.
        itself = FileCompare::sameBytesNow(tree.path(QStringLiteral("b.txt")), tree.path(QStringLiteral("b.txt")));
    });
    EXPECT_FALSE(same);
    EXPECT_FALSE(itself);
}
