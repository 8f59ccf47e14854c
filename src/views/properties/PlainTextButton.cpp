/*
 * Draws a button as bare text, with one font helper shared by measuring and painting so that the
 * size fits what is drawn.
 */
#include "views/properties/PlainTextButton.h"

#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

PlainTextButton::PlainTextButton(const QString& title, ColorToken colour, qreal sizeOffset, QWidget* parent,
                                 QFont::Weight weight)
    : QAbstractButton(parent), m_colour(colour), m_sizeOffset(sizeOffset), m_weight(weight)
{
    setText(title);
    setAccessibleName(title);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    ControlStyle::followTheme(this);
}

QFont PlainTextButton::currentFont() const
{
    // Worked out anew at each call, so a change of the theme's text size shows at the next paint.
    return ControlStyle::font(ControlStyle::themeFontSize() + m_sizeOffset, m_weight);
}

QSize PlainTextButton::sizeHint() const
{
    const QFontMetricsF metrics(currentFont());
    // A title 40.3 wide asks for 41 + 2 = 43.
    return {int(std::ceil(metrics.horizontalAdvance(text()))) + 2, int(std::ceil(metrics.height()))};
}

void PlainTextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The fade is the one sign that the button is pressed.
    if (isDown())
        painter.setOpacity(0.6);
    painter.setFont(currentFont());
    painter.setPen(ThemeColor(m_colour).color());
    painter.drawText(rect(), Qt::AlignCenter, text());
}
