#include "views/customize/SmallButton.h"

#include "services/themes/Theme.h"
#include "views/controls/ControlStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

SmallButton::SmallButton(QString title, QString symbol, std::function<void()> action, QWidget* parent)
    : HoverButton(parent), m_title(std::move(title)), m_symbol(std::move(symbol)), m_action(std::move(action))
{
    setAccessibleName(m_title);
    setCursor(Qt::ArrowCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
    ControlStyle::followTheme(this);
}

void SmallButton::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    setAccessibleName(m_title);
    updateGeometry();
    update();
}

void SmallButton::setDisabledOpacity(qreal opacity)
{
    m_disabledOpacity = opacity;
    update();
}

QSize SmallButton::sizeHint() const
{
    const QFontMetricsF metrics(ControlStyle::font(ControlStyle::themeFontSize() - 1));
    const qreal width = inset + ControlStyle::symbolSide(symbolSize) + spacing + metrics.horizontalAdvance(m_title) + inset;
    return {int(std::ceil(width)), buttonHeight};
}

void SmallButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(drawnOpacity());
    const bool lit = isHovering() && isEnabled();
    ControlStyle::fillShape(painter, rect(), radius, lit ? QColor(Theme::pressed) : QColor(Theme::hover));
    const QColor ink = lit ? QColor(Theme::text) : QColor(Theme::textSecondary);
    const qreal side = ControlStyle::symbolSide(symbolSize);
    ControlStyle::drawSymbol(painter, m_symbol, QPointF(inset + side / 2, buttonHeight / 2.0), symbolSize, ink);
    painter.setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
    painter.setPen(ink);
    const QRectF text(inset + side + spacing, 0, width() - (inset + side + spacing) - inset, buttonHeight);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(m_title, Qt::ElideRight, int(text.width())));
}
