/*
 * Draws a usage capsule from a fraction, with colour and width worked out by static functions that
 * other painting code can call too. The widget stores the fraction as given; it is clamped only
 * for the width.
 */
#include "views/controls/indicators/UsageBar.h"

#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

UsageBar::UsageBar(double fraction, int height, std::optional<QColor> tint, QWidget* parent)
    : QWidget(parent), m_fraction(fraction), m_tint(std::move(tint))
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ControlStyle::followTheme(this);
}

void UsageBar::setFraction(double fraction)
{
    if (m_fraction == fraction)
        return;
    m_fraction = fraction;
    update();
}

QColor UsageBar::fillColor(double fraction, const std::optional<QColor>& tint)
{
    if (tint)
        return *tint;
    // Both limits are exclusive: exactly 0.95 is still orange and exactly 0.85 still the accent
    // colour.
    if (fraction > 0.95)
        return QColor::fromRgbF(0.92f, 0.40f, 0.40f);
    if (fraction > 0.85)
        return ControlStyle::systemOrange();
    return Theme::accent;
}

qreal UsageBar::fillWidth(double fraction, qreal width, qreal height)
{
    // NaN would pass through the clamp, so it counts as 0. At 0.02 a bar 100 wide and 6 tall gets
    // max(2, 6) = 6, a full circle.
    const double clamped = std::clamp(std::isnan(fraction) ? 0.0 : fraction, 0.0, 1.0);
    return std::max(clamped * width, height);
}

void UsageBar::paint(QPainter& painter, const QRectF& rect, double fraction, const std::optional<QColor>& tint)
{
    const qreal radius = rect.height() / 2;
    ControlStyle::fillShape(painter, rect, radius, Theme::hover);
    const QRectF fill(rect.left(), rect.top(), fillWidth(fraction, rect.width(), rect.height()), rect.height());
    ControlStyle::fillShape(painter, fill, radius, fillColor(fraction, tint));
}

void UsageBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, rect(), m_fraction, m_tint);
}
