#pragma once

#include "model/palette/PaletteItem.h"
#include "services/git/Projects.h"

#include <QRectF>
#include <QSizeF>

class QPainter;

// One row of the palette's list, painted: the item's symbol, title, the
// accessory of a folder that is a known project, the subtitle (losing its
// beginning when short of room), and the shortcut as a key hint; the
// highlight behind it, and everything dimmed for a disabled item. Input
// belongs to the palette view. Main thread.
namespace PaletteRow {

inline constexpr int height = 36;
inline constexpr qreal inset = 10;
inline constexpr qreal spacing = 10;
inline constexpr qreal iconWidth = 18;
inline constexpr qreal iconSize = 13;
inline constexpr qreal highlightRadius = 8;
inline constexpr qreal minimumSpacer = 12;
inline constexpr qreal disabledOpacity = 0.4;

void paint(QPainter& painter, const QRectF& bounds, const PaletteItem& item, bool isHighlighted);

} // namespace PaletteRow

// The branch and change count of a project, beside its folder row.
namespace ProjectState {

inline constexpr qreal spacing = 6;

// The accessory's ideal size; never compressed.
QSizeF size(const Projects::Project& project);
// Paints it with its left edge at `origin`'s x, centred on `origin`'s y.
void paint(QPainter& painter, const QPointF& origin, const Projects::Project& project);
// "3 changed", or empty when there is no count above 0.
QString changesText(const Projects::Project& project);

} // namespace ProjectState
