/*
 * Draws a checkable button as a mark at the left edge with an optional label after it. The on/off
 * value is Qt's own checked state, so no copy of it is kept here. The size hint and the painting
 * use the same font, mark side and spacing, and have to change together.
 */
#include "views/controls/buttons/TollinCheckbox.h"

#include "services/themes/Theme.h"
#include "views/controls/buttons/CheckboxMark.h"
#include "views/controls/buttons/ToggleAccessibility.h"
#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/FocusRing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

QFont checkboxLabelFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize());
}

} // namespace

TollinCheckbox::TollinCheckbox(const QString& label, bool isOn, QWidget* parent)
    : QAbstractButton(parent)
{
    // Has an effect only on the first call in the process, so each checkbox can ask for it.
    ToggleAccessibility::install();
    setText(label);
    // Must come before setChecked, which does nothing on a button that is not checkable.
    setCheckable(true);
    setChecked(isOn);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    FocusRing::attach(this, [] { return 4.0; });
    ControlStyle::followTheme(this);
}

QSize TollinCheckbox::sizeHint() const
{
    const QFontMetricsF metrics(checkboxLabelFont());
    const qreal label = metrics.horizontalAdvance(text());
    // The spacing counts only when there is a label: one 40.3 wide gives 13 + 6 + 41 = 60, an
    // empty one gives 13.
    const int width = CheckboxMark::side + (text().isEmpty() ? 0 : spacing + int(std::ceil(label)));
    return {width, std::max(CheckboxMark::side, int(std::ceil(metrics.height())))};
}

bool TollinCheckbox::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

void TollinCheckbox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Centres the mark vertically; dividing by 2.0 keeps the half, so a height of 18 puts it at
    // 2.5.
    const qreal top = (height() - CheckboxMark::side) / 2.0;
    CheckboxMark::paint(painter, QRectF(0, top, CheckboxMark::side, CheckboxMark::side), isChecked());
    if (text().isEmpty())
        return;
    painter.setFont(checkboxLabelFont());
    painter.setPen(Theme::text.color());
    // The label gets all the width after the mark and the gap, and is elided when the widget is
    // narrower than its hint.
    const QRectF label(CheckboxMark::side + spacing, 0, width() - CheckboxMark::side - spacing, height());
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(painter.font()).elidedText(text(), Qt::ElideRight, label.width()));
}
