#pragma once

#include "support/NameText.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPalette>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <utility>

class QFontMetricsF;
class QPainter;
class QWidget;
class ThemeColor;

// What the program's own controls share: the theme's text size and corner
// radius, fonts in points (device-independent pixels), shapes with smooth
// ("continuous") corners, hairlines drawn inside an edge, symbols drawn at a
// font size, and repainting when the theme or the appearance changes.
// Main thread.
namespace ControlStyle {

// The active theme's text size (13 unless the theme sets another), read under
// the theme's lock each time.
double themeFontSize();

// The active theme's corner radius (6 unless the theme sets another).
double themeRadius();

// The application's font at `size` points (device-independent pixels).
QFont font(double size, QFont::Weight weight = QFont::Normal);

// The weight to ask of `font`'s family for text of `weight`: `weight` itself,
// unless the family has no face of it below Bold and the face that draws it
// is a lighter one (a "Medium" the family lacks is drawn with its regular
// face); then that face's weight. The text draws and measures the same
// either way, and both weights share the toolkit's font data instead of
// each loading its own.
QFont::Weight drawnWeight(const QFont& font, QFont::Weight weight);

// Whether `font` names the system's generic sans-serif family, which a
// sans-serif style hint would only ask for again.
bool isGenericSansSerif(const QFont& font);

// A rectangle with smoothly curved corners of `radius`; a radius too large for
// the smooth curve (a capsule) gives circular corners, at most half the
// shorter side.
QPainterPath continuousRect(const QRectF& rect, qreal radius);
// The two bands of that shape's inside that a fill of it covers whole, with
// no pixel shared with the corners' curves or the edges: one across its width,
// one down its height, each a pixel in from the edges (empty where none is).
std::pair<QRectF, QRectF> solidBands(const QRectF& rect, qreal radius);

// Fills the rounded shape of `rect`.
void fillShape(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color);

// A line of `width` drawn inside the edge of the rounded shape of `rect`.
void strokeInside(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color, qreal width = 1);

// Draws what `draw` paints in a box of `size` at `topLeft`, through a
// picture of it kept under `key` (which must name everything the drawing
// depends on): painted once, then copied. Copying a picture is much cheaper
// than filling curved shapes again on every repaint.
void drawCached(QPainter& painter, const QPointF& topLeft, const QSizeF& size, const QString& key,
                const std::function<void(QPainter&)>& draw);

// As drawCached, for what `draw` paints in `rect` (given to it in the
// picture's coordinates): one picture per `key`, size and position within a
// pixel.
void drawCached(QPainter& painter, const QRectF& rect, const QString& key,
                const std::function<void(QPainter&, const QRectF&)>& draw);

// The rule of every text that shows a name (`NameText`): `singleLine` for a
// label of one line, `brokenLines` for one of several, `breaksLine` whether
// the name takes two. Every label that shows a name measures, cuts and draws
// the text they give.
using NameText::breaksLine;
using NameText::brokenLines;
using NameText::singleLine;

// The text of a platform tooltip (`setToolTip`, `QToolTip::showText`, an
// item's tooltip role) that shows `text` as written on one line: through the
// rule (`singleLine`), then given as plain text (`HtmlText::plainParagraph`),
// so that a name such as "<b>x" or "Kilo&lt;Lima" is never read as markup.
QString nameTooltip(const QString& text);

// `text` on one line (`singleLine`), cut with an ellipsis to fit `width` in
// the font of `metrics`. A short text in Latin letters that fits even in the
// font's widest glyphs is returned as it is without being measured.
QString elided(const QString& text, const QFontMetricsF& metrics, Qt::TextElideMode mode, qreal width);

// The side of the square a symbol takes at a font size: a symbol set in a
// font of 13 points is drawn about as large as that font's capitals and more.
qreal symbolSide(qreal fontSize);

// Draws the symbol `name` centred on `centre`, as large as at `fontSize`.
// Unknown names draw nothing.
void drawSymbol(QPainter& painter, const QString& name, const QPointF& centre, qreal fontSize, const QColor& color);
// Has the symbol that `drawSymbol` draws at `fontSize` on `widget` drawn ahead
// on the shared pool (`SymbolImage::prepare`): for controls made before their
// window's first paint.
void prepareSymbol(const QString& name, qreal fontSize, const QWidget& widget);

// The desktop's red of destructive entries (lighter in the dark appearance).
QColor systemRed();
// That red in the dark (`dark`) or the light appearance.
QColor systemRed(bool dark);

// The orange of warnings and counts of changes (lighter in the dark appearance).
QColor systemOrange();

// `color` with its alpha multiplied by `opacity`.
QColor faded(QColor color, qreal opacity);
// The opaque colour `color` shows as over the opaque `below`.
QColor over(const QColor& color, const QColor& below);
// Fills `rect` in bands of a few lines: Qt's raster engine hands a fill of
// many lines to its thread pool and waits for it, which on a busy machine
// costs far more than the fill.
void fillBands(QPainter& painter, const QRect& rect, const QColor& colour);

// Draws `widget` at `opacity` through an opacity effect that exists only
// while the opacity is below 1 (an effect draws through an offscreen image).
void setFade(QWidget* widget, qreal opacity);

// Calls `refresh` (by default: the widget's updateGeometry() and update())
// whenever the theme or the application's appearance changes, for as long as
// `widget` lives.
void followTheme(QWidget* widget, std::function<void()> refresh = {});

// Gives `widget`'s palette `role` the theme colour `colour`, now and again
// whenever the theme or the application's appearance changes, for as long as
// `widget` lives: a colour set into a palette once stays as it was while the
// appearance turns. A later call for the same role replaces the colour.
void tintText(QWidget* widget, ThemeColor colour, QPalette::ColorRole role = QPalette::WindowText);

// A text field drawn bare on what lies under it: the theme's font at its
// size (in `weight`), no background of its own, the text and placeholder in
// the theme's text colours.
void styleBareField(QWidget& field, QFont::Weight weight = QFont::Normal);

} // namespace ControlStyle
