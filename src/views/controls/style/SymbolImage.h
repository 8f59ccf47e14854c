#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QString>

// Draws the symbols of the `Symbols` table in one colour.
namespace SymbolImage {

// The symbol `name` filling a square of `pixels`, in `color`; a transparent
// image for an unknown name. Any thread.
QImage render(const QString& name, int pixels, const QColor& color);

// The same as a pixmap for `devicePixelRatio`, cached. Main thread only.
QPixmap pixmap(const QString& name, qreal points, const QColor& color, qreal devicePixelRatio);

} // namespace SymbolImage
