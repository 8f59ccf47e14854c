#include "views/controls/buttons/CheckboxMark.h"

#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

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
    // Copied from a picture made once per look.
    const QColor fill = Theme::accentFill.color();
    const QColor line = Theme::textTertiary.color();
    const QString key = QStringLiteral("checkbox:%1:%2").arg(quint64(fill.rgba()) << 32 | line.rgba(), 16, 16, QLatin1Char('0')).arg(int(isOn));
    ControlStyle::drawCached(painter, rect, key, [&](QPainter& offscreen, const QRectF& shape) {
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
