/*
 * Paints the pop-up button and builds the list its popover shows. A click presents the popover,
 * whose anchor calls makeList for a new list; picking a row goes through choose, then closes the
 * popover and repaints. Titles, symbols and rows come from the subclass's virtual methods, asked
 * for again at each measure, paint and opening, so nothing about the selection is cached here.
 */
#include "views/controls/menus/TollinMenuButton.h"

#include "services/themes/Theme.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/controls/popovers/PopupPanel.h"
#include "views/controls/popovers/PopupRow.h"
#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/FocusRing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Shared by sizeHint and paintEvent, so the width measured is that of the text drawn.
QFont menuButtonFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize());
}

} // namespace

// The list builder is only stored here: it calls rows(), which is pure virtual and has no
// implementation to reach until the subclass is constructed.
TollinMenuButton::TollinMenuButton(QWidget* parent)
    : HoverButton(parent), m_popover(tollinPopover(this, false, [this] { return makeList(); }))
{
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FocusRing::attach(this, [] { return radius; });
    // A click always opens; it never toggles.
    connect(this, &QAbstractButton::clicked, this, [this] { m_popover->setPresented(true); });
    // isOpen() picks the fill in paintEvent, so a closing by Escape or an outside press needs a
    // repaint too.
    connect(m_popover, &PopoverAnchor::presentedChanged, this, [this] { update(); });
    ControlStyle::followTheme(this);
}

bool TollinMenuButton::isOpen() const
{
    return m_popover->isPresented();
}

QWidget* TollinMenuButton::makeList()
{
    auto* list = new QWidget;
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(listPadding, listPadding, listPadding, listPadding);
    layout->setSpacing(listSpacing);
    list->setMinimumWidth(listMinimumWidth);
    const QList<Row> all = rows();
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Row& row = all[i];
        // The handler keeps the row's index, so rows() and choose() must agree on the order.
        // Closing deletes the panel with deleteLater, so this row outlives its own running
        // handler.
        layout->addWidget(new PopupRow(row.title, row.symbol, row.isChecked, false, std::nullopt, true, [this, i] {
            choose(i);
            m_popover->setPresented(false);
            update();
        }));
    }
    return list;
}

QSize TollinMenuButton::sizeHint() const
{
    const QSize minimum = minimumSizeHint();
    const qreal title = QFontMetricsF(menuButtonFont()).horizontalAdvance(currentTitle());
    // Rounded up so that a fraction does not elide the title: 40.2 adds 41.
    return {minimum.width() + int(std::ceil(title)), buttonHeight};
}

QSize TollinMenuButton::minimumSizeHint() const
{
    qreal width = padding;
    if (hasSymbols() && !currentSymbol().isEmpty())
        width += ControlStyle::symbolSide(symbolSize) + spacing;
    // Without a symbol this makes 8 + 6 + 2 + 6 + 8 = 30 plus the chevron's side; the title gets
    // no room.
    width += spacing + minimumSpace + spacing + ControlStyle::symbolSide(chevronSize) + padding;
    return {int(std::ceil(width)), buttonHeight};
}

void TollinMenuButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const QColor fill = (isHovering() || isOpen()) ? Theme::hover.color()
                                                   : ControlStyle::faded(Theme::background, restingOpacity);
    ControlStyle::fillShape(painter, bounds, radius, fill);
    ControlStyle::strokeInside(painter, bounds, radius, Theme::border);

    const qreal middle = bounds.center().y();
    qreal left = padding;
    const QString symbol = hasSymbols() ? currentSymbol() : QString();
    if (!symbol.isEmpty()) {
        const qreal side = ControlStyle::symbolSide(symbolSize);
        ControlStyle::drawSymbol(painter, symbol, QPointF(left + side / 2, middle), symbolSize, Theme::textTertiary);
        left += side + spacing;
    }
    const qreal chevronSide = ControlStyle::symbolSide(chevronSize);
    const qreal chevronLeft = bounds.right() + 1 - padding - chevronSide;
    ControlStyle::drawSymbol(painter, QStringLiteral("chevron.down"), QPointF(chevronLeft + chevronSide / 2, middle),
                             chevronSize, Theme::textTertiary);

    const QFont font = menuButtonFont();
    painter.setFont(font);
    painter.setPen(Theme::text.color());
    // Held at zero when the button is too narrow for any text; a title wider than this is elided.
    const qreal available = std::max<qreal>(0, chevronLeft - spacing - minimumSpace - spacing - left);
    const QString title = QFontMetricsF(font).elidedText(currentTitle(), Qt::ElideRight, available);
    painter.drawText(QRectF(left, 0, available, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
}
