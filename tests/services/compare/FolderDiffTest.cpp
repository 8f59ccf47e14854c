/*
 * Checks the comparison of two folder trees, from the walk of each side to the sorted list of
 * entries and the partial mark. Most tests build a left and a right tree from a text description,
 * run the blocking comparison and match the entries as lines of path, status and sizes. Some then
 * alter the right tree in place, because the outcome depends on bytes, dates or permissions that
 * the description gave both sides alike. The last ones cover the coroutine form with cancelling,
 * and the raw names of the statuses, which the expected lines also rely on.
 */
#include "services/compare/FolderDiff.h"

#include "QtPrinters.h"
#include "CompareTestSupport.h"
#include "TreeBuilder.h"

#include <QCoroTask>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Far above the item count of any tree built here, so a partial result in a test that uses it
// can't come from the limit.
constexpr int compareNoLimit = 50'000;

// Compares by root path and blocks until done, so the trees must outlive the call but not the
// result.
FolderDiff::Result comparedTrees(const TempTree& left, const TempTree& right, int limit = compareNoLimit)
{
    return FolderDiff::compareNow(left.root(), right.root(), limit);
}

} // namespace

TEST(FolderDiff, IdenticalTreesListEveryFileAsSameAndNoFolder)
{
    const QString description = QStringLiteral(
        "docs/a.txt = alpha\n"
        "docs/deep/b.txt = beta\n"
        "empty.txt\n"
        ".hidden = h\n"
        "nothing/\n");
    TempTree left(description);
    TempTree right(description);
    const FolderDiff::Result result = comparedTrees(left, right);
    // Folders present on both sides get no entry, not even the empty "nothing". A size of 0 is
    // still a size that is set, so empty.txt shows L=0 R=0 instead of leaving the fields out.
    EXPECT_EQ(CompareTest::lines(result), (QStringList{".hidden same L=1 R=1", "docs/a.txt same L=5 R=5",
                                          "docs/deep/b.txt same L=4 R=4", "empty.txt same L=0 R=0"}));
    EXPECT_FALSE(result.isPartial);
    EXPECT_EQ(result.count(FolderDiff::Status::same), 4);
    EXPECT_EQ(result.count(FolderDiff::Status::changed), 0);
}

// The two diff.txt files have equal sizes and differ in their last byte, while size.txt differs in
// length already. "x" is a folder on the left and a file on the right, the one clash of kinds.
TEST(FolderDiff, ClassifiesEveryKindOfDifference)
{
    TempTree left(QStringLiteral(
        "common/same.txt = hello\n"
        "common/diff.txt = abcdefghij\n"
        "common/size.txt = short\n"
        "onlyL.txt = x\n"
        ".DS_Store = h\n"
        "emptyL/\n"
        "emptyBoth/\n"
        "deep/3.txt = 3\n"
        "deep/a/2.txt = 2\n"
        "deep/a/b/1.txt = 1\n"
        "deep/a/c/\n"
        "x/inner.txt = in\n"
        "x/sub/y.txt = y\n"));
    TempTree right(QStringLiteral(
        "common/same.txt = hello\n"
        "common/diff.txt = abcdefghiX\n"
        "common/size.txt = longer text\n"
        "onlyR.txt = yy\n"
        "emptyBoth/\n"
        "x = a file\n"));
    const FolderDiff::Result result = comparedTrees(left, right);
    // A folder found on one side is folded into one entry with its count of files at any depth:
    // "deep" has 3.txt, a/2.txt and a/b/1.txt, so 3, and the empty a/c adds nothing. The clash at
    // "x" gives a changed entry without sizes, and the left folder's contents then follow as
    // one-sided entries, with x/sub folded in its turn.
    EXPECT_EQ(CompareTest::lines(result), (QStringList{
                                 ".DS_Store onlyLeft L=1",
                                 "common/diff.txt changed L=10 R=10",
                                 "common/same.txt same L=5 R=5",
                                 "common/size.txt changed L=5 R=11",
                                 "deep onlyLeft folder files=3",
                                 "emptyL onlyLeft folder files=0",
                                 "onlyL.txt onlyLeft L=1",
                                 "onlyR.txt onlyRight R=2",
                                 "x changed",
                                 "x/inner.txt onlyLeft L=2",
                                 "x/sub onlyLeft folder files=1",
                             }));
    EXPECT_FALSE(result.isPartial);
    // The folded folders count once each: .DS_Store, deep, emptyL, onlyL.txt, x/inner.txt and
    // x/sub make 6. With 1, 3 and 1 below, that covers all 11 entries.
    EXPECT_EQ(result.count(FolderDiff::Status::onlyLeft), 6);
    EXPECT_EQ(result.count(FolderDiff::Status::onlyRight), 1);
    EXPECT_EQ(result.count(FolderDiff::Status::changed), 3);
    EXPECT_EQ(result.count(FolderDiff::Status::same), 1);
}

