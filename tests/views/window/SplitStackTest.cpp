/*
 * Checks how a stack shares its length between two children and the one-point line between them,
 * and how dragging the divider changes the share. The fraction lives outside the stack and is
 * reached through a binding: a drag writes it and the layout follows from it. Fraction and layout
 * have separate limits. The fraction may go from 0.05 to 0.95, while the children keep their
 * minimum length, so the line can stand still as the fraction moves on.
 */
#include "views/window/SplitStack.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(SplitStack, FirstLength)
{
    // The first length is the fraction of the total, held between the minimum and what the line
    // and the other minimum leave: 1000 - 1 - 320 = 679 for 0.9. Below 320 + 1 + 320 = 641 both
    // minimums cannot hold, so the fraction is ignored and the rest is halved: (600 - 1) / 2 =
    // 299.5. Otherwise the result is a whole number: 2002 * 0.25 = 500.5 gives 501.
    const struct {
        double total, fraction, minimum, first;
    } cases[] = {
        {1000, 0.5, 320, 500},  {1000, 0.1, 320, 320},   {1000, 0.9, 320, 679},  {600, 0.1, 320, 299.5},
        {600, 0.9, 320, 299.5}, {641, 0.9, 320, 320},    {642, 0.9, 320, 321},   {300, 0.8, 160, 149.5},
        {2002, 0.25, 320, 501}, {1000, 0.32, 320, 320}, {1000, 0.33, 320, 330},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitStack::firstLength(c.total, c.fraction, c.minimum), c.first)
            << c.total << " " << c.fraction << " " << c.minimum;
}

struct SplitStackFixture {
    // The binding of the stack refers to this field, so it must outlive the stack. `host` is
    // declared later and so destroyed earlier, and takes the stack, its child, with it.
    double fraction = 0.5;
    int evenOuts = 0;
    QWidget host;
    SplitStack* stack = nullptr;

    explicit SplitStackFixture(int count, SplitStack::Axis axis = SplitStack::Axis::horizontal, QSize size = {1000, 400})
    {
        // 320 is the minimum length of a child. The callback runs on a double click on the
        // divider; putting the fraction back to 0.5 is done here, not by the stack.
        stack = new SplitStack(axis, Binding<double>::to(fraction), count, 320, [this] {
            ++evenOuts;
            fraction = 0.5;
        }, [](int) { return new QWidget; }, &host);
        stack->resize(size);
        host.resize(size);
        host.show();
    }
};

TEST(SplitStack, OneChildStandsAlone)
{
    SplitStackFixture f(1);
    EXPECT_EQ(f.stack->divider(), nullptr);
    EXPECT_EQ(f.stack->child(0)->geometry(), QRect(0, 0, 1000, 400));
    EXPECT_EQ(f.stack->child(1), nullptr);
}

TEST(SplitStack, ChildrenAndLineFillTheLength)
{
    for (const double fraction : {0.1, 0.5, 0.8, 0.9}) {
        SplitStackFixture f(2);
        f.fraction = fraction;
        // The field is a plain double and announces no change, so the new layout has to be asked
        // for.
        f.stack->relayout();
        const QRect first = f.stack->child(0)->geometry();
        const QRect second = f.stack->child(1)->geometry();
        EXPECT_EQ(first.width() + 1 + second.width(), 1000) << fraction;
        // QRect::right() is the last column inside the rectangle. With 0.5 the first child covers
        // 0 to 499, the line is at 500, the second child starts at 501 and the strip covers 496 to
        // 504.
        EXPECT_EQ(second.left(), first.right() + 2);
        EXPECT_GE(first.width(), 320);
        EXPECT_GE(second.width(), 320);
        // The 9-point strip is centred on the line and lies over both children.
        EXPECT_EQ(f.stack->divider()->geometry(), QRect(first.width() - 4, 0, 9, 400));
    }
}

TEST(SplitStack, DragsFromTheStartValueWithinBounds)
{
    SplitStackFixture f(2);
    f.stack->dragChanged(-100);
    // 100 of a length of 1000 is 0.1, taken from the 0.5 at which the drag began.
    EXPECT_DOUBLE_EQ(f.fraction, 0.4);
    EXPECT_EQ(f.stack->dragStart(), 0.5);
    // Each change counts from the start of the drag, never from the last change.
    f.stack->dragChanged(-100);
    EXPECT_DOUBLE_EQ(f.fraction, 0.4);
    // 0.5 - 0.9 is below the lower limit, so the fraction stops at 0.05.
    f.stack->dragChanged(-900);
    EXPECT_DOUBLE_EQ(f.fraction, 0.05);
    EXPECT_EQ(f.stack->child(0)->width(), 320); // the minimum holds while the ratio goes on down
    f.stack->dragEnded();
    EXPECT_FALSE(f.stack->dragStart());

    // The line moves again only once the ratio passes 0.32.
    f.stack->dragChanged(250);
    EXPECT_DOUBLE_EQ(f.fraction, 0.3);
    EXPECT_EQ(f.stack->child(0)->width(), 320);
    // This drag began at 0.05, where the last one ended. 250 gave 0.3, or 300 points, still under
    // the minimum; 290 gives 0.34 and so 340 points.
    f.stack->dragChanged(290);
    EXPECT_EQ(f.stack->child(0)->width(), 340);
    f.stack->dragChanged(5000);
    EXPECT_DOUBLE_EQ(f.fraction, 0.95);
    f.stack->dragEnded();
}

TEST(SplitStack, TheDividerTakesDragsAndDoubleClicks)
{
    SplitStackFixture f(2, SplitStack::Axis::vertical, {400, 800});
    QWidget* divider = f.stack->divider();
    EXPECT_EQ(divider->cursor().shape(), Qt::SizeVerCursor);
    QTest::mousePress(divider, Qt::LeftButton, {}, QPoint(10, 4));
    // Built by hand so that it carries the left button as held. From y = 4 to y = 84 is 80 of 800,
    // which adds 0.1 to the fraction.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 84), divider->mapToGlobal(QPointF(10, 84)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(divider, &move);
    EXPECT_DOUBLE_EQ(f.fraction, 0.6);
    QTest::mouseRelease(divider, Qt::LeftButton, {}, QPoint(10, 84));
    EXPECT_FALSE(f.stack->dragStart());

    QTest::mouseDClick(divider, Qt::LeftButton, {}, QPoint(10, 4));
    EXPECT_EQ(f.evenOuts, 1);
    EXPECT_DOUBLE_EQ(f.fraction, 0.5);
}

} // namespace
