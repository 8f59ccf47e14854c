/*
 * Exercises several small controls alone, then the resize handle and the spring loader, which act
 * on values and callbacks outside themselves. The drawn controls are rendered over white and
 * single pixels are compared with colours composed from the theme. The handle is dragged with
 * simulated mouse events in a shown window and its effect is read from the double it is bound to.
 * The spring loader's wait is replaced by a delay the test fires by hand, so no real time passes.
 */
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/indicators/KeyHint.h"
#include "views/controls/indicators/Spinner.h"
#include "views/controls/indicators/SymbolView.h"
#include "views/controls/layout/ResizeHandle.h"
#include "views/controls/layout/SpringLoader.h"
#include "views/controls/popovers/TollinTooltip.h"

#include "../ControlTestSupport.h"
#include "ManualDelay.h"
#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using ControlTests::enter;
using ControlTests::leave;
using ControlTests::over;
using ControlTests::renderOver;
using ControlTests::sameColor;

TEST(KeyHint, IsNeverSmallerThanEighteenSquareAndGrowsWithItsText)
{
    KeyHint single(QStringLiteral("K"));
    EXPECT_EQ(single.sizeHint(), QSize(18, 18));
    KeyHint wide(QStringLiteral("Ctrl+Shift+P"));
    const qreal text = QFontMetricsF(ControlStyle::font(KeyHint::fontSize, QFont::Medium))
                           .horizontalAdvance(QStringLiteral("Ctrl+Shift+P"));
    // The text width is rounded up before the 10 extra pixels are added, so a width of 75.2 would
    // give 76 + 10 = 86.
    EXPECT_EQ(wide.sizeHint().width(), int(std::ceil(text)) + 10);
    EXPECT_EQ(wide.sizeHint().height(), 18);
    wide.resize(wide.sizeHint());
    const QImage image = renderOver(wide, Qt::white);
    EXPECT_TRUE(sameColor(image.pixelColor(wide.width() / 2, 0), over(Theme::border, over(Theme::hover, Qt::white)), 3));
}

TEST(SymbolView, FramesFollowTheSizeAndAColourSourceReplacesTheToken)
{
    SymbolView symbol(QStringLiteral("checkmark.square.fill"), 20, Theme::textTertiary);
    // The frame is 1.2 times the symbol's size: 20 gives 24 and 30 gives 36. A frame size passed
    // in, as below, replaces that rule.
    EXPECT_EQ(symbol.size(), QSize(24, 24));
    symbol.setSize(30);
    EXPECT_EQ(symbol.size(), QSize(36, 36));
    SymbolView framed(QStringLiteral("doc"), 11, Theme::accent, QSize(15, 15));
    EXPECT_EQ(framed.size(), QSize(15, 15));

    // Searches the whole image, so the check does not depend on where the glyph's strokes fall.
    const auto holdsColour = [](const QImage& image, const QColor& colour) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (sameColor(image.pixelColor(x, y), colour, 8))
                    return true;
        return false;
    };
    EXPECT_TRUE(holdsColour(renderOver(symbol, Qt::white), over(Theme::textTertiary, Qt::white)));
    symbol.setColorSource([] { return QColor(Qt::red); });
    const QImage red = renderOver(symbol, Qt::white);
    EXPECT_TRUE(holdsColour(red, Qt::red));
    EXPECT_FALSE(holdsColour(red, over(Theme::textTertiary, Qt::white)));
}

