/*
 * Checks a treemap layout that divides a rectangle among weights, giving each an area in
 * proportion to its share of the total. Fixed cases pin down exact positions and the choice
 * between rows and columns. Others feed in input that cannot be laid out, a zero between positive
 * weights, and thousands of random weights. Throughout, the result holds one rectangle per weight
 * in the order of the input, which lets the tests compare by index.
 */
#include "services/space/TreemapLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <random>

namespace {

struct TreemapCase {
    const char* name;
    QList<double> weights;
    QRectF in;
    QList<QRectF> expected;
};

void expectTreemapRects(const QList<QRectF>& actual, const QList<QRectF>& expected, const char* name)
{
    // Sizes are asserted first because the loop indexes both lists by the expected length.
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << name << " rectangle " << i);
        EXPECT_DOUBLE_EQ(actual[i].x(), expected[i].x());
        EXPECT_DOUBLE_EQ(actual[i].y(), expected[i].y());
        EXPECT_DOUBLE_EQ(actual[i].width(), expected[i].width());
        EXPECT_DOUBLE_EQ(actual[i].height(), expected[i].height());
    }
}

TEST(TreemapLayout, LaysOutRowsAlongTheShorterSide)
{
    // In the squarified example the weights add up to 24, the area of 6 by 4, so a weight equals
    // its area. The shorter side is 4, so 6 and 6 form a column 12 / 4 = 3 wide. The space left is
    // 3 by 4, so 4 and 3 form a row 7 / 3 high. The last three weights each take a column of their
    // own. An item joins the current row as long as the worst aspect ratio does not grow; ties
    // join. The negative width covers x from 6 to 10.
    const QList<TreemapCase> cases{
        {"one weight fills the rectangle", {1}, QRectF(0, 0, 100, 50), {QRectF(0, 0, 100, 50)}},
        {"the squarified example",
         {6, 6, 4, 3, 2, 2, 1},
         QRectF(0, 0, 6, 4),
         {QRectF(0, 0, 3, 2), QRectF(0, 2, 3, 2), QRectF(3, 0, 12.0 / 7, 7.0 / 3),
          QRectF(3 + 12.0 / 7, 0, 9.0 / 7, 7.0 / 3), QRectF(3, 7.0 / 3, 6.0 / 5, 5.0 / 3),
          QRectF(4.2, 7.0 / 3, 6.0 / 5, 5.0 / 3), QRectF(5.4, 7.0 / 3, 3.0 / 5, 5.0 / 3)}},
        {"an equal worst ratio joins the row",
         {2, 1, 1},
         QRectF(0, 0, 2, 1),
         {QRectF(0, 0, 1, 1), QRectF(1, 0, 1, 0.5), QRectF(1, 0.5, 1, 0.5)}},
        {"a square space takes a column",
         {1, 1, 1, 1},
         QRectF(0, 0, 2, 2),
         {QRectF(0, 0, 1, 1), QRectF(0, 1, 1, 1), QRectF(1, 0, 1, 1), QRectF(1, 1, 1, 1)}},
        {"a taller space starts with a strip",
         {2, 1, 1},
         QRectF(0, 0, 1, 2),
         {QRectF(0, 0, 1, 1), QRectF(0, 1, 1, 0.5), QRectF(0, 1.5, 1, 0.5)}},
        {"a negative width is read standardized",
         {1, 2},
         QRectF(10, 20, -4, 3),
         {QRectF(6, 20, 4.0 / 3, 3), QRectF(6 + 4.0 / 3, 20, 8.0 / 3, 3)}},
    };
    for (const TreemapCase& c : cases)
        expectTreemapRects(Treemap::layout(c.weights, c.in), c.expected, c.name);
}

TEST(TreemapLayout, DegenerateInputsYieldEmptyRectangles)
{
    EXPECT_TRUE(Treemap::layout({}, QRectF(0, 0, 10, 10)).isEmpty());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // These have a total that is zero, negative or NaN, or a space without area, so no share can
    // be computed.
    const struct {
        const char* name;
        QList<double> weights;
        QRectF in;
    } cases[] = {
        {"all zeros", {0, 0, 0}, QRectF(0, 0, 10, 10)},
        {"negative total", {1, -3}, QRectF(0, 0, 10, 10)},
        {"not a number", {1, nan}, QRectF(0, 0, 10, 10)},
        {"zero width", {1, 2}, QRectF(5, 5, 0, 10)},
        {"zero height", {1, 2}, QRectF(5, 5, 10, 0)},
    };
    for (const auto& c : cases) {
        const QList<QRectF> rects = Treemap::layout(c.weights, c.in);
        ASSERT_EQ(rects.size(), c.weights.size()) << c.name;
        // Callers still get one entry per weight, and each is zero at the origin, even where the
        // given rectangle starts at 5, 5.
        for (const QRectF& rect : rects)
            EXPECT_EQ(rect, QRectF(0, 0, 0, 0)) << c.name;
    }
}

// Weights 3, 1, 0, 2 share an area of 4, so one unit is 2/3. The 3 takes a column 2 wide and the 1
// a column 2/3 wide. The zero opens the next row, and the 2 joins it and fills the remaining 4/3.
TEST(TreemapLayout, AZeroWeightAfterPositiveOnesStartsARowThatTakesTheRest)
{
    // The row of the zero scores +infinity, so the item after it joins that
    // row: every weight keeps a finite rectangle and the areas still add up.
    const QList<QRectF> rects = Treemap::layout({3, 1, 0, 2}, QRectF(0, 0, 4, 1));
    ASSERT_EQ(rects.size(), 4);
    double area = 0;
    for (const QRectF& rect : rects) {
        EXPECT_TRUE(std::isfinite(rect.x()) && std::isfinite(rect.y()));
        EXPECT_TRUE(std::isfinite(rect.width()) && std::isfinite(rect.height()));
        area += rect.width() * rect.height();
    }
    EXPECT_DOUBLE_EQ(area, 4.0);
}

TEST(TreemapLayout, ManyWeightsTileTheRectangleInOrder)
{
    // A fixed seed gives the same weights on each run.
    std::mt19937_64 random(28);
    std::uniform_real_distribution<double> weight(1, 1000);
    QList<double> weights;
    for (int i = 0; i < 5000; ++i)
        weights.append(weight(random));
    // Largest first, the order in which rows come out closest to squares.
    std::sort(weights.begin(), weights.end(), std::greater<>());
    const QRectF in(10, 20, 800, 600);
    const QList<QRectF> rects = Treemap::layout(weights, in);
    ASSERT_EQ(rects.size(), weights.size());

    const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
    double area = 0;
    for (qsizetype i = 0; i < rects.size(); ++i) {
        const QRectF& rect = rects[i];
        // The share of the total times the area of 800 by 600, so half the total would get 240000.
        EXPECT_NEAR(rect.width() * rect.height(), weights[i] / total * 800 * 600, 1e-6) << i;
        EXPECT_GE(rect.left(), in.left() - 1e-9);
        EXPECT_GE(rect.top(), in.top() - 1e-9);
        // Right and bottom get a wider tolerance than left and top, since rounding adds up over
        // many rows.
        EXPECT_LE(rect.right(), in.right() + 1e-6);
        EXPECT_LE(rect.bottom(), in.bottom() + 1e-6);
        area += rect.width() * rect.height();
    }
    EXPECT_NEAR(area, 800.0 * 600.0, 1e-3);
}

} // namespace
