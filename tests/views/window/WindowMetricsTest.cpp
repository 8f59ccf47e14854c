/*
 * Pins the window's layout numbers to exact values, then drives a two-pane tab through selecting
 * and renaming to see when the selection bar shows.
 */
#include "views/window/WindowMetrics.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"

#include "TreeBuilder.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowMetrics, ContentAndPanelLimits)
{
    // The two widths differ by 221, and the flag leaves the height at 756, 44 under the window's
    // 800.
    EXPECT_EQ(WindowMetrics::contentSize({1400, 800}, true), QSizeF(1179, 756));
    EXPECT_EQ(WindowMetrics::contentSize({1400, 800}, false), QSizeF(1400, 756));

    // Width 800 with two columns expects 240, more than a quarter of it; zero and negative widths
    // expect 1200.
    const struct {
        double width;
        int columns;
        double limit;
    } previews[] = {{1179, 1, 851}, {1179, 2, 531}, {800, 2, 240}, {0, 1, 1200}, {-5, 2, 1200}};
    for (const auto& p : previews)
        EXPECT_EQ(WindowMetrics::maxPreviewWidth(p.width, p.columns), p.limit) << p.width << " " << p.columns;

    EXPECT_EQ(WindowMetrics::terminalLimit(600), 400);
    EXPECT_EQ(WindowMetrics::terminalLimit(250), 110);
    EXPECT_EQ(WindowMetrics::terminalLimit(0), 900);

    // 237 is the plain 16 plus the same 221 that the content width loses.
    EXPECT_EQ(WindowMetrics::toastLeading(true), 237);
    EXPECT_EQ(WindowMetrics::toastLeading(false), 16);
    EXPECT_EQ(WindowMetrics::toastBottom(true), 62);
    EXPECT_EQ(WindowMetrics::toastBottom(false), 16);
}

TEST(WindowMetrics, TheSelectionBarShowsForASelectionOutsideARename)
{
    TempTree tree(QStringLiteral("A/\nA/x.txt\nB/"));
    TabState tab(tree.path(QStringLiteral("A")));
    ASSERT_TRUE(tab.split(*tab.activePane(), PaneEdge::right, tree.path(QStringLiteral("B"))));
    EXPECT_FALSE(WindowMetrics::selectionBarShows(tab));
    const QString item = tree.path(QStringLiteral("A/x.txt"));
    tab.panes().first()->setSelection({item});
    EXPECT_TRUE(WindowMetrics::selectionBarShows(tab));
    // The selection stays set, so the rename alone must hide the bar.
    tab.panes().first()->setRenaming(item);
    EXPECT_FALSE(WindowMetrics::selectionBarShows(tab));
}

} // namespace
