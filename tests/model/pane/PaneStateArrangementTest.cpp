#include "model/pane/PaneState.h"


#include "PaneTestSupport.h"
#include "EventLoop.h"
#include "TreeBuilder.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

class PaneStateArrangementTest : public ::testing::Test {
};

TEST_F(PaneStateArrangementTest, SortingByAKeyChoosesItsDirection)
{
    TempTree tree(QStringLiteral("a.txt size=30\nb.txt size=10\nc.txt size=20"));
    PaneState pane(tree.root());
    ASSERT_TRUE(loaded(pane));

    // A new key: names and kinds ascend, sizes and dates descend.
    pane.sort(SortKey::size);
    EXPECT_EQ(pane.sortKey(), SortKey::size);
    EXPECT_FALSE(pane.sortAscending());
    EXPECT_EQ(names(pane.items()), (QStringList{"a.txt", "c.txt", "b.txt"}));
    // The same key again turns the direction.
    pane.sort(SortKey::size);
    EXPECT_TRUE(pane.sortAscending());
    EXPECT_EQ(names(pane.items()), (QStringList{"b.txt", "c.txt", "a.txt"}));
    pane.sort(SortKey::name);
    EXPECT_TRUE(pane.sortAscending());
    EXPECT_TRUE(pane.sortChosen());

    // While grouped by date, a key only ends the grouping.
    pane.setGroupByDate(true);
    pane.sort(SortKey::size);
    EXPECT_FALSE(pane.groupByDate());
    EXPECT_EQ(pane.sortKey(), SortKey::name);
    EXPECT_TRUE(pane.sortAscending());

    // A property sort ends with the next key.
    pane.sort(QStringLiteral("status"), false);
    EXPECT_EQ(pane.propertySort(), QStringLiteral("status"));
    pane.sort(SortKey::kind, true);
    EXPECT_FALSE(pane.propertySort().has_value());
}

TEST_F(PaneStateArrangementTest, LargeListsRearrangeInTheBackgroundAndOnlyTheNewestShows)
{
    const int count = PaneState::backgroundArrangeThreshold;
    QString description;
    for (int i = 0; i < count; ++i)
        description += QStringLiteral("file-%1.txt\n").arg(i, 4, 10, QLatin1Char('0'));
    TempTree tree(description);
    PaneState pane(tree.root());
    ASSERT_TRUE(loaded(pane));
    ASSERT_EQ(pane.items().size(), count);
    const QString first = pane.items().first().name;
    const QString last = pane.items().last().name;

    QSignalSpy items(&pane, &PaneState::itemsChanged);
    pane.setSortAscending(false);
    EXPECT_EQ(items.count(), 0); // arranged off the main thread
    ASSERT_TRUE(waitUntil([&] { return items.count() == 1; }));
    EXPECT_EQ(pane.items().first().name, last);
    EXPECT_EQ(pane.positions().value(pane.items().first().url), 0);

    // Re-arrangements in a row: whichever ends last, the newest one shows.
    for (int round = 0; round < 5; ++round) {
        pane.setSortAscending(false);
        ASSERT_TRUE(waitUntil([&] { return pane.items().first().name == last; }));
        items.clear();
        pane.setSortAscending(true);
        pane.setSortAscending(false);
        pane.setSortAscending(true);
        ASSERT_TRUE(waitUntil([&] { return items.count() >= 1; }));
        drainEvents(100);
        EXPECT_EQ(items.count(), 1) << round;
        EXPECT_EQ(pane.items().first().name, first) << round;
    }

    // A filter re-filters the arranged list in the background as well.
    pane.setFilter(QStringLiteral("file-0042"));
    ASSERT_TRUE(waitUntil([&] { return pane.items().size() == 1; }));
    EXPECT_EQ(pane.items().first().name, QStringLiteral("file-0042.txt"));

    // A filter typed while a re-sort runs keeps the re-sort.
    pane.setFilter(QString());
    ASSERT_TRUE(waitUntil([&] { return pane.items().size() == count; }));
    items.clear();
    pane.setSortAscending(false);
    pane.setFilter(QStringLiteral("file-00"));
    ASSERT_TRUE(waitUntil([&] { return items.count() >= 1; }));
    drainEvents(100);
    const QStringList shown = names(pane.items());
    ASSERT_GT(shown.size(), 1);
    QStringList descending = shown;
    std::sort(descending.begin(), descending.end(), std::greater<>());
    EXPECT_EQ(shown, descending);
    pane.setFilter(QString());
    ASSERT_TRUE(waitUntil([&] { return pane.items().size() == count; }));
    EXPECT_EQ(pane.items().first().name, last);
}

} // namespace
