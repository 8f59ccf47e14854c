#include "views/controls/CheckboxMark.h"

#include "services/themes/Theme.h"
#include "views/controls/ControlStyle.h"

#include <QPainter>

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
    if (isOn) {
        ControlStyle::fillShape(painter, rect, radius, Theme::accentFill);
        ControlStyle::strokeInside(painter, rect, radius, Theme::accentFill, lineWidth);
        ControlStyle::drawSymbol(painter, QStringLiteral("checkmark"), rect.center(), checkSize, Qt::white);
    } else {
        ControlStyle::strokeInside(painter, rect, radius, Theme::textTertiary, lineWidth);
    }
}

void CheckboxMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect(), m_isOn);
}
