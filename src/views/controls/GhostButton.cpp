#include "views/controls/GhostButton.h"

#include "services/themes/Theme.h"
#include "views/controls/ControlStyle.h"
#include "views/controls/FocusRing.h"
#include "views/controls/TollinTooltip.h"

#include <QPainter>

GhostButton::GhostButton(QString title, QString symbol, bool isActive, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), m_title(std::move(title)), m_symbol(std::move(symbol)), m_isActive(isActive),
      m_action(std::move(action))
{
    setFixedSize(side, side);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(m_title);
    tollinTooltip(this, m_title);
    FocusRing::attach(this, [] { return ControlStyle::themeRadius(); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
    ControlStyle::followTheme(this, [this] { update(); });
}

void GhostButton::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    setAccessibleName(m_title);
    tollinTooltip(this, m_title);
}

void GhostButton::setActive(bool active)
{
    if (active == m_isActive)
        return;
    m_isActive = active;
    update();
}

void GhostButton::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

bool GhostButton::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

void GhostButton::enterEvent(QEnterEvent* event)
{
    m_isHovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void GhostButton::leaveEvent(QEvent* event)
{
    m_isHovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void GhostButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    if (m_isHovering)
        ControlStyle::fillShape(painter, bounds, ControlStyle::themeRadius(), Theme::hover);
    ControlStyle::drawSymbol(painter, m_symbol, bounds.center(), symbolSize,
                             m_isActive ? Theme::accent.color() : Theme::textSecondary.color());
}
