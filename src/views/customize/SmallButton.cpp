/*
 * Sizes and paints a compact symbol-and-title button, with title, symbol and action handed on to
 * TitledButton. sizeHint adds up the same insets, symbol side and font that paintEvent lays out
 * with, so a change to one has to be made in both. Hover and enabled state are read afresh at each
 * paint.
 */
#include "views/customize/SmallButton.h"

#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

SmallButton::SmallButton(QString title, QString symbol, std::function<void()> action, QWidget* parent)
    : TitledButton(std::move(title), std::move(symbol), std::move(action), parent)
{
    setCursor(Qt::ArrowCursor);
}

void SmallButton::setDisabledOpacity(qreal opacity)
{
    m_disabledOpacity = opacity;
    update();
}

QSize SmallButton::sizeHint() const
{
    const QFontMetricsF metrics(ControlStyle::font(ControlStyle::themeFontSize() - 1));
    const qreal width = inset + ControlStyle::symbolSide(symbolSize) + spacing + metrics.horizontalAdvance(title()) + inset;
    return {int(std::ceil(width)), buttonHeight};
}

void SmallButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(drawnOpacity());
    // A disabled button under the pointer keeps its resting colours and only fades.
    const bool lit = isHovering() && isEnabled();
    ControlStyle::fillShape(painter, rect(), radius, lit ? QColor(Theme::pressed) : QColor(Theme::hover));
    const QColor ink = lit ? QColor(Theme::text) : QColor(Theme::textSecondary);
    const qreal side = ControlStyle::symbolSide(symbolSize);
    ControlStyle::drawSymbol(painter, symbol(), QPointF(inset + side / 2, buttonHeight / 2.0), symbolSize, ink);
    painter.setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
    painter.setPen(ink);
    // With a symbol side of 14 in a button 100 wide, the title starts at 27 and gets 65; a longer
    // one ends in an ellipsis.
    const QRectF text(inset + side + spacing, 0, width() - (inset + side + spacing) - inset, buttonHeight);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(title(), Qt::ElideRight, int(text.width())));
}
