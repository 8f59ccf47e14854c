/*
 * Turns an arc by letting an endless animation store an angle and ask for a repaint.
 */
#include "views/viewers/SmallSpinner.h"

#include "services/themes/Theme.h"

#include <QPainter>
#include <QVariantAnimation>

SmallSpinner::SmallSpinner(QWidget* parent)
    : QWidget(parent)
{
    auto* turn = new QVariantAnimation(this);
    turn->setStartValue(0);
    turn->setEndValue(360);
    turn->setDuration(900);
    turn->setLoopCount(-1);
    connect(turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& angle) {
        m_angle = angle.toInt();
        update();
    });
    turn->start();
}

void SmallSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(Theme::textTertiary), 2);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QRectF ring(width() / 2.0 - 7, height() / 2.0 - 7, 14, 14);
    // Qt counts sixteenths of a degree anticlockwise from three o'clock, so the minus turns the
    // arc clockwise: at 90 it starts at -1440, the bottom of the ring.
    painter.drawArc(ring, -m_angle * 16, 270 * 16);
}