TEST(Spinner, TakesItsFrameAndDrawsItsArcFromItsLook)
{
    Spinner usual;
    EXPECT_EQ(usual.sizeHint(), QSize(16, 16));
    EXPECT_EQ(usual.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // Without `fixed` or a side, this look gives an invalid size hint, which tells a layout that
    // the spinner has no preferred size.
    Spinner filling({.diameter = 16, .lineWidth = 2, .color = Theme::textTertiary, .turnMs = 900});
    EXPECT_FALSE(filling.sizeHint().isValid());

    // Before it turns the arc runs from three o'clock up and round to six:
    // the left edge is drawn, the lower right quarter is the gap.
    Spinner fixed({.diameter = 20, .lineWidth = 2, .color = Theme::accent, .turnMs = 960, .steps = 12, .side = 24, .fixed = true});
    EXPECT_EQ(fixed.size(), QSize(24, 24));
    const QImage image = renderOver(fixed, Qt::white);
    // A ring of 20 centred in a side of 24 starts 2 pixels in, so (2, 12) lies on its left edge;
    // (19, 19) lies down and right of the centre, in the gap.
    EXPECT_TRUE(sameColor(image.pixelColor(2, 12), over(Theme::accent, Qt::white), 40));
    EXPECT_EQ(image.pixelColor(19, 19), QColor(Qt::white));
}

TEST(GhostButton, ShowsItsStateAndRunsItsAction)
{
    int runs = 0;
    GhostButton button(QStringLiteral("New Folder"), QStringLiteral("plus"), true, [&] { ++runs; });
    EXPECT_EQ(button.size(), QSize(28, 28));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("New Folder"));
    auto* tooltip = button.findChild<TooltipModifier*>();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(tooltip->text(), QStringLiteral("New Folder"));

    // Active: the symbol in the accent, no fill.
    const QImage active = renderOver(button, Qt::white);
    EXPECT_TRUE(sameColor(active.pixelColor(14, 14), over(Theme::accent, Qt::white), 40));
    EXPECT_EQ(active.pixelColor(3, 3), QColor(Qt::white));
    // Under the pointer: the hover fill behind it.
    enter(&button);
    // At half height the left edge is clear of the symbol and of the rounded corners, so the plain
    // fill is read.
    EXPECT_TRUE(sameColor(renderOver(button, Qt::white).pixelColor(3, 14), over(Theme::hover, Qt::white), 3));
    leave(&button);
    EXPECT_EQ(renderOver(button, Qt::white).pixelColor(3, 14), QColor(Qt::white));

    // A click anywhere in the square, also where nothing is drawn.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(runs, 1);
}

TEST(GhostButton, TheHoverFillTakesTheThemesCornerRadius)
{
    GhostButton button(QStringLiteral("Tags"), QStringLiteral("tag"), false, {});
    enter(&button);
    const QColor corner = renderOver(button, Qt::white).pixelColor(1, 1);
    EXPECT_TRUE(sameColor(corner, Qt::white, 30));  // radius 6: the corner is outside the fill
    // The same hovered button is rendered again under a corner radius of 0, so its fill has to
    // follow the theme instead of the radius in force when it was made.
    const ControlTests::ScopedTheme square(13, 0);
    EXPECT_TRUE(sameColor(renderOver(button, Qt::white).pixelColor(0, 0), over(Theme::hover, Qt::white), 3));
}

// A window with a panel at the right and a handle on its leading edge.
class ResizeHandleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both panels take equal stretch and nothing resizes them from `size`, so the handle stays
        // in place while a drag changes the value.
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        left = new QWidget;
        layout->addWidget(left, 1);
        handle = new ResizeHandle(ResizeHandle::Axis::horizontal, Binding<double>::to(size), 240, 600);
        layout->addWidget(handle);
        right = new QWidget;
        layout->addWidget(right, 1);
        window.resize(800, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Presses at the strip's centre, moves in equal steps and releases at the full distance.
    // Whole-number division cuts the early steps short, not the last: -50 in 3 steps goes to -16,
    // -33 and -50.
    void drag(int dx, int steps = 3)
    {
        QWidget* strip = handle->strip();
        const QPoint start = strip->rect().center();
        QTest::mousePress(strip, Qt::LeftButton, {}, start);
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(strip, start + QPoint(dx * i / steps, 0));
        QTest::mouseRelease(strip, Qt::LeftButton, {}, start + QPoint(dx, 0));
    }

    QWidget window;
    QWidget* left = nullptr;
    QWidget* right = nullptr;
    ResizeHandle* handle = nullptr;
    double size = 300;
};

TEST_F(ResizeHandleTest, IsAOnePointLineUnderAWiderStrip)
{
    EXPECT_EQ(handle->width(), 1);
    EXPECT_EQ(handle->height(), 300);
    QWidget* strip = handle->strip();
    // The strip is the window's child, not the handle's: Qt clips a child to its parent, and the
    // handle is only 1 pixel wide.
    EXPECT_EQ(strip->parentWidget(), &window);
    EXPECT_EQ(strip->geometry(), handle->geometry().adjusted(-ResizeHandle::reach, 0, ResizeHandle::reach, 0));
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->cursor().shape(), Qt::SizeHorCursor);
    // The strip lies over the neighbours.
    EXPECT_EQ(window.childAt(handle->x() - 2, 150), strip);
    EXPECT_EQ(window.childAt(handle->x() + 3, 150), strip);
}

