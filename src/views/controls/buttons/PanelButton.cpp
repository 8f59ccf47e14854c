/*
 * Measures and paints push buttons from a small style value that holds the primary flag and an
 * optional symbol. PanelButton owns one such value and passes it the label and its pressed and
 * enabled states at each paint. Measuring and painting share one font function and one symbol gap,
 * so a button at its size hint has room for what is drawn.
 */
#include "views/controls/buttons/PanelButton.h"

#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/FocusRing.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

QFont panelButtonFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize(), QFont::Medium);
}

constexpr qreal panelButtonSymbolGap = 6;

} // namespace

QSize PanelButtonStyle::sizeFor(const QString& label) const
{
    const QFontMetricsF metrics(panelButtonFont());
    const qreal symbolWidth = symbol.isEmpty() ? 0 : ControlStyle::symbolSide(ControlStyle::themeFontSize()) + panelButtonSymbolGap;
    // The text width is rounded up before the insets are added: a label 40.3 wide without a symbol
    // gives 41 + 24 = 65.
    return {int(std::ceil(metrics.horizontalAdvance(label) + symbolWidth)) + 2 * inset,
            std::max(minimumHeight, int(std::ceil(metrics.height())))};
}

void PanelButtonStyle::paint(QPainter& painter, const QRectF& rect, const QString& label, bool pressed,
                             bool enabled) const
{
    // Saved and restored so that the opacity, font and pen set here do not stay on the caller's
    // painter.
    painter.save();
    painter.setOpacity(!enabled ? disabledOpacity : pressed ? pressedOpacity : 1.0);
    ControlStyle::fillShape(painter, rect, radius, isPrimary ? Theme::accentFill : Theme::hover);
    if (!isPrimary)
        ControlStyle::strokeInside(painter, rect, radius, Theme::border);
    painter.setFont(panelButtonFont());
    // Set before the symbol is drawn, because the symbol takes its colour from this pen.
    painter.setPen(isPrimary ? QColor(Qt::white) : Theme::text.color());
    QRectF text = rect.adjusted(inset, 0, -inset, 0);
    if (!symbol.isEmpty()) {
        const qreal side = ControlStyle::symbolSide(ControlStyle::themeFontSize());
        const qreal labelWidth = QFontMetricsF(painter.font()).horizontalAdvance(label);
        // Centres symbol, gap and label as one group, but never starts left of the inset. In a
        // rect 100 wide with a symbol side of 14 and a label of 40, the group is 60 wide and
        // starts at 20; with a label of 80 it would start at 0, so 12 is used.
        const qreal left = std::max(text.left(), rect.center().x() - (side + panelButtonSymbolGap + labelWidth) / 2);
        ControlStyle::drawSymbol(painter, symbol, QPointF(left + side / 2, rect.center().y()), ControlStyle::themeFontSize(),
                                 painter.pen().color());
        text.setLeft(left + side + panelButtonSymbolGap);
        // Moving the left edge kept the right edge at the inset, so a long label is elided there;
        // a short one gets its own width plus 1 of slack and stays beside the symbol.
        text.setWidth(std::min(text.width(), labelWidth + 1));
    }
    painter.drawText(text, Qt::AlignCenter,
                     QFontMetricsF(painter.font()).elidedText(label, Qt::ElideRight, std::max<qreal>(0, text.width())));
    painter.restore();
}

PanelButton::PanelButton(const QString& text, bool isPrimary, QWidget* parent)
    : QAbstractButton(parent), m_style{isPrimary, {}}
{
    setText(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    FocusRing::attach(this, [] { return PanelButtonStyle::radius; });
    ControlStyle::followTheme(this);
}

QSize PanelButton::sizeHint() const
{
    return m_style.sizeFor(text());
}

void PanelButton::setSymbol(const QString& symbol)
{
    m_style.symbol = symbol;
    // The size hint grows or shrinks with the symbol, so the layout has to ask for it again.
    updateGeometry();
    update();
}

// The whole rectangle takes clicks, including the corners outside the rounded shape.
bool PanelButton::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

void PanelButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

void PanelButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_style.paint(painter, rect(), text(), isDown(), isEnabled());
}
