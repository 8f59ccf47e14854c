#include "model/pane/PaneState.h"


#include "PaneTestSupport.h"
#include "EventLoop.h"
#include "TreeBuilder.h"

#include <gtest/gtest.h>

namespace {

class PaneStateNavigationTest : public ::testing::Test {
protected:
    TempTree tree{QStringLiteral("A/\nA/inner.txt\nB/\nB/b.txt\nC/")};
    QString a = tree.path(QStringLiteral("A"));
    QString b = tree.path(QStringLiteral("B"));
};

TEST_F(PaneStateNavigationTest, HistoryStacksAndRecentFolders)
{
    PaneState pane(a);
    pane.navigate(b);
    pane.navigate(a + QStringLiteral("/"));
    pane.navigate(b);
    EXPECT_EQ(pane.backStack(), (QList<QString>{a, b, a}));
    EXPECT_EQ(pane.recentFolders(), (QList<QString>{a, b}));

    // The same folder with or without a slash adds nothing.
    pane.navigate(b + QStringLiteral("/"));
    EXPECT_EQ(pane.backStack().size(), 3);

    pane.goBack();
    EXPECT_EQ(pane.url(), a);
    EXPECT_EQ(pane.forwardStack(), QList<QString>{b});
    ASSERT_TRUE(loaded(pane));

    pane.goForward();
    EXPECT_EQ(pane.url(), b);
    EXPECT_TRUE(pane.forwardStack().isEmpty());
    ASSERT_TRUE(loaded(pane));
    EXPECT_TRUE(pane.selection().isEmpty());
}

TEST_F(PaneStateNavigationTest, BackSelectsTheFolderJustLeft)
{
    PaneState pane(tree.root());
    ASSERT_TRUE(loaded(pane));
    pane.navigate(b);
    ASSERT_TRUE(loaded(pane));
    pane.goBack();
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(pane.selection(), QSet<QString>{b});
    EXPECT_EQ(pane.cursor(), b);
}

TEST_F(PaneStateNavigationTest, UpSelectsTheFolderAndIsUndoneByBack)
{
    PaneState pane(b);
    ASSERT_TRUE(loaded(pane));
    pane.goUp();
    EXPECT_EQ(pane.url(), tree.root());
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(pane.selection(), QSet<QString>{b});
    pane.goBack();
    EXPECT_EQ(pane.url(), b);
    ASSERT_TRUE(loaded(pane));

    PaneState root(QStringLiteral("/"));
    root.goUp();
    EXPECT_EQ(root.url(), QStringLiteral("/"));
    EXPECT_TRUE(root.backStack().isEmpty());
    ASSERT_TRUE(loaded(root));
}

TEST_F(PaneStateNavigationTest, NavigatingToTheSameFolder)
{
    PaneState pane(a);
    ASSERT_TRUE(loaded(pane));
    pane.navigate(a);
    EXPECT_FALSE(pane.isLoading()); // nothing to select: no reload

    pane.navigate(a, {tree.path(QStringLiteral("A/inner.txt"))});
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(pane.selection(), QSet<QString>{tree.path(QStringLiteral("A/inner.txt"))});
    EXPECT_TRUE(pane.backStack().isEmpty());
}

TEST_F(PaneStateNavigationTest, ListingsKeepTheHistory)
{
    PaneState pane(a);
    ASSERT_TRUE(loaded(pane));
    EXPECT_FALSE(pane.canGoBack());
    pane.show(Listing{Listing::Kind::trash()});
    EXPECT_TRUE(pane.canGoBack());
    EXPECT_EQ(pane.url(), a);
    ASSERT_TRUE(loaded(pane));

    pane.goBack(); // closes the listing, history untouched
    EXPECT_FALSE(pane.listing().has_value());
    EXPECT_TRUE(pane.backStack().isEmpty());
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(pane.items().size(), 1);

    pane.show(Listing{Listing::Kind::trash()});
    pane.navigate(a, {tree.path(QStringLiteral("A/inner.txt"))});
    EXPECT_FALSE(pane.listing().has_value());
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(pane.selection(), QSet<QString>{tree.path(QStringLiteral("A/inner.txt"))});

    pane.reveal({}, false);
    EXPECT_FALSE(pane.isLoading());
}

// Items made one after another are renamed in turn: the second one's reveal
// waits until the first one's rename has ended, and the selection revealed
// after that rename leaves the second one's rename asked for.
TEST_F(PaneStateNavigationTest, ItemsMadeOneAfterAnotherAreRenamedInTurn)
{
    PaneState pane(tree.root());
    ASSERT_TRUE(loaded(pane));
    const quint64 first = pane.expectRename();
    const quint64 second = pane.expectRename();
    EXPECT_TRUE(pane.isExpectingRename());
    pane.settleRename(first, a);
    pane.settleRename(second, b);
    EXPECT_FALSE(pane.isExpectingRename());
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(pane.renaming(), a);
    drainEvents(20);
    EXPECT_EQ(pane.renaming(), a);
    EXPECT_TRUE(pane.awaitsRenameOf(b));

    // The first rename ends, and its result is selected while the second's
    // reveal is under way: as that reveal asks for its rename. The second's
    // rename stays asked for, or has begun already (a read that answers at
    // once publishes within the reveal itself).
    std::optional<bool> keptAfterReveal;
    QMetaObject::Connection revealing;
    revealing = QObject::connect(&pane, &PaneState::pendingRenameChanged, &pane, [&] {
        if (pane.pendingRename() != b)
            return;
        QObject::disconnect(revealing);
        pane.reveal({tree.path(QStringLiteral("C"))}, false);
        keptAfterReveal = pane.pendingRename() == b || pane.renaming() == b;
    });
    pane.setRenaming(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return keptAfterReveal.has_value(); }));
    EXPECT_TRUE(*keptAfterReveal);
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(pane.renaming(), b);

    // A creation that failed asks for nothing.
    const quint64 failed = pane.expectRename();
    pane.setRenaming(std::nullopt);
    pane.settleRename(failed, std::nullopt);
    drainEvents(20);
    EXPECT_EQ(pane.renaming(), std::nullopt);
    EXPECT_EQ(pane.pendingRename(), std::nullopt);
    EXPECT_FALSE(pane.isExpectingRename());
}

} // namespace
