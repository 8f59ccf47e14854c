#include "services/compare/FolderDiff.h"

#include "QtPrinters.h"
#include "CompareTestSupport.h"
#include "TreeBuilder.h"
#include "support/Dates.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

namespace {

FolderDiff::Entry planFile(const QString& path, FolderDiff::Status status, qint64 left = 1, qint64 right = 1)
{
    FolderDiff::Entry entry{path, status, false, std::nullopt, std::nullopt, 0};
    if (status != FolderDiff::Status::onlyRight)
        entry.leftSize = left;
    if (status != FolderDiff::Status::onlyLeft)
        entry.rightSize = right;
    return entry;
}

FolderDiff::Entry planFolder(const QString& path, FolderDiff::Status status, qint64 files)
{
    return FolderDiff::Entry{path, status, true, std::nullopt, std::nullopt, files};
}

// The plan in words: "copy FROM>TO", "replace PATH", "remove PATH", with
// paths relative to the roots and "L:" or "R:" for the side.
QStringList describedPlan(const FolderDiff::SyncPlan& plan, const QString& left, const QString& right)
{
    const auto side = [&](const QString& path) {
        if (path.startsWith(left + u'/'))
            return QStringLiteral("L:") + path.mid(left.size() + 1);
        if (path.startsWith(right + u'/'))
            return QStringLiteral("R:") + path.mid(right.size() + 1);
        return path;
    };
    QStringList out;
    for (const auto& move : plan.copies)
        out << QStringLiteral("copy ") + side(move.from) + u'>' + side(move.to);
    for (const QString& path : plan.replaced)
        out << QStringLiteral("replace ") + side(path);
    for (const QString& path : plan.removed)
        out << QStringLiteral("remove ") + side(path);
    return out;
}

// Two empty roots: nothing the plan names exists yet, so no copy is left out.
struct PlanRoots {
    TempTree tree{QStringLiteral("left/\nright/\n")};
    QString left = tree.path(QStringLiteral("left"));
    QString right = tree.path(QStringLiteral("right"));
};

QDateTime planDate(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

} // namespace

TEST(FolderSyncPlan, EachModeFollowsItsTable)
{
    PlanRoots roots;
    const FolderDiff::Result result{{
        planFile(QStringLiteral("a.txt"), FolderDiff::Status::onlyLeft),
        planFolder(QStringLiteral("b"), FolderDiff::Status::onlyRight, 3),
        planFile(QStringLiteral("c.txt"), FolderDiff::Status::changed, 1, 2),
        planFile(QStringLiteral("d.txt"), FolderDiff::Status::same),
        // A folder against a file.
        FolderDiff::Entry{QStringLiteral("e"), FolderDiff::Status::changed, false, std::nullopt, std::nullopt, 0},
    }};
    // The left side of c.txt is newer.
    const auto modified = [&](const QString& path) {
        return path.startsWith(roots.left) ? planDate(2000) : planDate(1000);
    };
    const struct {
        FolderDiff::SyncMode mode;
        QStringList plan;
    } cases[] = {
        {FolderDiff::SyncMode::copyMissing(true), {"copy L:a.txt>R:a.txt"}},
        {FolderDiff::SyncMode::copyMissing(false), {"copy R:b>L:b"}},
        {FolderDiff::SyncMode::mirror(true),
         {"copy L:a.txt>R:a.txt", "copy L:c.txt>R:c.txt", "copy L:e>R:e", "replace R:c.txt", "replace R:e", "remove R:b"}},
        {FolderDiff::SyncMode::mirror(false),
         {"copy R:b>L:b", "copy R:c.txt>L:c.txt", "copy R:e>L:e", "replace L:c.txt", "replace L:e", "remove L:a.txt"}},
        {FolderDiff::SyncMode::bothWays(), {"copy L:a.txt>R:a.txt", "copy R:b>L:b", "copy L:c.txt>R:c.txt", "replace R:c.txt"}},
    };
    for (const auto& c : cases) {
        const FolderDiff::SyncPlan plan = FolderDiff::plan(result, roots.left, roots.right, c.mode, modified);
        EXPECT_EQ(describedPlan(plan, roots.left, roots.right), c.plan) << int(c.mode.kind) << c.mode.toRight;
        for (const QString& replaced : plan.replaced)
            EXPECT_EQ(std::count_if(plan.copies.cbegin(), plan.copies.cend(),
                                    [&](const auto& move) { return move.to == replaced; }),
                      1);
    }
}

// A folder against a file is one item in every mode: its contents, listed
// after it, are neither copied into the file nor removed one by one. The
// entry after them ("z", on the left only) is planned as usual.
TEST(FolderSyncPlan, AFolderAgainstAFileIsPlannedAsOneItem)
{
    const QString folderLeft = QStringLiteral("left/e/x = 1\nleft/e/sub/y = 2\nright/e = f\nleft/z = 1\n");
    const QString folderRight = QStringLiteral("left/e = f\nright/e/x = 1\nright/e/sub/y = 2\nleft/z = 1\n");
    const struct {
        const QString& tree;
        FolderDiff::SyncMode mode;
        QStringList plan;
    } cases[] = {
        {folderLeft, FolderDiff::SyncMode::mirror(true), {"copy L:e>R:e", "copy L:z>R:z", "replace R:e"}},
        {folderLeft, FolderDiff::SyncMode::mirror(false), {"copy R:e>L:e", "replace L:e", "remove L:z"}},
        {folderLeft, FolderDiff::SyncMode::copyMissing(true), {"copy L:z>R:z"}},
        {folderLeft, FolderDiff::SyncMode::bothWays(), {"copy L:z>R:z"}},
        {folderRight, FolderDiff::SyncMode::mirror(true), {"copy L:e>R:e", "copy L:z>R:z", "replace R:e"}},
        {folderRight, FolderDiff::SyncMode::mirror(false), {"copy R:e>L:e", "replace L:e", "remove L:z"}},
        {folderRight, FolderDiff::SyncMode::copyMissing(false), {}},
    };
    for (const auto& c : cases) {
        TempTree tree(c.tree);
        const QString left = tree.path(QStringLiteral("left"));
        const QString right = tree.path(QStringLiteral("right"));
        const FolderDiff::Status side = &c.tree == &folderLeft ? FolderDiff::Status::onlyLeft : FolderDiff::Status::onlyRight;
        const FolderDiff::Result result{{
            FolderDiff::Entry{QStringLiteral("e"), FolderDiff::Status::changed, false, std::nullopt, std::nullopt, 0},
            planFolder(QStringLiteral("e/sub"), side, 1),
            planFile(QStringLiteral("e/x"), side),
            planFile(QStringLiteral("z"), FolderDiff::Status::onlyLeft),
        }};
        EXPECT_EQ(describedPlan(FolderDiff::plan(result, left, right, c.mode), left, right), c.plan)
            << c.tree.toStdString() << int(c.mode.kind) << c.mode.toRight;
    }
}

TEST(FolderSyncPlan, SameEntriesPlanNothingInAnyMode)
{
    PlanRoots roots;
    const FolderDiff::Result result{{planFile(QStringLiteral("a"), FolderDiff::Status::same),
                                     planFile(QStringLiteral("b/c"), FolderDiff::Status::same)}};
    for (const FolderDiff::SyncMode mode :
         {FolderDiff::SyncMode::copyMissing(true), FolderDiff::SyncMode::copyMissing(false),
          FolderDiff::SyncMode::mirror(true), FolderDiff::SyncMode::mirror(false), FolderDiff::SyncMode::bothWays()}) {
        const FolderDiff::SyncPlan plan = FolderDiff::plan(result, roots.left, roots.right, mode);
        EXPECT_TRUE(plan.isEmpty());
        EXPECT_EQ(plan, FolderDiff::SyncPlan{});
    }
}

TEST(FolderSyncPlan, BothWaysLetsTheNewerFileWin)
{
    PlanRoots roots;
    const FolderDiff::Result result{{planFile(QStringLiteral("x"), FolderDiff::Status::changed)}};
    const struct {
        QDateTime left;
        QDateTime right;
        QStringList plan;
    } cases[] = {
        {planDate(2000), planDate(1000), {"copy L:x>R:x", "replace R:x"}},
        {planDate(1000), planDate(2000), {"copy R:x>L:x", "replace L:x"}},
        {planDate(1000), planDate(1000), {}},
        // An unreadable date is the distant past: the other side wins.
        {QDateTime(), planDate(1000), {"copy R:x>L:x", "replace L:x"}},
    };
    for (const auto& c : cases) {
        int asked = 0;
        const auto modified = [&](const QString& path) {
            ++asked;
            return path.startsWith(roots.left) ? c.left : c.right;
        };
        const auto plan = FolderDiff::plan(result, roots.left, roots.right, FolderDiff::SyncMode::bothWays(), modified);
        EXPECT_EQ(describedPlan(plan, roots.left, roots.right), c.plan);
        EXPECT_EQ(asked, 2);
    }
}

TEST(FolderSyncPlan, DefaultDatesComeFromTheFileSystem)
{
    TempTree tree(QStringLiteral("left/x = 1\nright/x = 2\nleft/y = 1\n"));
    CompareTest::setModified(tree.path(QStringLiteral("left/x")), 1'704'067'200); // 2024-01-01
    CompareTest::setModified(tree.path(QStringLiteral("right/x")), 1'717'200'000);
    CompareTest::setModified(tree.path(QStringLiteral("left/y")), 1'717'200'000);
    const QString left = tree.path(QStringLiteral("left"));
    const QString right = tree.path(QStringLiteral("right"));
    EXPECT_EQ(FolderDiff::modifiedDate(tree.path(QStringLiteral("left/x"))),
              QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_TRUE(Dates::isDistantPast(FolderDiff::modifiedDate(tree.path(QStringLiteral("nope")))));

    // y is gone on the right since the comparison: its unreadable date loses.
    const FolderDiff::Result result{{planFile(QStringLiteral("x"), FolderDiff::Status::changed),
                                     planFile(QStringLiteral("y"), FolderDiff::Status::changed)}};
    const auto plan = FolderDiff::plan(result, left, right, FolderDiff::SyncMode::bothWays());
    EXPECT_EQ(describedPlan(plan, left, right), (QStringList{"copy R:x>L:x", "copy L:y>R:y", "replace L:x", "replace R:y"}));
}

TEST(FolderSyncPlan, ListsKeepTheOrderOfTheEntries)
{
    PlanRoots roots;
    const FolderDiff::Result result{{planFile(QStringLiteral("a"), FolderDiff::Status::onlyLeft),
                                     planFile(QStringLiteral("b/c"), FolderDiff::Status::onlyLeft),
                                     planFile(QStringLiteral("d"), FolderDiff::Status::onlyLeft)}};
    const auto plan = FolderDiff::plan(result, roots.left, roots.right, FolderDiff::SyncMode::copyMissing(true));
    EXPECT_EQ(describedPlan(plan, roots.left, roots.right), (QStringList{"copy L:a>R:a", "copy L:b/c>R:b/c", "copy L:d>R:d"}));
}

TEST(FolderSyncPlan, NeverCopiesOntoAnItemTheComparisonDidNotSee)
{
    // The left walk stopped before "seen-late" and "folder"; the right one
    // before "extra". A partial comparison lists them as one-sided.
    TempTree tree(QStringLiteral("left/seen-late = L\nleft/folder/x = 1\nleft/extra = L\nleft/new = L\n"
                                 "right/seen-late = R\nright/folder/\nright/extra = R\nright/gone = R\n"));
    const QString left = tree.path(QStringLiteral("left"));
    const QString right = tree.path(QStringLiteral("right"));
    const FolderDiff::Result partial{{
                                         planFile(QStringLiteral("extra"), FolderDiff::Status::onlyLeft),
                                         planFolder(QStringLiteral("folder"), FolderDiff::Status::onlyRight, 0),
                                         planFile(QStringLiteral("gone"), FolderDiff::Status::onlyRight),
                                         planFile(QStringLiteral("new"), FolderDiff::Status::onlyLeft),
                                         planFile(QStringLiteral("seen-late"), FolderDiff::Status::onlyRight),
                                     },
                                     true};
    EXPECT_EQ(describedPlan(FolderDiff::plan(partial, left, right, FolderDiff::SyncMode::copyMissing(true)), left, right),
              QStringList{"copy L:new>R:new"});
    EXPECT_EQ(describedPlan(FolderDiff::plan(partial, left, right, FolderDiff::SyncMode::bothWays()), left, right),
              (QStringList{"copy R:gone>L:gone", "copy L:new>R:new"}));
    // A mirror neither copies onto them nor removes what the other side has.
    EXPECT_EQ(describedPlan(FolderDiff::plan(partial, left, right, FolderDiff::SyncMode::mirror(true)), left, right),
              (QStringList{"copy L:new>R:new", "remove R:gone"}));
    EXPECT_EQ(describedPlan(FolderDiff::plan(partial, left, right, FolderDiff::SyncMode::mirror(false)), left, right),
              (QStringList{"copy R:gone>L:gone", "remove L:new"}));
}

TEST(FolderSyncPlan, APathThatCannotBeCheckedCountsAsTaken)
{
    TempTree tree(QStringLiteral("left/locked/a = 1\nright/locked/\nright/locked/ mode=000\n"));
    const QString left = tree.path(QStringLiteral("left"));
    const QString right = tree.path(QStringLiteral("right"));
    // The right walk could not read "locked", so its contents look missing there.
    const FolderDiff::Result result{{planFile(QStringLiteral("locked/a"), FolderDiff::Status::onlyLeft)}};
    FolderDiff::SyncPlan plan;
    CompareTest::withoutRoot({tree.root(), left, right},
                             [&] { plan = FolderDiff::plan(result, left, right, FolderDiff::SyncMode::copyMissing(true)); });
    EXPECT_TRUE(plan.isEmpty());
}

TEST(FolderSyncPlan, ModesCompareByCaseAndDirection)
{
    EXPECT_EQ(FolderDiff::SyncMode::mirror(true), FolderDiff::SyncMode::mirror(true));
    EXPECT_NE(FolderDiff::SyncMode::mirror(true), FolderDiff::SyncMode::mirror(false));
    EXPECT_NE(FolderDiff::SyncMode::mirror(true), FolderDiff::SyncMode::copyMissing(true));
    EXPECT_EQ(FolderDiff::SyncMode::bothWays(), FolderDiff::SyncMode::bothWays());
    EXPECT_EQ(qHash(FolderDiff::SyncMode::copyMissing(false)), qHash(FolderDiff::SyncMode::copyMissing(false)));
}