TEST_F(ResizeHandleTest, DragsWriteSizesFromTheStartWithinTheRange)
{
    drag(-50);
    // The panel is to the right of the handle, so a drag left enlarges it: 300 + 50 = 350.
    EXPECT_EQ(size, 350);
    EXPECT_FALSE(handle->start());
    // The next drag starts from the size then in force; 200 to the right stops at the lower bound.
    drag(200);
    // 350 - 200 = 150 is below the range and becomes 240.
    EXPECT_EQ(size, 240);
    size = 590;
    drag(-100);
    // 590 + 100 = 690 is above the range and becomes 600.
    EXPECT_EQ(size, 600);
}

TEST_F(ResizeHandleTest, TheStartStaysFixedDuringADragAndATinyMoveChangesNothing)
{
    QWidget* strip = handle->strip();
    const QPoint start = strip->rect().center();
    QTest::mousePress(strip, Qt::LeftButton, {}, start);
    // dragTo() is called directly because the simulated mouse moves take whole pixels. Half a
    // pixel does not begin a drag, so start() is still empty.
    handle->dragTo(strip->mapToGlobal(QPointF(start)) + QPointF(0.5, 0));
    EXPECT_EQ(size, 300);
    EXPECT_FALSE(handle->start());
    QTest::mouseMove(strip, start + QPoint(-10, 0));
    EXPECT_EQ(size, 310);
    EXPECT_EQ(handle->start(), 300);
    size = 500;  // changed elsewhere meanwhile
    QTest::mouseMove(strip, start + QPoint(-20, 0));
    // Offsets count from the size at the start of the drag: 300 + 20 = 320, whatever was written
    // to `size` in between.
    EXPECT_EQ(size, 320);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, start + QPoint(-20, 0));
    EXPECT_FALSE(handle->start());
}

TEST(ResizeHandleVertical, GrowsWhenDraggedUp)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QWidget, 1);
    double height = 200;
    auto* handle = new ResizeHandle(ResizeHandle::Axis::vertical, Binding<double>::to(height), 100, 400);
    layout->addWidget(handle);
    layout->addWidget(new QWidget, 1);
    window.resize(300, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(handle->height(), 1);
    EXPECT_EQ(handle->strip()->cursor().shape(), Qt::SizeVerCursor);
    const QPoint start = handle->strip()->rect().center();
    QTest::mousePress(handle->strip(), Qt::LeftButton, {}, start);
    QTest::mouseMove(handle->strip(), start + QPoint(0, -30));
    QTest::mouseRelease(handle->strip(), Qt::LeftButton, {}, start + QPoint(0, -30));
    // Up is a negative offset and adds to the size, as left does for the horizontal handle: 200 +
    // 30 = 230.
    EXPECT_EQ(height, 230);
}

TEST(SpringLoader, OpensOnceAfterTheDragHasStayedLongEnough)
{
    // Must exist before springLoads() runs, so that the loader's delay is made by it and can be
    // found in made().
    ManualDelays delays;
    int opens = 0;
    QObject view;
    SpringLoader* loader = springLoads(&view, [&] { ++opens; });
    ASSERT_EQ(delays.made().size(), 1);
    ManualDelays::ManualDelay* delay = delays.made().first();

    // Leaving before the time is up: nothing.
    loader->setWhen(true);
    EXPECT_EQ(delay->delay(), std::chrono::milliseconds(750));
    loader->setWhen(false);
    delay->fire();
    EXPECT_EQ(opens, 0);

    // Staying: once.
    loader->setWhen(true);
    delay->fire();
    EXPECT_EQ(opens, 1);
    delay->fire();
    EXPECT_EQ(opens, 1);

    // False then true again restarts the full wait.
    loader->setWhen(false);
    // Counted from here, since the earlier waits have already raised the number.
    const int starts = delay->starts();
    loader->setWhen(true);
    EXPECT_EQ(delay->starts(), starts + 1);
    EXPECT_TRUE(delay->isPending());
    // Ends the wait, so that a pending delay further down could only come from the setWhen(true)
    // made without an action.
    loader->setWhen(false);

    // Without an action nothing waits.
    loader->setOpen({});
    loader->setWhen(true);
    EXPECT_FALSE(delay->isPending());
}

} // namespace
