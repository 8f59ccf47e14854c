/*
 * Events and the pointer check all go through setHovering, which ignores a repeated state, so
 * hoverChanged runs once for each real change.
 */
#include "views/controls/buttons/HoverWidget.h"

#include "views/controls/layout/PointerPosition.h"

void HoverWidget::refreshHover()
{
    setHovering(PointerPosition::isOver(*this));
}

void HoverWidget::setHovering(bool hovering)
{
    if (hovering == m_isHovering)
        return;
    m_isHovering = hovering;
    update();
    hoverChanged();
}

void HoverWidget::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void HoverWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}
