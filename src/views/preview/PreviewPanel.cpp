#include "views/preview/PreviewPanel.h"

#include "services/themes/Theme.h"
#include "views/controls/ControlStyle.h"

#include <QPainter>

PreviewPanel::PreviewPanel(WindowState& window, QWidget* parent)
    : QWidget(parent)
    , m_window(window)
{
    setMinimumWidth(0);
    ControlStyle::followTheme(this, [this] { update(); });
}

void PreviewPanel::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(Theme::elevated));
}
