/*
 * Draws the line between popover rows and repaints it when the theme changes.
 */
#include "views/controls/popovers/PopupDivider.h"

#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QPainter>

PopupDivider::PopupDivider(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ControlStyle::followTheme(this, [this] { update(); });
}

void PopupDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // At width 100 the line is 92 wide; at 8 or less it is zero.
    painter.fillRect(QRect(inset, inset, std::max(0, width() - 2 * inset), 1), Theme::border.color());
}
