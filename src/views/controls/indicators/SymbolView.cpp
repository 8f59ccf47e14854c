/*
 * Paints one symbol from a stored name, size and colour, over an optional backdrop. The
 * constructors narrow down to the one taking a frame size, and the setters store a value and ask
 * for a repaint. Colour functions are called at each paint, so a changed result shows only after
 * something triggers a repaint.
 */
#include "views/controls/indicators/SymbolView.h"

#include "views/controls/style/ControlStyle.h"

#include <QPainter>

#include <cmath>

SymbolView::SymbolView(QString name, qreal size, ThemeColor color, QWidget* parent)
    : SymbolView(std::move(name), size, color, int(std::ceil(ControlStyle::symbolSide(size))), parent)
{
}

SymbolView::SymbolView(QString name, qreal size, ThemeColor color, int frameWidth, QWidget* parent)
    : SymbolView(std::move(name), size, color, QSize(frameWidth, int(std::ceil(ControlStyle::symbolSide(size)))), parent)
{
}

SymbolView::SymbolView(QString name, qreal size, ThemeColor color, QSize frame, QWidget* parent)
    : QWidget(parent), m_name(std::move(name)), m_size(size), m_color(color)
{
    setFixedSize(frame);
    ControlStyle::followTheme(this, [this] { update(); });
}

void SymbolView::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    update();
}

void SymbolView::setColor(ThemeColor color)
{
    if (color.token() == m_color.token())
        return;
    m_color = color;
    update();
}

void SymbolView::setSize(qreal size)
{
    // The frame is set before the size is compared: a view built with a wider frame becomes square
    // even when the symbol's size stays the same.
    const int side = int(std::ceil(ControlStyle::symbolSide(size)));
    setFixedSize(side, side);
    if (size == m_size)
        return;
    m_size = size;
    update();
}

void SymbolView::setColorSource(std::function<QColor()> source)
{
    m_colorSource = std::move(source);
    update();
}

void SymbolView::setBackdrop(std::function<QColor()> fill, qreal radius)
{
    m_backdrop = std::move(fill);
    m_backdropRadius = radius;
    update();
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_backdrop)
        ControlStyle::fillShape(painter, rect(), m_backdropRadius, m_backdrop());
    // A colour source, once set, wins over the stored colour; passing an empty function brings the
    // stored one back.
    ControlStyle::drawSymbol(painter, m_name, QRectF(rect()).center(), m_size,
                             m_colorSource ? m_colorSource() : m_color.color());
}
