/*
 * Paints one-pixel dividers in the theme's border colour, read anew at each paint so that a
 * repaint is enough after a theme change, and stops mouse clicks at a card's surface.
 */
#include "views/controls/style/CardParts.h"

#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QMouseEvent>
#include <QPainter>

BorderLine::BorderLine(Qt::Orientation orientation, QWidget* parent) : QWidget(parent)
{
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    ControlStyle::followTheme(this, [this] { update(); });
}

void BorderLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(Theme::border));
}

void CardSurface::mousePressEvent(QMouseEvent* event)
{
    // QWidget's own handler would ignore the press, and Qt would then offer it to the parent.
    event->accept();
}

void CardSurface::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
