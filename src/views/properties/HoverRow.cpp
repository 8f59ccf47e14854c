/*
 * Gives arbitrary widgets a shared hover background and a single click action. The row paints only
 * the background; its children draw themselves on top.
 */
#include "views/properties/HoverRow.h"

#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QHBoxLayout>
#include <QPainter>

HoverRow::HoverRow(std::function<void()> action, QWidget* parent)
    : HoverButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_content = new QHBoxLayout(this);
    m_content->setContentsMargins(6, 0, 6, 0);
    m_content->setSpacing(6);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    ControlStyle::followTheme(this, [this] { update(); });
}

void HoverRow::addWidget(QWidget* widget)
{
    // A child that took the mouse itself would keep the click from the row. Widgets put straight
    // into content() do not get this attribute.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_content->addWidget(widget, 0, Qt::AlignVCenter);
}

QSize HoverRow::sizeHint() const
{
    // The height ignores the content, so taller widgets do not make the row grow.
    return {m_content->sizeHint().width(), rowHeight};
}

void HoverRow::paintEvent(QPaintEvent*)
{
    if (!isHovering())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlStyle::fillShape(painter, rect(), 5, Theme::hover);
}
