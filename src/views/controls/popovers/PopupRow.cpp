/*
 * Measures and paints one menu row by hand. The size hint and the painting work with the same
 * pieces, gaps and fonts, so a change to one usually needs the same change in the other. Painting
 * works inwards from both ends: the symbol has a fixed column on the left, the key hint and check
 * mark are set from the right edge, and the title gets what is left between them.
 */
#include "views/controls/popovers/PopupRow.h"

#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

QFont popupRowFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize());
}

QFont popupRowShortcutFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize() - 1);
}

} // namespace

PopupRow::PopupRow(QString title, QString symbol, bool isChecked, bool isDestructive, std::optional<QString> shortcut,
                   bool isEnabled, std::function<void()> action, QWidget* parent)
    : HoverButton(parent), m_title(std::move(title)), m_symbol(std::move(symbol)), m_isChecked(isChecked),
      m_isDestructive(isDestructive), m_shortcut(std::move(shortcut)), m_action(std::move(action))
{
    setFocusPolicy(Qt::NoFocus);
    setEnabled(isEnabled);
    // The `title` argument has been moved from by now, so the member is read.
    setAccessibleName(m_title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a row made without an action ignores the
        // click. The click does not change the check mark either: that is fixed at construction.
        if (m_action)
            m_action();
    });
    ControlStyle::followTheme(this);
}

QSize PopupRow::sizeHint() const
{
    qreal width = padding + symbolColumn + spacing + QFontMetricsF(popupRowFont()).horizontalAdvance(ControlStyle::singleLine(m_title));
    // The flexible space keeps at least the spacing on each of its sides.
    width += 2 * spacing;
    if (m_isChecked)
        width += spacing + ControlStyle::symbolSide(checkSize);
    if (m_shortcut)
        width += spacing + QFontMetricsF(popupRowShortcutFont()).horizontalAdvance(*m_shortcut);
    width += padding;
    // Rounded up, so that a fraction of a pixel in the text widths is not lost. A title 100 wide
    // with no extras gives 6 + 16 + 8 + 100 + 16 + 6 = 152.
    return {int(std::ceil(width)), rowHeight};
}

QSize PopupRow::minimumSizeHint() const
{
    // 36 wide: the symbol's column and its gaps, with nothing for the title, the key hint or the
    // check mark. A narrow layout may squeeze the title away.
    return {padding + symbolColumn + spacing + padding, rowHeight};
}

void PopupRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!isEnabled())
        painter.setOpacity(disabledOpacity);
    const QRectF bounds = rect();
    if (isHovering() && isEnabled())
        ControlStyle::fillShape(painter, bounds, radius, Theme::hover);

    const qreal middle = bounds.center().y();
    const QColor red = ControlStyle::systemRed();
    ControlStyle::drawSymbol(painter, m_symbol, QPointF(padding + symbolColumn / 2.0, middle), symbolSize,
                             m_isDestructive ? ControlStyle::faded(red, 0.85) : Theme::textTertiary.color());

    qreal right = bounds.right() - padding + 1;
    if (m_shortcut) {
        const QFont font = popupRowShortcutFont();
        const qreal width = QFontMetricsF(font).horizontalAdvance(*m_shortcut);
        painter.setFont(font);
        painter.setPen(Theme::textTertiary.color());
        painter.drawText(QRectF(right - width, 0, width, bounds.height()), Qt::AlignRight | Qt::AlignVCenter,
                         *m_shortcut);
        // `right` is where the next trailing item ends. A hint 20 wide moves it 28 to the left;
        // without a hint the check mark takes the hint's place.
        right -= width + spacing;
    }
    if (m_isChecked) {
        const qreal side = ControlStyle::symbolSide(checkSize);
        ControlStyle::drawSymbol(painter, QStringLiteral("checkmark"), QPointF(right - side / 2, middle), checkSize,
                                 Theme::accent);
        right -= side + spacing;
    }

    const qreal left = padding + symbolColumn + spacing;
    const QFont font = popupRowFont();
    painter.setFont(font);
    painter.setPen(m_isDestructive ? ControlStyle::faded(red, 0.9) : Theme::text.color());
    // Negative in a very narrow row, hence the floor: at the minimum width of 36 with no extras,
    // `right` is 31 and 31 - 8 - 30 is -7, so the title gets no width.
    const qreal available = std::max<qreal>(0, right - spacing - left);
    const QString title = ControlStyle::elided(m_title, QFontMetricsF(font), Qt::ElideRight, available);
    painter.drawText(QRectF(left, 0, available, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
}
