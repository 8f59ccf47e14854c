/*
 * Draws a section's title line and turns a click on its title or chevron into the toggle callback.
 * toggleRect() is the one source for the geometry: painting lays out the title and chevron from
 * it, and the mouse handlers test clicks against it. Hover changes pass through hoverChanged(),
 * which shows or hides the accessory and keeps a file-level pointer to the one lit header. The
 * folded state is fixed at construction, so a click only reports and does not change the header
 * itself.
 */
#include "views/sidebar/SectionHeader.h"

#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"
#include "views/sidebar/SidebarRows.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <utility>

namespace {

// The header under the pointer: one at most (see the rows' own rule).
QPointer<SectionHeader> hoveredSectionHeader;

} // namespace

SectionHeader::SectionHeader(QString title, bool isCollapsed, std::function<void()> onToggle, QWidget* accessory,
                             QWidget* parent)
    : HoverWidget(parent), m_title(std::move(title)), m_isCollapsed(isCollapsed), m_onToggle(std::move(onToggle)),
      m_accessory(accessory)
{
    setFixedHeight(rowHeight + bottomMargin);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(m_title);
    // Reparenting hands the accessory to this header, which deletes it with its other children. It
    // starts hidden, and hoverChanged() shows it.
    if (m_accessory) {
        m_accessory->setParent(this);
        m_accessory->adjustSize();
        m_accessory->setVisible(false);
    }
    ControlStyle::followTheme(this);
}

QFont SectionHeader::titleFont() const
{
    return ControlStyle::font(ControlStyle::themeFontSize() - 2, QFont::Medium);
}

// Counts the accessory whether or not it is visible, so the title is not elided differently when
// the pointer enters.
qreal SectionHeader::accessoryWidth() const
{
    return m_accessory ? m_accessory->sizeHint().expandedTo(m_accessory->minimumSize()).width() : 0;
}

QRectF SectionHeader::toggleRect() const
{
    const QFontMetricsF metrics(titleFont());
    // With a width of 200 and no accessory, 200 - 16 - 4 - 4 - 8 - 0 - 4 leaves 164 for the title.
    // A title 50 wide then gives a rectangle from 8 with width 50 + 4 + 8 = 62. The lower bound of
    // 0 keeps a very narrow header from producing a negative title width.
    const qreal available = width() - 2 * sideMargin - gap - gap - chevronSize - accessoryWidth() - gap;
    const qreal titleWidth = std::min(metrics.horizontalAdvance(m_title), std::max<qreal>(0, available));
    return QRectF(sideMargin, 0, titleWidth + gap + chevronSize, rowHeight);
}

void SectionHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF toggle = toggleRect();
    const QFont font = titleFont();
    const QColor color = Theme::textTertiary.color();
    painter.setFont(font);
    painter.setPen(color);
    const qreal titleWidth = toggle.width() - gap - chevronSize;
    const QRectF titleRect(toggle.left(), 0, titleWidth, rowHeight);
    // The extra half point keeps a title measured at exactly this width from being elided through
    // rounding.
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(font).elidedText(m_title, Qt::ElideRight, titleWidth + 0.5));
    if (chevronShown()) {
        const QPointF centre(titleRect.right() + gap + chevronSize / 2.0, rowHeight / 2.0);
        painter.save();
        // Moving the origin to the chevron's centre first makes the rotation turn it in place.
        painter.translate(centre);
        painter.rotate(m_isCollapsed ? 0 : 90);
        ControlStyle::drawSymbol(painter, QStringLiteral("chevron.right"), QPointF(0, 0), chevronSize, color);
        painter.restore();
    }
}

void SectionHeader::hoverChanged()
{
    if (isHovering()) {
        // The pointer is replaced before the previous header is cleared. Should that clearing lead
        // back into this method, the other branch finds the pointer already on the new header and
        // leaves it alone.
        QPointer<SectionHeader> previous = std::exchange(hoveredSectionHeader, this);
        if (previous && previous != this)
            previous->clearHover();
    } else if (hoveredSectionHeader == this) {
        hoveredSectionHeader = nullptr;
    }
    if (m_accessory)
        m_accessory->setVisible(isHovering());
}

void SectionHeader::showEvent(QShowEvent*)
{
    // Once laid out: a widget shown under a resting pointer gets no enter event.
    QTimer::singleShot(0, this, &SectionHeader::refreshHover);
}

void SectionHeader::resizeEvent(QResizeEvent*)
{
    if (!m_accessory)
        return;
    const QSize size = m_accessory->sizeHint().expandedTo(m_accessory->minimumSize());
    // Centred in the 22-point row, not in the full height with its bottom margin. An 18-point
    // square in a header 200 wide lands at x = 200 - 8 - 18 = 174 and y = 2.
    m_accessory->setGeometry(width() - sideMargin - size.width(), (rowHeight - size.height()) / 2, size.width(),
                             size.height());
}

void SectionHeader::mousePressEvent(QMouseEvent* event)
{
    m_pressedOnToggle = event->button() == Qt::LeftButton && toggleRect().contains(event->position());
    event->accept();
}

void SectionHeader::mouseReleaseEvent(QMouseEvent* event)
{
    const SidebarEventGuard guard;
    // Both press and release must fall on the toggle area, so dragging off it cancels the click.
    const bool click = m_pressedOnToggle && toggleRect().contains(event->position());
    m_pressedOnToggle = false;
    if (click && m_onToggle)
        m_onToggle();
}
