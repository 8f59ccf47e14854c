/*
 * Draws and measures a small button made of a symbol and a title, and runs a stored callback when
 * it is clicked. Measuring and painting add up the same paddings, symbol side and title font, so a
 * change to one has to be made in the other or the title is cut.
 */
#include "views/filelist/EmptyAction.h"

#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr qreal emptyActionSymbolSize = 11;
constexpr qreal emptyActionSpacing = 5;
constexpr qreal emptyActionPadding = 10;

} // namespace

EmptyAction::EmptyAction(QString title, QString symbol, std::function<void()> action, QWidget* parent)
    : HoverButton(parent), m_title(std::move(title)), m_symbol(std::move(symbol)), m_action(std::move(action))
{
    setText(m_title);
    setAccessibleName(m_title);
    setCursor(Qt::ArrowCursor);
    // A click leaves the keyboard where it was; moving the focus is up to the action.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // An empty callback is allowed, and the click then does nothing.
        if (m_action)
            m_action();
    });
    ControlStyle::followTheme(this);
}

QFont EmptyAction::titleFont() const
{
    return ControlStyle::font(ControlStyle::themeFontSize() - 1);
}

QSize EmptyAction::sizeHint() const
{
    const qreal titleWidth = QFontMetricsF(titleFont()).horizontalAdvance(m_title);
    const qreal width = emptyActionPadding * 2 + ControlStyle::symbolSide(emptyActionSymbolSize) + emptyActionSpacing
        + titleWidth;
    // Rounded up, because a width of 97.3 cut to 97 could clip the end of the title.
    return {int(std::ceil(width)), height};
}

void EmptyAction::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlStyle::fillShape(painter, rect(), ControlStyle::themeRadius(),
                            isHovering() ? Theme::pressed.color() : Theme::hover.color());
    const QColor foreground = isHovering() ? Theme::text.color() : Theme::textSecondary.color();
    const qreal side = ControlStyle::symbolSide(emptyActionSymbolSize);
    const qreal middle = height / 2.0;
    // The symbol is placed by its centre, hence half its side after the left padding.
    ControlStyle::drawSymbol(painter, m_symbol, QPointF(emptyActionPadding + side / 2, middle), emptyActionSymbolSize,
                             foreground);
    painter.setFont(titleFont());
    painter.setPen(foreground);
    const qreal left = emptyActionPadding + side + emptyActionSpacing;
    painter.drawText(QRectF(left, 0, width() - left, height), Qt::AlignLeft | Qt::AlignVCenter, m_title);
}
