#include "views/controls/CheckboxMark.h"

#include "services/themes/Theme.h"
#include "views/controls/ControlStyle.h"

#include <QPainter>
#include <cmath>

CheckboxMark::CheckboxMark(bool isOn, QWidget* parent)
    : QWidget(parent), m_isOn(isOn)
{
    setFixedSize(side, side);
    ControlStyle::followTheme(this, [this] { update(); });
}

void CheckboxMark::setOn(bool isOn)
{
    if (isOn == m_isOn)
        return;
    m_isOn = isOn;
    update();
}

void CheckboxMark::paint(QPainter& painter, const QRectF& rect, bool isOn)
{
    // Copied from a picture made once per colour and position within a pixel.
    const QPointF origin(std::floor(rect.left()), std::floor(rect.top()));
    const QRectF shape(rect.topLeft() - origin, rect.size());
    const QColor fill = Theme::accentFill.color();
    const QColor line = Theme::textTertiary.color();
    const QString key = QStringLiteral("checkbox:%1:%2:%3:%4,%5:%6x%7")
                            .arg(isOn)
                            .arg(fill.rgba(), 8, 16)
                            .arg(line.rgba(), 8, 16)
                            .arg(shape.left())
                            .arg(shape.top())
                            .arg(shape.width())
                            .arg(shape.height());
    ControlStyle::drawCached(painter, origin, shape.size() + QSizeF(1, 1), key, [&](QPainter& offscreen) {
        if (isOn) {
            ControlStyle::fillShape(offscreen, shape, radius, fill);
            ControlStyle::strokeInside(offscreen, shape, radius, fill, lineWidth);
            ControlStyle::drawSymbol(offscreen, QStringLiteral("checkmark"), shape.center(), checkSize, Qt::white);
        } else {
            ControlStyle::strokeInside(offscreen, shape, radius, line, lineWidth);
        }
    });
}

void CheckboxMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect(), m_isOn);
}
