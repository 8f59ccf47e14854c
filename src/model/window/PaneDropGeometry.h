#pragma once

#include "records/PaneEdge.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <optional>

// Where the drop strips of a pane lie while files are dragged, and where the
// preview of the new pane goes: pure geometry in the pane's own coordinates.
namespace PaneDropGeometry {

// A strip is 15 % of the pane across its edge, at most 40.
inline constexpr double thicknessShare = 0.15;
inline constexpr double maximumThickness = 40;
// The capsule that marks a strip: 3 thick and 44 long, 6 in from the pane's edge.
inline constexpr double indicatorThickness = 3;
inline constexpr double indicatorLength = 44;
inline constexpr double indicatorPadding = 6;
// The preview of the new pane is its half of the pane inset by 6.
inline constexpr double previewInset = 6;

struct Strip {
    PaneEdge edge;
    QRectF rect;
    bool operator==(const Strip&) const = default;
};

// The strips of a pane of `size` on the edges where `canSplit` allows a split,
// in the order left, right, top, bottom. Side strips take the full height;
// the top and bottom strips run between them.
QList<Strip> strips(QSizeF size, const std::function<bool(PaneEdge)>& canSplit);

// The capsule of a strip, against the pane's edge and centred along it.
QRectF indicator(PaneEdge edge, const QRectF& strip);

// The half of the pane that a new pane at `edge` would take, inset by 6.
QRectF preview(PaneEdge edge, QSizeF size);

// The strip under `point`, if any.
std::optional<PaneEdge> edgeAt(const QList<Strip>& strips, const QPointF& point);

} // namespace PaneDropGeometry
