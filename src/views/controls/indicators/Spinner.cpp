/*
 * Turns an arc by an endless animation from 0 to 360 whose value becomes the angle that the paint
 * event draws. The animation starts on show and stops on hide, so a hidden spinner causes no
 * repaints.
 */
#include "views/controls/indicators/Spinner.h"

#include <QPainter>
#include <QVariantAnimation>

Spinner::Spinner(const SpinnerLook& look, QWidget* parent)
    : QWidget(parent), m_look(look), m_turn(new QVariantAnimation(this))
{
    if (m_look.fixed)
        setFixedSize(m_look.side, m_look.side);
    m_turn->setStartValue(0);
    m_turn->setEndValue(360);
    m_turn->setDuration(m_look.turnMs);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        int angle = value.toInt();
        // Integer division snaps the angle to a step: with 8 steps, 100 gives 2 and so 90 degrees.
        // The remainder folds the end value 360 back to 0.
        if (m_look.steps > 0)
            angle = angle * m_look.steps / 360 % m_look.steps * 360 / m_look.steps;
        if (angle == m_angle)
            return;
        m_angle = angle;
        update();
    });
}

QSize Spinner::sizeHint() const
{
    return m_look.side > 0 ? QSize(m_look.side, m_look.side) : QWidget::sizeHint();
}

void Spinner::drawArc(QPainter& painter, const QRectF& ring, qreal lineWidth, const QColor& color, int angle)
{
    painter.setPen(QPen(color, lineWidth, Qt::SolidLine, Qt::RoundCap));
    // QPainter counts sixteenths of a degree anticlockwise, so the minus sign makes the arc turn
    // clockwise.
    painter.drawArc(ring, -angle * 16, 270 * 16);
}

void Spinner::showEvent(QShowEvent*)
{
    m_turn->start();
}

void Spinner::hideEvent(QHideEvent*)
{
    m_turn->stop();
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const qreal radius = m_look.diameter / 2;
    drawArc(painter, QRectF(centre.x() - radius, centre.y() - radius, m_look.diameter, m_look.diameter),
            m_look.lineWidth, m_look.color, m_angle);
}
