/*
 * Draws the plus cell and opens a popover whose content comes from a factory function. The factory
 * reads m_folder when it runs, so setFolder() reaches content built afterwards, not a form that
 * already exists. sizeHint() and paintEvent() add up the same symbol, gap and title, and have to
 * change together or the title no longer fits the width asked for.
 */
#include "views/database/AddColumnButton.h"

#include "services/themes/Theme.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/controls/popovers/TollinTooltip.h"
#include "views/controls/style/ControlStyle.h"
#include "views/properties/AddPropertyForm.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace {

// Tooltip, accessible name, popover heading and painted title share this string, so the width
// measured belongs to the text drawn.
const QString addPropertyTitle = QStringLiteral("Add a property");

} // namespace

AddColumnButton::AddColumnButton(QString folder, bool isFirst, QWidget* parent)
    : HoverButton(parent)
    , m_folder(std::move(folder))
    , m_isFirst(isFirst)
{
    setFocusPolicy(Qt::NoFocus);
    tollinTooltip(this, addPropertyTitle);
    setAccessibleName(addPropertyTitle);
    m_popover = tollinPopover(this, false, [this]() -> QWidget* {
        auto* content = new QWidget;
        content->setFixedWidth(popoverWidth);
        auto* stack = new QVBoxLayout(content);
        stack->setContentsMargins(popoverInset, popoverInset, popoverInset, popoverInset);
        stack->setSpacing(8);
        auto* heading = new QLabel(addPropertyTitle, content);
        heading->setFont(ControlStyle::font(ControlStyle::themeFontSize() - 2, QFont::Medium));
        QPalette colours = heading->palette();
        colours.setColor(QPalette::WindowText, Theme::textTertiary.color());
        heading->setPalette(colours);
        stack->addWidget(heading);
        // Guarded, because the form's callback may run when the popover is gone; it then does
        // nothing. m_popover is read as the content is built, so tollinPopover() must have
        // returned by then, or the pointer is null and adding a property closes nothing.
        QPointer<PopoverAnchor> popover(m_popover);
        stack->addWidget(new AddPropertyForm(m_folder, [popover](const QString&) {
            if (popover)
                popover->setPresented(false);
        }, content));
        auto* note = new QLabel(
            QStringLiteral("Notes keep properties in their front matter; other files carry them with them, like tags."),
            content);
        note->setWordWrap(true);
        note->setFont(ControlStyle::font(10.5));
        note->setPalette(colours);
        stack->addWidget(note);
        return content;
    });
    connect(this, &QAbstractButton::clicked, this, [this] { m_popover->setPresented(true); });
    ControlStyle::followTheme(this);
}

void AddColumnButton::setFirst(bool isFirst)
{
    // The size hint depends on m_isFirst, so a change needs a new layout as well as a repaint; an
    // unchanged value costs neither.
    if (isFirst == m_isFirst)
        return;
    m_isFirst = isFirst;
    updateGeometry();
    update();
}

QSize AddColumnButton::sizeHint() const
{
    int width = int(std::ceil(ControlStyle::symbolSide(symbolSize)));
    if (m_isFirst) {
        // Measured once for the theme's font: every new table asks, and shaping the title is not cheap.
        static std::optional<std::pair<QFont, int>> measured;
        const QFont font = ControlStyle::font(ControlStyle::themeFontSize() - 1);
        if (!measured || measured->first != font)
            measured.emplace(font, QFontMetrics(font).horizontalAdvance(addPropertyTitle));
        // With a symbol 15 wide and a title of 90 this gives 15 + 6 + 90 + 24 = 135. Without the
        // title the 15 is raised to minimumWidth, 40.
        width += spacing + measured->second + 2 * firstInset;
    }
    return QSize(std::max(minimumWidth, width), minimumHeight);
}

void AddColumnButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovering())
        painter.fillRect(rect(), Theme::hover.color());
    const QColor colour = isHovering() ? Theme::textSecondary.color() : Theme::textTertiary.color();
    const qreal side = ControlStyle::symbolSide(symbolSize);
    const QFont font = ControlStyle::font(ControlStyle::themeFontSize() - 1);
    const qreal textWidth = m_isFirst ? spacing + QFontMetrics(font).horizontalAdvance(addPropertyTitle) : 0;
    // Symbol, gap and title are centred as one block. At the hinted width of 135, a symbol of 15
    // and a textWidth of 96 leave 24, so the block starts at 12, which is firstInset.
    const qreal left = (width() - side - textWidth) / 2;
    const qreal middle = height() / 2.0;
    ControlStyle::drawSymbol(painter, QStringLiteral("plus"), QPointF(left + side / 2, middle), symbolSize, colour);
    if (m_isFirst) {
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(QRectF(left + side + spacing, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         addPropertyTitle);
    }
}
