/*
 * Measures and paints a key capsule through two static functions that share one font, so that a
 * view painting hints itself gets the same result as the widget. The widget only holds the text
 * and hands it to them.
 */
#include "views/controls/indicators/KeyHint.h"

#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

QFont keyHintFont()
{
    return ControlStyle::font(KeyHint::fontSize, QFont::Medium);
}

} // namespace

KeyHint::KeyHint(QString text, QWidget* parent)
    : QWidget(parent), m_text(std::move(text))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(m_text);
    ControlStyle::followTheme(this);
}

void KeyHint::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(m_text);
    // The size policy is fixed, so the width changes only when the layout asks for the new size
    // hint.
    updateGeometry();
    update();
}

QSize KeyHint::size(const QString& text)
{
    const QFontMetricsF metrics(keyHintFont());
    // Fractional advances round up so the text is not cut: an advance of 6.2 gives 7 + 10 = 17,
    // which the minimum then raises to 18.
    const int width = int(std::ceil(metrics.horizontalAdvance(text))) + 2 * inset;
    const int height = int(std::ceil(metrics.height()));
    return {std::max(minimumSide, width), std::max(minimumSide, height)};
}

void KeyHint::paint(QPainter& painter, const QRectF& bounds, const QString& text)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    ControlStyle::fillShape(painter, bounds, radius, Theme::hover);
    ControlStyle::strokeInside(painter, bounds, radius, Theme::border);
    painter.setFont(keyHintFont());
    painter.setPen(Theme::textSecondary.color());
    painter.drawText(bounds, Qt::AlignCenter, text);
    painter.restore();
}

QSize KeyHint::sizeHint() const
{
    return size(m_text);
}

void KeyHint::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect(), m_text);
}