TEST(FolderDiff, EntriesComeInTheFileBrowsersOrderAndNamesAreCaseSensitive)
{
    // The names are picked to break a plain byte sort, which would put file10 before file2, Banana
    // before apple, and "a b.txt" and "a-c.txt" before "a/b.txt", as a space and a dash are lower
    // than a slash.
    TempTree left(QStringLiteral(
        "file10 = a\nfile2 = a\n"
        "cherry = a\nBanana = a\napple = a\n"
        "readme.txt = a\n"
        "a/b.txt = left\n"
        "\"a b.txt\" = a\n"
        "a-c.txt = a\n"));
    TempTree right(QStringLiteral("a/b.txt = right\nREADME.txt = b\n"));
    const FolderDiff::Result result = comparedTrees(left, right);
    QStringList paths;
    for (const FolderDiff::Entry& entry : result.entries)
        paths << entry.path;
    // A folder's contents follow it at once, before names that extend its own.
    EXPECT_EQ(paths, (QStringList{"a/b.txt", "a b.txt", "a-c.txt", "apple", "Banana", "cherry", "file2", "file10",
                                  "README.txt", "readme.txt"}));
    // Names equal but for case are told apart by their bytes.
    EXPECT_EQ(result.entries.at(8).status, FolderDiff::Status::onlyRight);
    // "R" is a lower byte than "r", so README.txt from the right takes index 8 and readme.txt from
    // the left index 9. They stay two one-sided entries and are not paired as one changed file.
    EXPECT_EQ(result.entries.at(9).status, FolderDiff::Status::onlyLeft);
}

