/*
 * Checks where a tooltip goes, when it appears and what takes it away. Placement is tested on
 * plain rectangles and the bubble's size without a window. The remaining tests hover a button in a
 * real window, with a delay that they fire by hand, so none of them waits for the real time to
 * pass. Entering starts the delay, firing it creates the bubble, and leaving, a press or a key
 * removes it.
 */
#include "views/controls/popovers/TollinTooltip.h"

#include "../ControlTestSupport.h"
#include "EventLoop.h"
#include "ManualDelay.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using ControlTests::enter;
using ControlTests::leave;

TEST(TooltipPlacement, CentredBelowKeptOnScreenAboveWhenNoRoom)
{
    const QRect screen(0, 0, 1000, 800);
    const QSize bubble(100, 24);
    struct Case {
        const char* name;
        QRect anchor;
        QSize size;
        // The bubble's own top left corner; unlike a popover's panel, it has no margin to take
        // off.
        QPoint expected;
    };
    // The first row: the anchor's middle is x = 500, less half the bubble gives 450, and 100 + 28
    // + 6 gives 134. At the left edge the middle is 10, so -40 is raised to 4. Near the bottom,
    // 790 + 6 + 24 = 820 passes 800, so the bubble moves up to 740.
    const Case cases[] = {
        {"centred 6 below", QRect(450, 100, 100, 28), bubble, QPoint(450, 134)},
        {"4 inside the left edge", QRect(0, 100, 20, 20), bubble, QPoint(4, 126)},
        {"4 inside the right edge", QRect(980, 100, 20, 20), bubble, QPoint(1000 - 100 - 4, 126)},
        {"wider than the screen: the right edge wins", QRect(450, 100, 100, 28), QSize(1200, 24),
         QPoint(1000 - 1200 - 4, 134)},
        {"above near the bottom", QRect(450, 770, 100, 20), bubble, QPoint(450, 770 - 6 - 24)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TooltipModifier::placement(c.size, c.anchor, screen), c.expected) << c.name;
    // Without a screen nothing pulls it back: 5000 + 20 + 6 = 5026.
    EXPECT_EQ(TooltipModifier::placement(bubble, QRect(450, 5000, 100, 20), std::nullopt), QPoint(450, 5026));
}

TEST(TooltipBubble, IsTheTextPlusEighteenByTwentyFour)
{
    // The braces matter: with QString() in their place the line would declare a function instead
    // of an object.
    TooltipBubble empty(QString{});
    EXPECT_EQ(empty.sizeHint(), QSize(18, 24));
    TooltipBubble text(QStringLiteral("A long tooltip text that is never wrapped or cut"));
    EXPECT_GT(text.sizeHint().width(), 200);
    EXPECT_EQ(text.sizeHint().height(), 24);
    // The bubble must not take the mouse, or appearing under the pointer could end the very hover
    // that shows it.
    EXPECT_TRUE(text.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(text.windowType(), Qt::ToolTip);
}

class TooltipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        view = new QPushButton(QStringLiteral("Hover me"));
        layout->addWidget(view);
        window.setGeometry(200, 200, 300, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Attached only after the manual delays exist, and the next line confirms that exactly one
        // was made for it.
        tooltip = tollinTooltip(view, QStringLiteral("Previous month"));
        ASSERT_EQ(delays.made().size(), 1);
        delay = delays.made().first();
    }

    // Declared before the window and so destroyed after it and the view inside it.
    ManualDelays delays;
    QWidget window;
    QPushButton* view = nullptr;
    TooltipModifier* tooltip = nullptr;
    ManualDelays::ManualDelay* delay = nullptr;
};

TEST_F(TooltipTest, ShowsAfterTheDelayBelowTheViewAndHidesOnLeaving)
{
    enter(view);
    // The length is only read here; nothing runs until fire() is called.
    EXPECT_EQ(delay->delay(), std::chrono::milliseconds(650));
    EXPECT_EQ(tooltip->bubble(), nullptr);
    delay->fire();
    TooltipBubble* bubble = tooltip->bubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(bubble->text(), QStringLiteral("Previous month"));
    const QRect anchor(view->mapToGlobal(QPoint(0, 0)), view->size());
    // QRect::bottom() is one less than the real edge, so 1 is added before the distance of 6.
    EXPECT_EQ(bubble->geometry().top(), anchor.bottom() + 1 + 6);
    EXPECT_EQ(bubble->geometry().center().x(), anchor.center().x());
    leave(view);
    EXPECT_EQ(tooltip->bubble(), nullptr);
    EXPECT_FALSE(tooltip->isShown());
}

TEST_F(TooltipTest, LeavingBeforeTheDelayShowsNothingAndEnteringAgainWaitsAgain)
{
    enter(view);
    leave(view);
    // Fired although the pointer has left: even then no bubble may appear.
    delay->fire();
    EXPECT_EQ(tooltip->bubble(), nullptr);
    const int starts = delay->starts();
    enter(view);
    EXPECT_EQ(delay->starts(), starts + 1);
    EXPECT_TRUE(delay->isPending());
}

TEST_F(TooltipTest, APressOrAKeyAnywhereHidesItAndStillActs)
{
    int clicks = 0;
    QObject::connect(view, &QPushButton::clicked, [&] { ++clicks; });
    enter(view);
    delay->fire();
    ASSERT_NE(tooltip->bubble(), nullptr);
    QTest::mouseClick(view, Qt::LeftButton);
    EXPECT_EQ(tooltip->bubble(), nullptr);
    EXPECT_EQ(clicks, 1);

    // Dismissed, it keeps its state until the pointer leaves; a new text waits for the next showing.
    EXPECT_TRUE(tooltip->isShown());
    // A second call on the same view changes the tooltip it already has instead of adding another.
    tollinTooltip(view, QStringLiteral("Next month"));
    leave(view);
    enter(view);
    delay->fire();
    ASSERT_NE(tooltip->bubble(), nullptr);
    EXPECT_EQ(tooltip->bubble()->text(), QStringLiteral("Next month"));
    // The key goes to the window, not to the hovered view, and still hides the bubble.
    QTest::keyClick(&window, Qt::Key_A);
    EXPECT_EQ(tooltip->bubble(), nullptr);
}

// A button the view draws itself: only its rectangle has the tooltip,
// moving off it counts as leaving, and the bubble goes under it.
TEST_F(TooltipTest, AnAreaOfTheViewHasTheTooltipOnlyThere)
{
    // The rightmost 40 pixels of the button, at its full height.
    const QRect area(view->width() - 40, 0, 40, view->height());
    EXPECT_EQ(tollinTooltip(view, QStringLiteral("Open"), [&] { return area; }), tooltip);
    QTest::mouseMove(view, QPoint(5, 5));
    EXPECT_FALSE(tooltip->isHovering());
    QTest::mouseMove(view, area.center());
    EXPECT_TRUE(tooltip->isHovering());
    delay->fire();
    ASSERT_NE(tooltip->bubble(), nullptr);
    EXPECT_EQ(tooltip->bubble()->text(), QStringLiteral("Open"));
    // Off by 1 is accepted, as the centre of an even width is rounded to a whole pixel.
    EXPECT_NEAR(tooltip->bubble()->geometry().center().x(), view->mapToGlobal(area.center()).x(), 1);
    QTest::mouseMove(view, QPoint(5, 5));
    EXPECT_EQ(tooltip->bubble(), nullptr);
    EXPECT_FALSE(tooltip->isHovering());
}

// The bubble keeps its place on the window: a window that moves takes it
// along, a view that moves inside the window (scrolled) leaves it.
TEST_F(TooltipTest, TheBubbleMovesWithItsWindowNotWithTheView)
{
    enter(view);
    delay->fire();
    TooltipBubble* bubble = tooltip->bubble();
    ASSERT_NE(bubble, nullptr);
    const QPoint placed = bubble->pos();
    const QPoint windowAt = window.geometry().topLeft();
    window.move(window.pos() + QPoint(70, 40));
    // The window system may move the window later than asked, so the bubble is compared only once
    // the window has arrived.
    ASSERT_TRUE(waitUntil([&] { return window.geometry().topLeft() == windowAt + QPoint(70, 40); }));
    EXPECT_TRUE(waitUntil([&] { return bubble->pos() == placed + QPoint(70, 40); }))
        << bubble->pos().x() << "," << bubble->pos().y();
    window.move(window.pos() - QPoint(120, 0));
    // Measured from the first place: 70 - 120 = -50 across, with the 40 down unchanged.
    EXPECT_TRUE(waitUntil([&] { return bubble->pos() == placed + QPoint(-50, 40); }))
        << bubble->pos().x() << "," << bubble->pos().y();
    ASSERT_EQ(tooltip->bubble(), bubble);

    const QPoint before = bubble->pos();
    window.layout()->setContentsMargins(0, 30, 0, 0);
    // Applies the new margins at once, so the view has moved before it is measured.
    window.layout()->activate();
    ASSERT_NE(view->mapToGlobal(QPoint(0, 0)).y(), before.y());
    // Gives a bubble that wrongly followed the view the chance to move before the check.
    drainEvents(20);
    EXPECT_EQ(bubble->pos(), before);
}

TEST_F(TooltipTest, RemovingTheViewRemovesTheBubble)
{
    enter(view);
    delay->fire();
    QPointer<TooltipBubble> bubble = tooltip->bubble();
    ASSERT_TRUE(bubble);
    delete view;
    // Accepts a bubble that is already deleted as well as one only hidden so far.
    EXPECT_TRUE(!bubble || !bubble->isVisible());
}

} // namespace
