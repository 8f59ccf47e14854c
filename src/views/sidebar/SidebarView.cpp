#include "views/sidebar/SidebarView.h"

#include "services/themes/Theme.h"
#include "views/controls/ControlStyle.h"

#include <QPainter>

SidebarView::SidebarView(WindowState& window, QWidget* parent)
    : QWidget(parent)
    , m_window(window)
{
    setFixedWidth(sidebarWidth);
    ControlStyle::followTheme(this, [this] { update(); });
}

void SidebarView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(Theme::sidebar));
}
