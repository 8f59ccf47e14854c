/*
 * Paints selectable tab buttons and the rounded bar that holds them in a row. A click only runs
 * the button's action: the selected look changes when the owner calls setSelected. The bar doesn't
 * track which button is selected, so keeping a single one selected is up to the owner too.
 */
#include "views/customize/TabButton.h"

#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

TabButton::TabButton(QString title, QString symbol, bool isSelected, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , m_title(std::move(title))
    , m_symbol(std::move(symbol))
    , m_isSelected(isSelected)
    , m_action(std::move(action))
{
    setAccessibleName(m_title);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
    ControlStyle::followTheme(this);
}

void TabButton::setSelected(bool selected)
{
    if (selected == m_isSelected)
        return;
    m_isSelected = selected;
    update();
}

QSize TabButton::sizeHint() const
{
    const QFontMetricsF metrics(ControlStyle::font(ControlStyle::themeFontSize() - 1));
    const qreal width = inset + ControlStyle::symbolSide(symbolSize) + spacing + metrics.horizontalAdvance(m_title) + inset;
    return {int(std::ceil(width)), buttonHeight};
}

void TabButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The last point of height is kept for the shadow: at 26 high the fill spans 0 to 25 and the
    // shadow 1 to 26, with symbol and title centred at 12.5. Unselected buttons use the same
    // shape, so the content doesn't shift on selection.
    const QRectF shape = QRectF(rect()).adjusted(0, 0, 0, -1);
    if (m_isSelected) {
        // A faint shadow one point down, then the selected fill.
        ControlStyle::fillShape(painter, shape.translated(0, 1), radius, QColor::fromRgbF(0, 0, 0, shadowOpacity));
        ControlStyle::fillShape(painter, shape, radius, Theme::elevated);
    }
    const QColor ink = m_isSelected ? QColor(Theme::text) : QColor(Theme::textSecondary);
    const qreal side = ControlStyle::symbolSide(symbolSize);
    ControlStyle::drawSymbol(painter, m_symbol, QPointF(inset + side / 2, shape.center().y()), symbolSize, ink);
    painter.setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
    painter.setPen(ink);
    // The title isn't shortened here; minimumSizeHint equals sizeHint to ask layouts for its full
    // width.
    painter.drawText(QRectF(inset + side + spacing, 0, width() - inset - side - spacing, shape.height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, m_title);
}

SegmentedTabs::SegmentedTabs(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(inset, inset, inset, inset);
    row->setSpacing(spacing);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ControlStyle::followTheme(this, [this] { update(); });
}

void SegmentedTabs::addButton(TabButton* button)
{
    // The bar becomes the parent and so deletes the button with itself.
    button->setParent(this);
    layout()->addWidget(button);
}

QList<TabButton*> SegmentedTabs::buttons() const
{
    QList<TabButton*> all;
    for (int index = 0; index < layout()->count(); ++index) {
        // An item that holds no widget gives null, which the cast passes through, so it is
        // skipped.
        if (auto* button = qobject_cast<TabButton*>(layout()->itemAt(index)->widget()))
            all.append(button);
    }
    return all;
}

void SegmentedTabs::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlStyle::fillShape(painter, rect(), radius, Theme::hover);
}
