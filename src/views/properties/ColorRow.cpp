/*
 * Paints one row of a colour list and runs its action when clicked. A click does not move the
 * check mark: the owner decides which row is ticked and says so through setChecked, and it
 * supplies a new swatch colour when the appearance changes.
 */
#include "views/properties/ColorRow.h"

#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

ColorRow::ColorRow(QString name, QColor swatch, bool isChecked, std::function<void()> action, QWidget* parent)
    : HoverButton(parent), m_name(std::move(name)), m_swatch(std::move(swatch)), m_isChecked(isChecked)
{
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(m_name);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    ControlStyle::followTheme(this);
}

// Hides the setChecked of QAbstractButton, which is not virtual. The tick lives in m_isChecked, so
// a call through a base pointer would not change it.
void ColorRow::setChecked(bool checked)
{
    if (checked == m_isChecked)
        return;
    m_isChecked = checked;
    update();
}

void ColorRow::setSwatch(const QColor& swatch)
{
    m_swatch = swatch;
    update();
}

QSize ColorRow::sizeHint() const
{
    const qreal text = QFontMetricsF(ControlStyle::font(ControlStyle::themeFontSize())).horizontalAdvance(m_name);
    // Room for the check mark is counted even when the row is not ticked, so moving the tick never
    // changes the ideal width.
    return {int(std::ceil(6 + swatchSide + 8 + text + 8 + ControlStyle::symbolSide(10) + 6)), rowHeight};
}

void ColorRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF bounds = rect();
    if (isHovering())
        ControlStyle::fillShape(painter, bounds, 5, Theme::hover);
    const qreal middle = bounds.center().y();
    const QRectF swatch(6, middle - swatchSide / 2.0, swatchSide, swatchSide);
    ControlStyle::fillShape(painter, swatch, 4, m_swatch);
    ControlStyle::strokeInside(painter, swatch, 4, Theme::border, 1);
    // In a row 200 wide with a check mark 12 wide, the text starts at 30 and ends at 194 when
    // unticked, or at 174 when ticked.
    qreal right = bounds.right() - 6;
    if (m_isChecked) {
        const qreal side = ControlStyle::symbolSide(10);
        ControlStyle::drawSymbol(painter, QStringLiteral("checkmark"), QPointF(right - side / 2, middle), 10,
                                 Theme::accent);
        right -= side + 8;
    }
    painter.setFont(ControlStyle::font(ControlStyle::themeFontSize()));
    painter.setPen(Theme::text.color());
    const qreal left = swatch.right() + 8;
    // The lower bound of 0 keeps the rectangle from getting a negative width in a very narrow row.
    painter.drawText(QRectF(left, 0, std::max<qreal>(0, right - left), bounds.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     m_name);
}
