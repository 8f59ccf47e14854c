/*
 * Checks how a drop on a pane's edge becomes a split, first as geometry and then as a change to a
 * window. The geometry tests feed a pane size and a predicate of allowed edges to strips(), then
 * pass the resulting rectangles on to indicator() and edgeAt(). The OpenDroppedTest cases call
 * openDropped() on a real folder tree and read the outcome from the tab's columns, outer index for
 * the column and inner index for the row.
 */
#include "model/window/PaneDropGeometry.h"
#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"

#include "PaneTestSupport.h"
#include "TreeBuilder.h"

#include <gtest/gtest.h>

namespace {

using PaneDropGeometry::Strip;

std::function<bool(PaneEdge)> splittable(QList<PaneEdge> edges)
{
    // The list is captured by value because the returned function outlives the parameter.
    return [edges](PaneEdge edge) { return edges.contains(edge); };
}

const QList<PaneEdge> everyEdge{PaneEdge::left, PaneEdge::right, PaneEdge::top, PaneEdge::bottom};

TEST(PaneDropGeometry, StripsLieAlongTheEdgesWhereTheTabSplits)
{
    const struct {
        const char* name;
        QSizeF size;
        QList<PaneEdge> edges;
        QList<Strip> strips;
    } cases[] = {
        // 0.15 × 300 = 45, capped at 40; 0.15 × 200 = 30; the top and bottom run between the sides.
        {"a single pane of 300 × 200", {300, 200}, everyEdge,
         {{PaneEdge::left, {0, 0, 40, 200}}, {PaneEdge::right, {260, 0, 40, 200}},
          {PaneEdge::top, {40, 0, 220, 30}}, {PaneEdge::bottom, {40, 170, 220, 30}}}},
        {"a small pane: 15 % each way", {200, 100}, everyEdge,
         {{PaneEdge::left, {0, 0, 30, 100}}, {PaneEdge::right, {170, 0, 30, 100}},
          {PaneEdge::top, {30, 0, 140, 15}}, {PaneEdge::bottom, {30, 85, 140, 15}}}},
        // Two columns: no side strips, so the top and bottom span the whole width.
        {"a tab with two columns", {500, 400}, {PaneEdge::top, PaneEdge::bottom},
         {{PaneEdge::top, {0, 0, 500, 40}}, {PaneEdge::bottom, {0, 360, 500, 40}}}},
        {"a pane whose column is full", {500, 400}, {PaneEdge::left, PaneEdge::right},
         {{PaneEdge::left, {0, 0, 40, 400}}, {PaneEdge::right, {460, 0, 40, 400}}}},
        {"four panes: nothing", {500, 400}, {}, {}},
    };
    // Edges are compared in list order too, so strips() has to yield left, right, top, bottom.
    for (const auto& c : cases)
        EXPECT_EQ(PaneDropGeometry::strips(c.size, splittable(c.edges)), c.strips) << c.name;

    // A very narrow pane: the top and bottom never get a negative length.
    for (const Strip& strip : PaneDropGeometry::strips({10, 400}, splittable(everyEdge)))
        EXPECT_GE(strip.rect.width(), 0);
}

TEST(PaneDropGeometry, IndicatorsPreviewsAndHits)
{
    // These are the strips of the first case above: the sides are 40 wide, the top and bottom 220
    // long and 30 high.
    const QList<Strip> strips = PaneDropGeometry::strips({300, 200}, splittable(everyEdge));
    const struct {
        PaneEdge edge;
        QRectF indicator;
        QRectF preview;
    } cases[] = {
        {PaneEdge::left, {6, 78, 3, 44}, {6, 6, 138, 188}},
        {PaneEdge::right, {291, 78, 3, 44}, {156, 6, 138, 188}},
        {PaneEdge::top, {128, 6, 44, 3}, {6, 6, 288, 88}},
        {PaneEdge::bottom, {128, 191, 44, 3}, {6, 106, 288, 88}},
    };
    for (const auto& c : cases) {
        const auto strip = std::find_if(strips.cbegin(), strips.cend(), [&](const Strip& s) { return s.edge == c.edge; });
        // A missing strip has to stop the test here, before the iterator is dereferenced.
        ASSERT_NE(strip, strips.cend());
        // The indicator is 3 thick and 44 long, 6 in from the pane's outer edge and centred along
        // its strip. For the top strip, x = 40 + (220 - 44) / 2 = 128; for the right one, x = 300
        // - 6 - 3 = 291.
        EXPECT_EQ(PaneDropGeometry::indicator(c.edge, strip->rect), c.indicator) << PaneEdges::rawValue(c.edge).toStdString();
        // The preview is the half the new pane would take, inset by 6 on each side: the right half
        // starts at 150 + 6 = 156 and is 150 - 12 = 138 wide.
        EXPECT_EQ(PaneDropGeometry::preview(c.edge, {300, 200}), c.preview) << PaneEdges::rawValue(c.edge).toStdString();
    }
    // The side strips own the corners; the middle is the pane's own.
    EXPECT_EQ(PaneDropGeometry::edgeAt(strips, {10, 5}), PaneEdge::left);
    EXPECT_EQ(PaneDropGeometry::edgeAt(strips, {50, 5}), PaneEdge::top);
    EXPECT_EQ(PaneDropGeometry::edgeAt(strips, {150, 190}), PaneEdge::bottom);
    // 150 lies between the side strips (40 to 260) and 100 between the top and bottom ones (30 to
    // 170).
    EXPECT_EQ(PaneDropGeometry::edgeAt(strips, {150, 100}), std::nullopt);
}

class OpenDroppedTest : public ::testing::Test {
protected:
    // Must stay declared before the window, whose initialiser takes a path from it.
    TempTree tree{QStringLiteral("A/\nB/\nB/one.txt\nB/two.txt\nC/three.txt\nB/inner/\nlinked -> B")};
    WindowState window{tree.path(QStringLiteral("A"))};
    // Looked up on each call, so after newTab() it gives the new tab.
    TabState& tab() { return *window.activeTab(); }
};

TEST_F(OpenDroppedTest, AFolderOpensItselfBesideThePane)
{
    const TabState::Pane pane = tab().activePane();
    // The first item decides what opens: B is a folder, so the file from C plays no part.
    window.openDropped({tree.path(QStringLiteral("B")), tree.path(QStringLiteral("C/three.txt"))}, *pane, PaneEdge::right);
    ASSERT_EQ(tab().columns().size(), 2);
    const TabState::Pane added = tab().columns()[1][0];
    EXPECT_EQ(added->url(), tree.path(QStringLiteral("B")));
    EXPECT_EQ(tab().activePane(), added);
    ASSERT_TRUE(loaded(*added));
    EXPECT_TRUE(added->selection().isEmpty());
}

TEST_F(OpenDroppedTest, FilesOpenTheirFolderWithThoseOfItSelected)
{
    const TabState::Pane pane = tab().activePane();
    const QString one = tree.path(QStringLiteral("B/one.txt"));
    const QString two = tree.path(QStringLiteral("B/two.txt"));
    // The first file sets the folder, B; the file from C lies elsewhere and drops out of the
    // selection.
    window.openDropped({one, two, tree.path(QStringLiteral("C/three.txt"))}, *pane, PaneEdge::bottom);
    ASSERT_EQ(tab().columns()[0].size(), 2);
    const TabState::Pane added = tab().columns()[0][1];
    EXPECT_EQ(added->url(), tree.path(QStringLiteral("B")));
    // The selection arrives with the asynchronous load, so wait for both before comparing.
    ASSERT_TRUE(waitUntil([&] { return !added->isLoading() && added->selection().size() == 2; }));
    EXPECT_EQ(added->selection(), (QSet<QString>{one, two}));
}

TEST_F(OpenDroppedTest, LinksMissingItemsAndRefusedSplits)
{
    const TabState::Pane pane = tab().activePane();
    // A link to a folder counts as a file: its folder opens with it selected.
    const QString link = tree.path(QStringLiteral("linked"));
    // The new pane takes column 0 and pushes the original one to column 1, where the next drop
    // finds it.
    window.openDropped({link}, *pane, PaneEdge::left);
    ASSERT_EQ(tab().columns().size(), 2);
    EXPECT_EQ(tab().columns()[0][0]->url(), tree.root());

    // An item that cannot be read counts as a file too.
    window.openDropped({tree.path(QStringLiteral("A/gone.txt"))}, *pane, PaneEdge::bottom);
    ASSERT_EQ(tab().panes().size(), 3);
    EXPECT_EQ(tab().columns()[1][1]->url(), tree.path(QStringLiteral("A")));

    // Nothing dropped, and a split the tab refuses: nothing changes.
    window.openDropped({}, *pane, PaneEdge::top);
    // The pane now shares its column in a tab of two columns, so a split at its right would need a
    // third column.
    window.openDropped({tree.path(QStringLiteral("B"))}, *pane, PaneEdge::right);
    EXPECT_EQ(tab().panes().size(), 3);
    // A pane of another tab is not split.
    window.newTab(tree.path(QStringLiteral("C")));
    window.openDropped({tree.path(QStringLiteral("B"))}, *pane, PaneEdge::top);
    EXPECT_EQ(window.activeTab()->panes().size(), 1);
}

} // namespace
