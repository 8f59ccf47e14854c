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

// Starts drawing the symbol `name` for `points` at `devicePixelRatio` on the
// shared pool, so that the first paint asking for it (in any colour) finds its
// outline drawn: a window's controls ask when they are made, before the
// window's first paint. An outline waits for that paint, which takes it (a
// symbol asked for again afterwards is drawn at its paint, as any other);
// at most a few hundred wait at a time. Main thread.
void prepare(const QString& name, qreal points, qreal devicePixelRatio);

} // namespace SymbolImage
