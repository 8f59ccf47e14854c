/*
 * Paints a square symbol button whose look follows three states: hover adds a filled shape behind
 * the symbol, the active flag picks the tint, and disabling fades that tint. The setters return
 * early when nothing changes. A new symbol is handed to ControlStyle::prepareSymbol before the
 * repaint is asked for, as the constructor does with the first one.
 */
#include "views/controls/buttons/GhostButton.h"

#include "services/themes/Theme.h"
#include "views/controls/popovers/TollinTooltip.h"
#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/FocusRing.h"

#include <QPainter>

GhostButton::GhostButton(QString title, QString symbol, bool isActive, std::function<void()> action, QWidget* parent)
    : HoverButton(parent), m_title(std::move(title)), m_symbol(std::move(symbol)), m_isActive(isActive),
      m_action(std::move(action))
{
    setFixedSize(side, side);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(m_title);
    tollinTooltip(this, m_title);
    FocusRing::attach(this, [] { return ControlStyle::themeRadius(); });
    // The action may be empty; it is tested at click time because calling an empty std::function
    // throws.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
    ControlStyle::followTheme(this, [this] { update(); });
    ControlStyle::prepareSymbol(m_symbol, symbolSize, *this);
}

void GhostButton::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    // The title is never painted, so the accessible name and the tooltip are renewed without a
    // repaint.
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
    ControlStyle::prepareSymbol(m_symbol, symbolSize, *this);
    update();
}

void GhostButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    if (isHovering())
        ControlStyle::fillShape(painter, bounds, ControlStyle::themeRadius(), Theme::hover);
    const QColor tint = m_isActive ? Theme::accent.color() : Theme::textSecondary.color();
    // Fading applies to whichever tint was chosen, so a disabled active button still shows a pale
    // accent.
    ControlStyle::drawSymbol(painter, m_symbol, bounds.center(), symbolSize,
                             isEnabled() ? tint : ControlStyle::faded(tint, disabledOpacity));
}