TEST(FolderDiff, SmallFilesAreReadWhileLargeOnesGoByDate)
{
    const qint64 large = 70'000'000;
    // Taken from the code under test, so the boundary case follows if the limit changes. The test
    // needs it to stay below the 70,000,000 bytes of the large files.
    const qint64 limit = FolderDiff::readLimit;
    const QString description = QStringLiteral(
                                    "large-same-date size=%1 mtime=2024-01-02T03:04:05Z\n"
                                    "large-other-date size=%1 mtime=2024-01-02T03:04:05Z\n"
                                    "at-limit size=%2 mtime=2024-01-02T03:04:05Z\n"
                                    "small size=10 mtime=2024-01-02T03:04:05Z\n")
                                    .arg(large)
                                    .arg(limit);
    TempTree left(description);
    TempTree right(description);
    // The last byte changes but the date is kept. The file is over the limit and is not read, so
    // it is still expected to be "same".
    CompareTest::poke(right.path(QStringLiteral("large-same-date")), large - 1, 'x');
    // This is 2024-01-02T03:04:06Z, one second after the date in the description. The bytes stay
    // equal, so the date alone makes the file "changed".
    CompareTest::setModified(right.path(QStringLiteral("large-other-date")), 1'704'164'646);
    // A file of exactly the limit is still read. Size and date match, so the last byte is the one
    // thing that can reveal the change.
    CompareTest::poke(right.path(QStringLiteral("at-limit")), limit - 1, 'x');
    CompareTest::poke(right.path(QStringLiteral("small")), 9, 'x');

    const FolderDiff::Result result = comparedTrees(left, right);
    EXPECT_EQ(CompareTest::lines(result), (QStringList{
                                 QStringLiteral("at-limit changed L=%1 R=%1").arg(limit),
                                 QStringLiteral("large-other-date changed L=%1 R=%1").arg(large),
                                 QStringLiteral("large-same-date same L=%1 R=%1").arg(large),
                                 "small changed L=10 R=10",
                             }));
}

TEST(FolderDiff, FilesThatCannotBeReadAreNeverTheSame)
{
    // Equal sizes and dates, so only reading could call them the same.
    const qint64 large = 70'000'000;
    // The large file is here because matching dates would otherwise be enough to call it the same:
    // it must be readable too, even though its contents are not compared.
    const QString description =
        QStringLiteral("small.txt size=10 mtime=2024-01-02T03:04:05Z\n"
                       "large.bin size=%1 mtime=2024-01-02T03:04:05Z\n")
            .arg(large);
    TempTree left(description);
    TempTree right(description);
    ::chmod(QFile::encodeName(right.path(QStringLiteral("small.txt"))).constData(), 0);
    ::chmod(QFile::encodeName(right.path(QStringLiteral("large.bin"))).constData(), 0);

    FolderDiff::Result result;
    // Both roots are opened to all, so that the walk as another user can still list them. The
    // result is kept outside the body and checked once the user is switched back.
    CompareTest::withoutRoot({left.root(), right.root()}, [&] { result = comparedTrees(left, right); });
    // The sizes are still known, because reading a file's size needs access to its folder and not
    // to the file itself.
    EXPECT_EQ(CompareTest::lines(result), (QStringList{QStringLiteral("large.bin changed L=%1 R=%1").arg(large),
                                          "small.txt changed L=10 R=10"}));
}

TEST(FolderDiff, UnreadableSubfolderListsItselfButNoContents)
{
    TempTree left(QStringLiteral("locked/inner.txt = a\nopen.txt = b\n"));
    // The file is listed before its folder is given mode 000.
    TempTree right(QStringLiteral("locked/inner.txt = a\nlocked/ mode=000\nopen.txt = b\n"));
    FolderDiff::Result result;
    // The left "locked" is opened as well; otherwise the other user might be kept out on both
    // sides, and inner.txt would not show at all.
    CompareTest::withoutRoot({left.root(), right.root(), left.path("locked")}, [&] { result = comparedTrees(left, right); });
    // "locked" exists on both sides and so has no entry of its own. Its right contents can't be
    // listed, so the left inner.txt looks one-sided, and the result is still not marked partial.
    EXPECT_EQ(CompareTest::lines(result), (QStringList{"locked/inner.txt onlyLeft L=1", "open.txt same L=1 R=1"}));
    EXPECT_FALSE(result.isPartial);
}

TEST(FolderDiff, LinksAndSpecialFilesAreNotItems)
{
    TempTree outside(QStringLiteral("target.txt = outside\nfolder/x.txt = x\n"));
    const QString description = QStringLiteral("real.txt = same\n");
    TempTree left(description);
    TempTree right(description);
    // "inside" is a link on both sides with the same target, so its absence below shows that even
    // matching links are left out, and not just those that lead out of the tree.
    TreeBuilder::build(left.root(), QStringLiteral("out -> %1\nout-folder -> %2\ninside -> real.txt\n")
                                        .arg(outside.path(QStringLiteral("target.txt")),
                                             outside.path(QStringLiteral("folder"))));
    TreeBuilder::build(right.root(), QStringLiteral("inside -> real.txt\n"));
    // Named pipes on both sides: never opened, so nothing waits on them.
    ASSERT_EQ(::mkfifo(QFile::encodeName(left.path(QStringLiteral("pipe"))).constData(), 0644), 0);
    // Opening a pipe to read normally blocks until a writer comes, so a comparison that opened
    // this pair would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(right.path(QStringLiteral("pipe"))).constData(), 0644), 0);

    const FolderDiff::Result result = comparedTrees(left, right);
    EXPECT_EQ(CompareTest::lines(result), QStringList{"real.txt same L=4 R=4"});
}

TEST(FolderDiff, LimitStopsEachWalkAndMarksThePartialResult)
{
    const QString five = QStringLiteral("f1 = 1\nf2 = 2\nf3 = 3\nf4 = 4\nf5 = 5\n");
    TempTree left(five);
    TempTree right(five);

    // Which three files a side sees is left open, so the checks use sums. If the left saw f1 to f3
    // and the right f3 to f5, one is in both and two are one-sided on each side: 2 + 1 = 3.
    const FolderDiff::Result partial = comparedTrees(left, right, 3);
    EXPECT_TRUE(partial.isPartial);
    // Each side saw three items; what one side missed shows as one-sided on the other.
    const qsizetype both = partial.count(FolderDiff::Status::same) + partial.count(FolderDiff::Status::changed);
    EXPECT_EQ(partial.count(FolderDiff::Status::onlyLeft) + both, 3);
    EXPECT_EQ(partial.count(FolderDiff::Status::onlyRight) + both, 3);

    // Reaching the limit exactly is not partial; there must be an item beyond it.
    const FolderDiff::Result exact = comparedTrees(left, right, 5);
    EXPECT_FALSE(exact.isPartial);
    EXPECT_EQ(exact.count(FolderDiff::Status::same), 5);

    // Folders count as items too.
    TempTree nested(QStringLiteral("a/b/c.txt = c\n"));
    TempTree empty;
    // "a", "a/b" and "a/b/c.txt" are three items, though the result folds them into one entry. So
    // a limit of 3 is enough and 2 is not.
    EXPECT_FALSE(comparedTrees(nested, empty, 3).isPartial);
    EXPECT_TRUE(comparedTrees(nested, empty, 2).isPartial);
}

TEST(FolderDiff, MissingRootsContributeNothing)
{
    TempTree right(QStringLiteral("one.txt = 1\ntwo.txt = 22\n"));
    const QString missing = right.path(QStringLiteral("nope"));
    EXPECT_EQ(CompareTest::lines(FolderDiff::compareNow(missing, right.root(), compareNoLimit)),
              (QStringList{"one.txt onlyRight R=1", "two.txt onlyRight R=2"}));
    // A root that is a file counts as an empty tree, just like a missing one.
    EXPECT_EQ(CompareTest::lines(FolderDiff::compareNow(right.path(QStringLiteral("one.txt")), right.root(), compareNoLimit)),
              (QStringList{"one.txt onlyRight R=1", "two.txt onlyRight R=2"}));
    // No error is reported: two missing roots equal a default result, the same as two empty
    // folders would give.
    EXPECT_EQ(FolderDiff::compareNow(missing, missing, compareNoLimit), FolderDiff::Result{});
}

TEST(FolderDiff, RootReachedThroughALinkIsWalked)
{
    TempTree left(QStringLiteral("a.txt = a\n"));
    TempTree right(QStringLiteral("real/a.txt = a\n"));
    TreeBuilder::build(right.root(), QStringLiteral("link -> %1\n").arg(right.path(QStringLiteral("real"))));
    // A link is followed when it is the root itself, unlike links met inside a tree, which are
    // left out.
    EXPECT_EQ(CompareTest::lines(FolderDiff::compareNow(left.root(), right.path(QStringLiteral("link")), compareNoLimit)),
              QStringList{"a.txt same L=1 R=1"});
}

TEST(FolderDiff, ComparesOffTheMainThreadAndStopsWhenCancelled)
{
    TempTree left(QStringLiteral("a.txt = a\nb.txt = b\n"));
    TempTree right(QStringLiteral("a.txt = a\n"));
    // waitFor runs an event loop until the coroutine is done, so the test can stay an ordinary
    // function.
    const FolderDiff::Result result = QCoro::waitFor(FolderDiff::compare(left.root(), right.root(), compareNoLimit));
    EXPECT_EQ(CompareTest::lines(result), (QStringList{"a.txt same L=1 R=1", "b.txt onlyLeft L=1"}));

    CancelFlag cancel;
    cancel.cancel();
    const FolderDiff::Result cancelled = QCoro::waitFor(FolderDiff::compare(left.root(), right.root(), compareNoLimit, cancel));
    // Cancelling drops all entries, unlike the limit, which keeps what was found. The partial mark
    // is what tells this result from that of two empty trees.
    EXPECT_TRUE(cancelled.entries.isEmpty());
    EXPECT_TRUE(cancelled.isPartial);
}

TEST(FolderDiff, StatusesKeepTheirRawValues)
{
    QStringList raw;
    // Each name must lead back to its own status, and the list built here also pins the order of
    // allCases.
    for (const FolderDiff::Status status : FolderDiff::Statuses::allCases()) {
        raw << FolderDiff::Statuses::rawValue(status);
        EXPECT_EQ(FolderDiff::Statuses::fromRawValue(raw.last()), status);
    }
    EXPECT_EQ(raw, (QStringList{"onlyLeft", "onlyRight", "changed", "same"}));
    // The lookup is case-sensitive, and an unknown name gives no value instead of a default
    // status.
    EXPECT_EQ(FolderDiff::Statuses::fromRawValue(u"Same"), std::nullopt);
    const QSet<FolderDiff::Status> set{FolderDiff::Status::same, FolderDiff::Status::same, FolderDiff::Status::changed};
    // Three values go in and the repeated "same" collapses, so hashing and equality of statuses
    // must agree.
    EXPECT_EQ(set.size(), 2);
}
