#include "services/compare/FolderDiff.h"

#include "QtPrinters.h"
#include "CompareTestSupport.h"
#include "TreeBuilder.h"
#include "support/Dates.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

using FolderDiff::Entry;
using FolderDiff::Status;
using FolderDiff::SyncMode;

namespace {

Entry file(const QString& path, Status status, qint64 left = 1, qint64 right = 1)
{
    Entry entry{path, status, false, std::nullopt, std::nullopt, 0};
    if (status != Status::onlyRight)
        entry.leftSize = left;
    if (status != Status::onlyLeft)
        entry.rightSize = right;
    return entry;
}

Entry folder(const QString& path, Status status, qint64 files)
{
    return Entry{path, status, true, std::nullopt, std::nullopt, files};
}

// The plan in words: "copy FROM>TO", "replace PATH", "remove PATH", with
// paths relative to the roots and "L:" or "R:" for the side.
QStringList described(const FolderDiff::SyncPlan& plan, const QString& left, const QString& right)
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
struct Roots {
    TempTree tree{QStringLiteral("left/\nright/\n")};
    QString left = tree.path(QStringLiteral("left"));
    QString right = tree.path(QStringLiteral("right"));
};

QDateTime at(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

} // namespace

TEST(FolderSyncPlan, EachModeFollowsItsTable)
{
    Roots roots;
    const FolderDiff::Result result{{
        file(QStringLiteral("a.txt"), Status::onlyLeft),
        folder(QStringLiteral("b"), Status::onlyRight, 3),
        file(QStringLiteral("c.txt"), Status::changed, 1, 2),
        file(QStringLiteral("d.txt"), Status::same),
        Entry{QStringLiteral("e"), Status::changed, false, std::nullopt, std::nullopt, 0}, // folder against file
    }};
    // The left side of c.txt is newer.
    const auto modified = [&](const QString& path) {
        return path.startsWith(roots.left) ? at(2000) : at(1000);
    };
    const struct {
        SyncMode mode;
        QStringList plan;
    } cases[] = {
        {SyncMode::copyMissing(true), {"copy L:a.txt>R:a.txt"}},
        {SyncMode::copyMissing(false), {"copy R:b>L:b"}},
        {SyncMode::mirror(true),
         {"copy L:a.txt>R:a.txt", "copy L:c.txt>R:c.txt", "copy L:e>R:e", "replace R:c.txt", "replace R:e", "remove R:b"}},
        {SyncMode::mirror(false),
         {"copy R:b>L:b", "copy R:c.txt>L:c.txt", "copy R:e>L:e", "replace L:c.txt", "replace L:e", "remove L:a.txt"}},
        {SyncMode::bothWays(), {"copy L:a.txt>R:a.txt", "copy R:b>L:b", "copy L:c.txt>R:c.txt", "replace R:c.txt"}},
    };
    for (const auto& c : cases) {
        const FolderDiff::SyncPlan plan = FolderDiff::plan(result, roots.left, roots.right, c.mode, modified);
        EXPECT_EQ(described(plan, roots.left, roots.right), c.plan) << int(c.mode.kind) << c.mode.toRight;
        for (const QString& replaced : plan.replaced)
            EXPECT_EQ(std::count_if(plan.copies.cbegin(), plan.copies.cend(),
                                    [&](const auto& move) { return move.to == replaced; }),
                      1);
    }
}

TEST(FolderSyncPlan, SameEntriesPlanNothingInAnyMode)
{
    Roots roots;
    const FolderDiff::Result result{{file(QStringLiteral("a"), Status::same), file(QStringLiteral("b/c"), Status::same)}};
    for (const SyncMode mode : {SyncMode::copyMissing(true), SyncMode::copyMissing(false), SyncMode::mirror(true),
                                SyncMode::mirror(false), SyncMode::bothWays()}) {
        const FolderDiff::SyncPlan plan = FolderDiff::plan(result, roots.left, roots.right, mode);
        EXPECT_TRUE(plan.isEmpty());
        EXPECT_EQ(plan, FolderDiff::SyncPlan{});
    }
}

TEST(FolderSyncPlan, BothWaysLetsTheNewerFileWin)
{
    Roots roots;
    const FolderDiff::Result result{{file(QStringLiteral("x"), Status::changed)}};
    const struct {
        QDateTime left;
        QDateTime right;
        QStringList plan;
    } cases[] = {
        {at(2000), at(1000), {"copy L:x>R:x", "replace R:x"}},
        {at(1000), at(2000), {"copy R:x>L:x", "replace L:x"}},
        {at(1000), at(1000), {}},
        // An unreadable date is the distant past: the other side wins.
        {QDateTime(), at(1000), {"copy R:x>L:x", "replace L:x"}},
    };
    for (const auto& c : cases) {
        int asked = 0;
        const auto modified = [&](const QString& path) {
            ++asked;
            return path.startsWith(roots.left) ? c.left : c.right;
        };
        const auto plan = FolderDiff::plan(result, roots.left, roots.right, SyncMode::bothWays(), modified);
        EXPECT_EQ(described(plan, roots.left, roots.right), c.plan);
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
    const FolderDiff::Result result{{file(QStringLiteral("x"), Status::changed), file(QStringLiteral("y"), Status::changed)}};
    const auto plan = FolderDiff::plan(result, left, right, SyncMode::bothWays());
    EXPECT_EQ(described(plan, left, right), (QStringList{"copy R:x>L:x", "copy L:y>R:y", "replace L:x", "replace R:y"}));
}

TEST(FolderSyncPlan, ListsKeepTheOrderOfTheEntries)
{
    Roots roots;
    const FolderDiff::Result result{{file(QStringLiteral("a"), Status::onlyLeft), file(QStringLiteral("b/c"), Status::onlyLeft),
                                     file(QStringLiteral("d"), Status::onlyLeft)}};
    const auto plan = FolderDiff::plan(result, roots.left, roots.right, SyncMode::copyMissing(true));
    EXPECT_EQ(described(plan, roots.left, roots.right), (QStringList{"copy L:a>R:a", "copy L:b/c>R:b/c", "copy L:d>R:d"}));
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
                                         file(QStringLiteral("extra"), Status::onlyLeft),
                                         folder(QStringLiteral("folder"), Status::onlyRight, 0),
                                         file(QStringLiteral("gone"), Status::onlyRight),
                                         file(QStringLiteral("new"), Status::onlyLeft),
                                         file(QStringLiteral("seen-late"), Status::onlyRight),
                                     },
                                     true};
    EXPECT_EQ(described(FolderDiff::plan(partial, left, right, SyncMode::copyMissing(true)), left, right),
              QStringList{"copy L:new>R:new"});
    EXPECT_EQ(described(FolderDiff::plan(partial, left, right, SyncMode::bothWays()), left, right),
              (QStringList{"copy R:gone>L:gone", "copy L:new>R:new"}));
    // A mirror neither copies onto them nor removes what the other side has.
    EXPECT_EQ(described(FolderDiff::plan(partial, left, right, SyncMode::mirror(true)), left, right),
              (QStringList{"copy L:new>R:new", "remove R:gone"}));
    EXPECT_EQ(described(FolderDiff::plan(partial, left, right, SyncMode::mirror(false)), left, right),
              (QStringList{"copy R:gone>L:gone", "remove L:new"}));
}

