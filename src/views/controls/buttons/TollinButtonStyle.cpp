/*
 * Turns a button kind into measures and colours, then measures and paints a label with them. Both
 * sizeFor and paint start from look, which reads the theme anew at each call and stores nothing,
 * so a button needs a new layout and repaint after a theme change but no reset of its style.
 */
#include "views/controls/buttons/TollinButtonStyle.h"

#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

TollinButtonStyle::Look TollinButtonStyle::look() const
{
    const double size = ControlStyle::themeFontSize();
    switch (kind) {
    case Kind::primary:
        return {size, QFont::Medium, Qt::white, 10, 26, Theme::accentFill, 6, false};
    case Kind::secondary:
        return {size, QFont::Medium, Theme::text, 10, 26, Theme::hover, 6, true};
    case Kind::destructive:
        return {size, QFont::Medium, Qt::white, 10, 26, destructiveFill(), 6, false};
    // The chip's text is one smaller than the theme's, and its radius of 11 is half its height of
    // 22, which rounds its ends fully.
    case Kind::chip:
        return {size - 1, QFont::Normal, Theme::textSecondary, 8, 22, Theme::hover, 11, true};
    }
    // Reached only if kind holds a value outside the four cases; it then looks like a secondary
    // button.
    return {size, QFont::Medium, Theme::text, 10, 26, Theme::hover, 6, true};
}

QFont TollinButtonStyle::font() const
{
    const Look measures = look();
    return ControlStyle::font(measures.fontSize, measures.weight);
}

QSize TollinButtonStyle::sizeFor(const QString& label) const
{
    const Look measures = look();
    const qreal text = QFontMetricsF(ControlStyle::font(measures.fontSize, measures.weight)).horizontalAdvance(label);
    // A label 40.3 wide rounds up to 41, so a secondary button is 61 by 26.
    return {int(std::ceil(text)) + 2 * measures.inset, measures.height};
}

void TollinButtonStyle::paint(QPainter& painter, const QRectF& rect, const QString& label, bool pressed) const
{
    const Look measures = look();
    // Only the fill is dimmed by a press; the border and label keep their full strength.
    ControlStyle::fillShape(painter, rect, measures.radius,
                            ControlStyle::faded(measures.fill, pressed ? pressedOpacity : 1.0));
    if (measures.hasBorder)
        ControlStyle::strokeInside(painter, rect, measures.radius, Theme::border);
    painter.save();
    painter.setFont(ControlStyle::font(measures.fontSize, measures.weight));
    painter.setPen(measures.text);
    const QRectF text = rect.adjusted(measures.inset, 0, -measures.inset, 0);
    // A rect narrower than both insets gives a negative width, which is raised to 0 before
    // eliding.
    painter.drawText(text, Qt::AlignCenter,
                     QFontMetricsF(painter.font()).elidedText(label, Qt::ElideRight, std::max<qreal>(0, text.width())));
    painter.restore();
}
