#include "model/window/PaneDropGeometry.h"

#include <algorithm>

namespace PaneDropGeometry {

QList<Strip> strips(QSizeF size, const std::function<bool(PaneEdge)>& canSplit)
{
    const double width = size.width();
    const double height = size.height();
    const double side = std::min(thicknessShare * width, maximumThickness);
    const double across = std::min(thicknessShare * height, maximumThickness);
    const bool sides = canSplit(PaneEdge::left);
    const double length = std::max(0.0, sides ? width - 2 * side : width);
    const double left = (width - length) / 2;

    QList<Strip> result;
    for (const PaneEdge edge : PaneEdges::allCases()) {
        if (!canSplit(edge))
            continue;
        switch (edge) {
        case PaneEdge::left:
            result.append({edge, QRectF(0, 0, side, height)});
            break;
        case PaneEdge::right:
            result.append({edge, QRectF(width - side, 0, side, height)});
            break;
        case PaneEdge::top:
            result.append({edge, QRectF(left, 0, length, across)});
            break;
        case PaneEdge::bottom:
            result.append({edge, QRectF(left, height - across, length, across)});
            break;
        }
    }
    return result;
}

QRectF indicator(PaneEdge edge, const QRectF& strip)
{
    const QPointF centre = strip.center();
    switch (edge) {
    case PaneEdge::left:
        return {strip.left() + indicatorPadding, centre.y() - indicatorLength / 2, indicatorThickness, indicatorLength};
    case PaneEdge::right:
        return {strip.right() - indicatorPadding - indicatorThickness, centre.y() - indicatorLength / 2,
                indicatorThickness, indicatorLength};
    case PaneEdge::top:
        return {centre.x() - indicatorLength / 2, strip.top() + indicatorPadding, indicatorLength, indicatorThickness};
    case PaneEdge::bottom:
        return {centre.x() - indicatorLength / 2, strip.bottom() - indicatorPadding - indicatorThickness,
                indicatorLength, indicatorThickness};
    }
    return {};
}

QRectF preview(PaneEdge edge, QSizeF size)
{
    const double width = size.width();
    const double height = size.height();
    QRectF half;
    switch (edge) {
    case PaneEdge::left:
        half = QRectF(0, 0, width / 2, height);
        break;
    case PaneEdge::right:
        half = QRectF(width / 2, 0, width / 2, height);
        break;
    case PaneEdge::top:
        half = QRectF(0, 0, width, height / 2);
        break;
    case PaneEdge::bottom:
        half = QRectF(0, height / 2, width, height / 2);
        break;
    }
    return half.adjusted(previewInset, previewInset, -previewInset, -previewInset);
}

std::optional<PaneEdge> edgeAt(const QList<Strip>& strips, const QPointF& point)
{
    for (const Strip& strip : strips) {
        if (strip.rect.contains(point))
            return strip.edge;
    }
    return std::nullopt;
}

} // namespace PaneDropGeometry
