#include "services/space/TreemapLayout.h"

#include <cmath>
#include <limits>

namespace Treemap {
namespace {

// The worst aspect ratio of a row with sum `sum`, largest area `largest` and
// smallest area `smallest`, laid along a side whose square is `side2`.
double worstRatio(double sum, double largest, double smallest, double side2)
{
    if (!(sum > 0) || !(smallest > 0))
        return std::numeric_limits<double>::infinity();
    const double a = (largest * side2) / (sum * sum);
    const double b = (sum * sum) / (smallest * side2);
    return a <= b ? b : a;
}

// Replaces a negative or not-a-number length by 0.
double nonNegative(double length)
{
    return length >= 0 ? length : 0.0;
}

} // namespace

QList<QRectF> layout(const QList<double>& weights, const QRectF& in)
{
    const qsizetype n = weights.size();
    QList<QRectF> rects;
    if (n == 0)
        return rects;

    double total = +0.0;
    for (double weight : weights)
        total += weight;

    double x = std::min(in.x(), in.x() + in.width());
    double y = std::min(in.y(), in.y() + in.height());
    double width = std::abs(in.width());
    double height = std::abs(in.height());
    if (!(total > 0) || !(width > 0) || !(height > 0))
        return QList<QRectF>(n, QRectF(0, 0, 0, 0));

    rects.reserve(n);
    const double factor = (width * height) / total;
    constexpr double epsilon = std::numeric_limits<double>::epsilon();

    qsizetype next = 0;
    while (next < n) {
        const double side = std::min(width, height);
        const double side2 = side * side;

        // The row is [start, next): its running sum, largest and smallest area
        // are kept as items join, in the same order of additions as a fresh sum.
        const qsizetype start = next;
        double sum = +0.0;
        double largest = 0;
        double smallest = 0;
        while (next < n) {
            const double area = weights[next] * factor;
            if (next == start) {
                sum = +0.0 + area;
                largest = area;
                smallest = area;
                ++next;
                continue;
            }
            const double joinedSum = sum + area;
            const double joinedLargest = std::max(largest, area);
            const double joinedSmallest = std::min(smallest, area);
            const double now = worstRatio(sum, largest, smallest, side2);
            const double joined = worstRatio(joinedSum, joinedLargest, joinedSmallest, side2);
            if (!(now >= joined))
                break;
            sum = joinedSum;
            largest = joinedLargest;
            smallest = joinedSmallest;
            ++next;
        }

        const double along = width >= height ? height : width;
        if (!(along > 0)) {
            // The space is used up (only zero or vanishingly small weights are
            // left): those items get empty rectangles at its corner.
            for (qsizetype i = start; i < next; ++i)
                rects.append(QRectF(x, y, 0, 0));
            continue;
        }
        if (width >= height) {
            const double thickness = sum / height;
            const double divisor = thickness < epsilon ? epsilon : thickness;
            double cursor = y;
            for (qsizetype i = start; i < next; ++i) {
                const double length = (weights[i] * factor) / divisor;
                rects.append(QRectF(x, cursor, thickness, length));
                cursor = cursor + length;
            }
            x = x + thickness;
            width = nonNegative(width - thickness);
        } else {
            const double thickness = sum / width;
            const double divisor = thickness < epsilon ? epsilon : thickness;
            double cursor = x;
            for (qsizetype i = start; i < next; ++i) {
                const double length = (weights[i] * factor) / divisor;
                rects.append(QRectF(cursor, y, length, thickness));
                cursor = cursor + length;
            }
            y = y + thickness;
            height = nonNegative(height - thickness);
        }
    }
    return rects;
}

} // namespace Treemap