TEST(FolderSyncPlan, APathThatCannotBeCheckedCountsAsTaken)
{
    TempTree tree(QStringLiteral("left/locked/a = 1\nright/locked/\nright/locked/ mode=000\n"));
    const QString left = tree.path(QStringLiteral("left"));
    const QString right = tree.path(QStringLiteral("right"));
    // The right walk could not read "locked", so its contents look missing there.
    const FolderDiff::Result result{{file(QStringLiteral("locked/a"), Status::onlyLeft)}};
    FolderDiff::SyncPlan plan;
    CompareTest::withoutRoot({tree.root(), left, right},
                             [&] { plan = FolderDiff::plan(result, left, right, SyncMode::copyMissing(true)); });
    EXPECT_TRUE(plan.isEmpty());
}

TEST(FolderSyncPlan, ModesCompareByCaseAndDirection)
{
    EXPECT_EQ(SyncMode::mirror(true), SyncMode::mirror(true));
    EXPECT_NE(SyncMode::mirror(true), SyncMode::mirror(false));
    EXPECT_NE(SyncMode::mirror(true), SyncMode::copyMissing(true));
    EXPECT_EQ(SyncMode::bothWays(), SyncMode::bothWays());
    EXPECT_EQ(qHash(SyncMode::copyMissing(false)), qHash(SyncMode::copyMissing(false)));
}
