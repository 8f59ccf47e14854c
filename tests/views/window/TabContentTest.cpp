/*
 * Checks that the grid of panes follows the tab's model, and that clicks in the grid reach the
 * model. Tests split the tab or set its ratios and then look up cells and headers by pane id. In
 * the other direction, a close button removes a pane, a double click on a divider resets the
 * ratios, and a click into a list writes the focus slot. Sizes are read right after the model
 * changes, so the layout has to follow without a turn of the event loop.
 */
#include "views/window/TabContent.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "views/header/PaneHeader.h"
#include "views/header/PaneHeaderControls.h"
#include "views/window/SplitStack.h"
#include "model/window/WindowFocus.h"

#include "EventLoop.h"
#include "TreeBuilder.h"

#include "views/filelist/FileList.h"
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class TabContentTest : public ::testing::Test {
protected:
    // The grid of the window's tab, 1000 by 700 points.
    TabContent& grid()
    {
        // Until this has run there is no view, so cell(), header() and stacks() cannot be used
        // before it.
        content = std::make_unique<TabContent>(window, window.activeTab(), focus);
        content->resize(1000, 700);
        content->show();
        return *content;
    }
    TabState& tab() { return *window.activeTab(); }
    TabState::Pane paneAt(int column, int row) { return tab().columns()[column][row]; }
    QList<SplitStack*> stacks() { return content->findChildren<SplitStack*>(); }
    // Stacks are nested, the columns in one and the rows of a column in another, and
    // findChildren() searches all levels. A hidden stack is not counted, nor is one with a single
    // child, which has no divider.
    int dividers()
    {
        int count = 0;
        for (SplitStack* stack : stacks())
            count += stack->isVisible() && stack->divider() ? 1 : 0;
        return count;
    }

    TempTree tree{QStringLiteral("A/\nB/\nC/\nD/")};
    WindowState window{tree.path(QStringLiteral("A"))};
    WindowFocus focus;
    std::unique_ptr<TabContent> content;
};

TEST_F(TabContentTest, ASinglePaneStandsAloneUnmarkedAndCannotBeClosed)
{
    grid();
    const TabState::Pane pane = paneAt(0, 0);
    EXPECT_EQ(dividers(), 0);
    ASSERT_TRUE(content->header(pane->id()));
    // With a single pane there is nothing to tell apart, so it is not marked although it is the
    // tab's active pane.
    EXPECT_FALSE(content->header(pane->id())->isActive());
    EXPECT_FALSE(content->header(pane->id())->canClose());
    EXPECT_EQ(content->cell(pane->id())->geometry(), QRect(0, 0, 1000, 700));
}

TEST_F(TabContentTest, TwoPanesMarkTheActiveOneAndCloseFromTheirHeaders)
{
    grid();
    const TabState::Pane left = paneAt(0, 0);
    const TabState::Pane right = tab().split(*left, PaneEdge::right, tree.path(QStringLiteral("B")));
    ASSERT_TRUE(right);
    EXPECT_EQ(dividers(), 1);
    // 1000 * 0.5 = 500 for the left cell; the line takes 1 point and leaves 499.
    EXPECT_EQ(content->cell(left->id())->width(), 500);
    EXPECT_EQ(content->cell(right->id())->width(), 499);
    EXPECT_TRUE(content->header(right->id())->isActive());
    EXPECT_FALSE(content->header(left->id())->isActive());
    EXPECT_TRUE(content->header(left->id())->canClose());
    EXPECT_TRUE(content->header(right->id())->canClose());
    // The cell of a pane that stays is the same cell.
    QWidget* leftCell = content->cell(left->id());

    PaneHeader* header = content->header(right->id());
    QTest::mouseClick(header->closeButton(), Qt::LeftButton);
    ASSERT_EQ(tab().panes().size(), 1);
    EXPECT_EQ(content->cell(right->id()), nullptr);
    // The pane that stays keeps its widget and does not get a new one, while the id of the closed
    // pane no longer finds a cell.
    EXPECT_EQ(content->cell(left->id()), leftCell);
    EXPECT_FALSE(content->header(left->id())->isActive());
    EXPECT_FALSE(content->header(left->id())->canClose());
    // findChildren() still finds a stack until it is deleted, so the event loop gets a turn before
    // the dividers are counted.
    drainEvents(50);
    EXPECT_EQ(dividers(), 0);
}

TEST_F(TabContentTest, ThreeAndFourPanesHaveIndependentRowDividers)
{
    grid();
    const TabState::Pane a = paneAt(0, 0);
    const TabState::Pane b = tab().split(*a, PaneEdge::right, tree.path(QStringLiteral("B")));
    const TabState::Pane c = tab().split(*a, PaneEdge::bottom, tree.path(QStringLiteral("C")));
    ASSERT_TRUE(b && c);
    EXPECT_EQ(dividers(), 2); // between the columns, and inside the first column
    // `a` shares its column with `c` and gets half of 700; `b` is alone in its column and keeps
    // the full height.
    EXPECT_EQ(content->cell(a->id())->height(), 350);
    EXPECT_EQ(content->cell(b->id())->height(), 700);

    const TabState::Pane d = tab().split(*b, PaneEdge::bottom, tree.path(QStringLiteral("D")));
    ASSERT_TRUE(d);
    EXPECT_EQ(dividers(), 3);
    // Column 1 holds `b` above `d`, so `b` gets 0.3 * 700 = 210. Column 0 has a ratio of its own
    // and stays as it was.
    tab().setRowSplit(1, 0.3);
    EXPECT_EQ(content->cell(b->id())->height(), 210);
    EXPECT_EQ(content->cell(a->id())->height(), 350);

    // A double click on one column's row divider evens out every split of the tab.
    tab().setColumnSplit(0.7);
    // The direct parent of a cell is the stack of its column, whose divider lies between the rows.
    // The divider between the columns belongs to the stack around it.
    SplitStack* firstColumn = qobject_cast<SplitStack*>(content->cell(a->id())->parentWidget());
    ASSERT_TRUE(firstColumn && firstColumn->divider());
    QTest::mouseDClick(firstColumn->divider(), Qt::LeftButton, {}, QPoint(20, 4));
    // The click was in column 0, yet the 0.7 between the columns and the 0.3 of column 1 are reset
    // as well.
    EXPECT_EQ(tab().columnSplit(), 0.5);
    EXPECT_EQ(tab().rowSplits(), (QList<double>{0.5, 0.5}));
    EXPECT_EQ(content->cell(b->id())->height(), 350);
    EXPECT_EQ(content->cell(a->id())->width(), 500);
}

TEST_F(TabContentTest, ClickingIntoAListClaimsTheFocusForItsPane)
{
    grid();
    const TabState::Pane left = paneAt(0, 0);
    const TabState::Pane right = tab().split(*left, PaneEdge::right, tree.path(QStringLiteral("B")));
    // hasFocus() is true just for a widget in the active window, so the window has to be made
    // active before the keyboard focus is checked.
    QApplication::setActiveWindow(content.get());
    auto* list = content->cell(left->id())->findChild<FileList*>();
    ASSERT_TRUE(list);
    // The split has made the right pane the active one, so the click goes into the other pane's
    // list.
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(focus.value(), FocusTarget::pane(left->id()));

    // Naming a pane in the slot gives its list the keyboard.
    focus.setValue(FocusTarget::pane(right->id()));
    EXPECT_TRUE(content->cell(right->id())->findChild<FileList*>()->hasFocus());
}

} // namespace
