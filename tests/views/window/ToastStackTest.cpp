/*
 * Checks how the toasts in the shared Toasts list are drawn as cards in the windows. show() adds a
 * toast to the list, and each ToastStack makes a view of its own for it and slides it in. The
 * close mark and Undo take the toast out of the list, and with that out of every stack. The list
 * changes at once while the views are animated, so tests wait with settled() or waitUntil() before
 * they measure or count views.
 */
#include "views/window/ToastStack.h"

#include "support/UndoManager.h"
#include "views/controls/popovers/TollinTooltip.h"

#include "../controls/ControlTestSupport.h"
#include "EventLoop.h"
#include "SharedState.h"
#include "WindowOverlayTestSupport.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ToastStackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(800, 500);
        window.show();
        // Cards are clicked and checked for being visible, which needs a window that is really
        // shown; this waits until the window system has exposed it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // True once there is a view for each toast in the list and each has slid in fully (presence
    // 1); a place or size read sooner could be that of a card on its way. The counts are compared
    // as well because all_of() over no views is true.
    bool settled(ToastStack& stack)
    {
        return waitUntil([&] {
            const QList<ToastView*> views = stack.views();
            return views.size() == Toasts::shared().items().size()
                   && std::all_of(views.cbegin(), views.cend(), [](ToastView* v) { return v->presence == 1; });
        });
    }

    QWidget window;
};

TEST_F(ToastStackTest, ToastsStackOldestFirstAboveTheCornerInEveryWindow)
{
    ToastStack stack(&window);
    // 16 points from the left edge and 500 - 16 = 484 down. This corner stays fixed while the
    // cards pile up above it.
    stack.setBottomLeading(QPoint(16, 484));
    EXPECT_TRUE(stack.isHidden());

    QWidget otherWindow;
    ToastStack other(&otherWindow);

    Toasts::shared().show(QStringLiteral("Moved “a.txt” to the Trash"), QStringLiteral("trash"));
    Toasts::shared().show(QStringLiteral("Copied 2 items"), QStringLiteral("doc"));
    ASSERT_TRUE(settled(stack));
    ASSERT_TRUE(settled(other));
    const QList<ToastView*> views = stack.views();
    ASSERT_EQ(views.size(), 2);
    EXPECT_EQ(other.views().size(), 2);
    EXPECT_TRUE(stack.isVisible());

    // Cards 36 high, 6 apart, the newest at the bottom, its corner where the window said.
    const QRect upper = views[0]->cardRect().translated(views[0]->pos() + stack.pos());
    // cardRect() is relative to its view and the view's place to the stack, so both offsets are
    // added to compare in window coordinates.
    const QRect lower = views[1]->cardRect().translated(views[1]->pos() + stack.pos());
    EXPECT_EQ(views[0]->toast().message, QStringLiteral("Moved “a.txt” to the Trash"));
    EXPECT_EQ(upper.height(), ToastView::cardHeight);
    // QRect::bottom() is the last row inside the rectangle, hence the - 1 for the gap and the + 1
    // for the corner: a card that ends at 484 has its last row at 483.
    EXPECT_EQ(lower.top() - upper.bottom() - 1, ToastStack::spacing);
    EXPECT_EQ(lower.bottomLeft() + QPoint(0, 1), QPoint(16, 484));
    // Shown without an undo manager, so the card has no Undo button.
    EXPECT_EQ(views[0]->undoButton(), nullptr);
    EXPECT_EQ(views[0]->closeButton()->accessibleName(), QStringLiteral("Dismiss"));
    auto* tooltip = views[0]->closeButton()->findChild<TooltipModifier*>();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(tooltip->text(), QStringLiteral("Dismiss"));

    saveOverlayArtifact(window.grab().toImage(), QStringLiteral("toasts.png"));

    // The close mark closes the toast in every window; it slides out.
    QTest::mouseClick(views[0]->closeButton(), Qt::LeftButton);
    // The list is shorter at once, but the views stay until they have slid out, also in the other
    // window, where nothing was clicked.
    EXPECT_EQ(Toasts::shared().items().size(), 1);
    ASSERT_TRUE(waitUntil([&] { return stack.views().size() == 1 && other.views().size() == 1; }));
    // With the last toast gone the stack hides itself, again after the animation.
    SharedState::dismissToasts();
    ASSERT_TRUE(waitUntil([&] { return stack.isHidden(); }));
}

TEST_F(ToastStackTest, UndoRunsOnceAndClosesTheToast)
{
    ToastStack stack(&window);
    stack.setBottomLeading(QPoint(16, 484));
    UndoManager undo;
    int undone = 0;
    undo.registerUndo([&undone] { ++undone; });
    undo.setActionName(QStringLiteral("Rename"));
    // Passing the undo manager is what gives the card its button. The button reads “Undo” whatever
    // the name of the action.
    Toasts::shared().show(QStringLiteral("Renamed “a” to “b”"), QStringLiteral("pencil"), &undo,
                          QStringLiteral("Rename"));
    ASSERT_TRUE(settled(stack));
    ToastView* view = stack.views().first();
    ASSERT_NE(view->undoButton(), nullptr);
    EXPECT_EQ(view->undoButton()->text(), QStringLiteral("Undo"));
    QTest::mouseClick(view->undoButton(), Qt::LeftButton);
    EXPECT_EQ(undone, 1);
    // The toast leaves the list within the click, without any wait, so the action cannot be run
    // from it a second time.
    EXPECT_TRUE(Toasts::shared().items().isEmpty());
}

TEST_F(ToastStackTest, ALongMessageIsCutInTheMiddleAndTheToastStaysAt420)
{
    ToastStack stack(&window);
    stack.setBottomLeading(QPoint(16, 484));
    // The filler in the middle makes the text too wide for a card. The start and the end say what
    // was moved and where to, and a cut at the end would lose the target.
    const QString message = QStringLiteral("Moved “") + QString(200, u'x') + QStringLiteral(".txt” to “Archive”");
    Toasts::shared().show(message, QStringLiteral("folder.fill"));
    Toasts::shared().show(QStringLiteral("Short"), QStringLiteral("doc"));
    ASSERT_TRUE(settled(stack));
    ToastView* longOne = stack.views()[0];
    ToastView* shortOne = stack.views()[1];
    EXPECT_EQ(longOne->cardRect().width(), ToastView::maximumWidth);
    // The width follows the message up to the maximum, so a short card is not stretched to match
    // the long one above it.
    EXPECT_LT(shortOne->cardRect().width(), 200);
    EXPECT_TRUE(longOne->shownMessage().contains(QStringLiteral("…")));
    EXPECT_TRUE(longOne->shownMessage().startsWith(QStringLiteral("Moved “")));
    EXPECT_TRUE(longOne->shownMessage().endsWith(QStringLiteral("to “Archive”")));
    EXPECT_EQ(shortOne->shownMessage(), QStringLiteral("Short"));
}

} // namespace
