/*
 * Tracks the pointer through enter and leave events, setting the flag before hoverChanged so that
 * an override reads the new state.
 */
#include "views/controls/buttons/HoverButton.h"

void HoverButton::enterEvent(QEnterEvent* event)
{
    m_isHovering = true;
    update();
    hoverChanged();
    QAbstractButton::enterEvent(event);
}

void HoverButton::leaveEvent(QEvent* event)
{
    m_isHovering = false;
    update();
    hoverChanged();
    QAbstractButton::leaveEvent(event);
}
