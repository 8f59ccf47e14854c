/*
 * Checks which two URLs a window offers for comparison and what starting a comparison does to its
 * state. The fixture builds a folder tree and a window on it, then the tests drive panes through
 * split, select, activate and navigate and ask the window for its pair again. The result tests
 * false when there is nothing to compare, otherwise it holds two URLs in display order. Panes load
 * through the event loop, so each new or moved pane is waited for before its pair is checked.
 */
#include "model/compare/CompareActions.h"
#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"

#include "EventLoop.h"
#include "PaneTestSupport.h"
#include "TreeBuilder.h"

#include <gtest/gtest.h>

namespace {

using PairURLs = QList<QString>;

// A window on folder `a` whose tab can be split into panes on `a` and `b`.
class ComparisonCandidatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a first
        // pane that hasn't loaded.
        ASSERT_TRUE(loaded(*tab().activePane()));
    }

    TabState& tab() const { return *window.activeTab(); }
    QString at(const QString& name) const { return tree.path(name); }
    TabState::Pane split(const TabState::Pane& from, PaneEdge edge, const QString& folder)
    {
        // The null check comes first so that a refused split is not dereferenced. EXPECT is used
        // since ASSERT can't return from a function with a result, so a caller may get a null pane
        // after a recorded failure.
        TabState::Pane pane = tab().split(*from, edge, at(folder));
        EXPECT_TRUE(pane && loaded(*pane));
        return pane;
    }
    // The list turns into a set, so the order in which a test writes the URLs is lost and the
    // order of the result has to come from the window.
    static void select(const TabState::Pane& pane, const QList<QString>& urls)
    {
        pane->setSelection(QSet<QString>(urls.cbegin(), urls.cend()));
    }

    // Must stay above the window, whose initializer asks the tree for a path. Members are
    // destroyed in reverse, so the window goes before the tree.
    TempTree tree{QStringLiteral("a/1.txt\na/2.txt\na/f/\na/g/\na/link -> 2.txt\nb/3.txt\nb/4.txt\nb/h/\nc/\nd/\n")};
    WindowState window{tree.path(QStringLiteral("a"))};
};

TEST_F(ComparisonCandidatesTest, OnePaneTakesTwoItemsOfOneKindInDisplayOrder)
{
    const TabState::Pane pane = tab().activePane();
    // Listed as 2 then 1, expected as 1 then 2.
    select(pane, {at(QStringLiteral("a/2.txt")), at(QStringLiteral("a/1.txt"))});
    EXPECT_EQ(window.comparisonCandidates(), (PairURLs{at(QStringLiteral("a/1.txt")), at(QStringLiteral("a/2.txt"))}));
    select(pane, {at(QStringLiteral("a/f")), at(QStringLiteral("a/g"))});
    EXPECT_EQ(window.comparisonCandidates(), (PairURLs{at(QStringLiteral("a/f")), at(QStringLiteral("a/g"))}));
    // A link enters as its target.
    select(pane, {at(QStringLiteral("a/1.txt")), at(QStringLiteral("a/link"))});
    EXPECT_EQ(window.comparisonCandidates(), (PairURLs{at(QStringLiteral("a/1.txt")), at(QStringLiteral("a/2.txt"))}));

    // With one pane there is no fallback to folders: mixed kinds, three items and an empty
    // selection all give no pair. The printed size (2, 3 or 0) tells which one failed.
    for (const PairURLs& none : {PairURLs{at(QStringLiteral("a/1.txt")), at(QStringLiteral("a/f"))},
                             PairURLs{at(QStringLiteral("a/1.txt")), at(QStringLiteral("a/2.txt")), at(QStringLiteral("a/f"))},
                             PairURLs{}}) {
        select(pane, none);
        EXPECT_FALSE(window.comparisonCandidates()) << none.size();
    }
}

TEST_F(ComparisonCandidatesTest, TwoPanesPairTheirItemsOrFoldersLeftFirst)
{
    const TabState::Pane left = tab().activePane();
    const TabState::Pane right = split(left, PaneEdge::right, QStringLiteral("b"));
    // A split activates the new pane, and the cases below count on the right one being active.
    ASSERT_EQ(tab().activePane(), right);
    // Nothing selected: the two folders, left pane first.
    EXPECT_EQ(window.comparisonCandidates(), (PairURLs{at(QStringLiteral("a")), at(QStringLiteral("b"))}));

    select(left, {at(QStringLiteral("a/1.txt"))});
    EXPECT_FALSE(window.comparisonCandidates()); // the other pane has a selection
    select(right, {at(QStringLiteral("b/3.txt"))});
    EXPECT_EQ(window.comparisonCandidates(), (PairURLs{at(QStringLiteral("a/1.txt")), at(QStringLiteral("b/3.txt"))}));
    select(right, {at(QStringLiteral("b/h"))});
    EXPECT_FALSE(window.comparisonCandidates()); // a file against a folder
    select(right, {});
    select(left, {at(QStringLiteral("a/1.txt")), at(QStringLiteral("a/2.txt"))});
    select(right, {at(QStringLiteral("b/3.txt"))});
    EXPECT_FALSE(window.comparisonCandidates()); // two in the other pane, one here
    select(left, {});
    select(right, {});
    right->navigate(at(QStringLiteral("a")));
    // Navigation finishes later, so both the URL and the end of loading are awaited; otherwise the
    // pair could still be a and b.
    ASSERT_TRUE(waitUntil([&] { return right->url() == at(QStringLiteral("a")) && !right->isLoading(); }));
    EXPECT_FALSE(window.comparisonCandidates()); // the same folder
}

TEST_F(ComparisonCandidatesTest, AGridOrdersByColumnThenRowAndUsesTheLastActiveOtherPane)
{
    const TabState::Pane topLeft = tab().activePane();
    const TabState::Pane topRight = split(topLeft, PaneEdge::right, QStringLiteral("b"));
    const TabState::Pane bottomLeft = split(topLeft, PaneEdge::bottom, QStringLiteral("c"));
    const TabState::Pane bottomRight = split(topRight, PaneEdge::bottom, QStringLiteral("d"));
    // Panes are listed column by column, not in the order they were split off.
    ASSERT_EQ(tab().panes(), (QList<TabState::Pane>{topLeft, bottomLeft, topRight, bottomRight}));
    tab().activate(*topRight);
    tab().activate(*bottomRight);
    // bottomRight is active, topRight was active before it.
    EXPECT_EQ(window.comparisonCandidates(), (PairURLs{at(QStringLiteral("b")), at(QStringLiteral("d"))}));
    // Now bottomRight is the pane active before, so it is the partner, and the left column puts c
    // ahead of d.
    tab().activate(*bottomLeft);
    EXPECT_EQ(window.comparisonCandidates(), (PairURLs{at(QStringLiteral("c")), at(QStringLiteral("d"))}));
}

TEST_F(ComparisonCandidatesTest, CompareLeavesAFolderComparisonForTheNewPair)
{
    select(tab().activePane(), {at(QStringLiteral("a/1.txt")), at(QStringLiteral("a/2.txt"))});
    // The folder comparison covers a and b while two files are selected, so the result shows that
    // the selection wins and the folder state is cleared.
    window.setComparingFolders(PairURLs{at(QStringLiteral("a")), at(QStringLiteral("b"))});
    CompareActions::compareCandidates(window);
    EXPECT_EQ(window.comparing(), (PairURLs{at(QStringLiteral("a/1.txt")), at(QStringLiteral("a/2.txt"))}));
    EXPECT_FALSE(window.comparingFolders());
}

} // namespace
