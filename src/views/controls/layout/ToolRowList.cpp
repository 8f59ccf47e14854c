/*
 * Shows a scrolling list by computing where rows lie instead of keeping a widget for each. Setting
 * the rows, the padding or the viewport size recomputes the running tops and the scroll range;
 * painting, hit testing and scrolling to a row then read those tops, offset by the scroll bar's
 * value. With no rows, a message and an optional accessory are centred instead.
 */
#include "views/controls/layout/ToolRowList.h"

#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
constexpr int rowListAccessoryGap = 8;
}

ToolRowList::ToolRowList(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(20);
    ControlStyle::followTheme(this, [this] { viewport()->update(); });
}

void ToolRowList::setPadding(int padding)
{
    m_padding = padding;
    layoutRows();
}

void ToolRowList::setRows(const QList<int>& heights)
{
    m_heights = heights;
    layoutRows();
}

void ToolRowList::layoutRows()
{
    // Tops are in content coordinates and never decrease for heights of zero or more, which the
    // binary searches in rowAt() and paintEvent() rely on.
    m_tops.resize(m_heights.size());
    int y = m_padding;
    for (qsizetype row = 0; row < m_heights.size(); ++row) {
        m_tops[row] = y;
        y += m_heights[row];
    }
    // Padding 6 with heights 20 and 30 gives tops 6 and 26 and a total of 62; in a viewport 40
    // high the bar runs from 0 to 22. Setting the range also pulls a scroll position past the new
    // end back into it.
    m_total = m_heights.isEmpty() ? 0 : y + m_padding;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, m_total - viewport()->height()));
    placeAccessory();
    viewport()->update();
}

QRect ToolRowList::rowRect(int row) const
{
    if (row < 0 || row >= m_heights.size())
        return {};
    return {0, m_tops[row] - verticalScrollBar()->value(), viewport()->width(), m_heights[row]};
}

int ToolRowList::rowAt(const QPoint& point) const
{
    const int y = point.y() + verticalScrollBar()->value();
    // The last row starting at or above y is the candidate. With tops 6 and 26 and heights 20 and
    // 30, y 30 gives row 1, y 3 gives -1 before the first row, and y 58 is rejected because row 1
    // ends at 56.
    const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    const int row = int(after - m_tops.cbegin()) - 1;
    if (row < 0 || y >= m_tops[row] + m_heights[row])
        return -1;
    return row;
}

void ToolRowList::ensureVisible(int row)
{
    if (row < 0 || row >= m_heights.size())
        return;
    QScrollBar* bar = verticalScrollBar();
    const int top = m_tops[row];
    const int bottom = top + m_heights[row];
    // A row already in full view moves nothing. For a row taller than the viewport the top edge is
    // tested first.
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + viewport()->height())
        bar->setValue(bottom - viewport()->height());
}

void ToolRowList::setEmptyText(const QString& text)
{
    if (m_emptyText == text)
        return;
    m_emptyText = text;
    placeAccessory();
    viewport()->update();
}

void ToolRowList::setEmptyAccessory(QWidget* accessory)
{
    m_accessory = accessory;
    if (accessory)
        accessory->setParent(viewport());
    placeAccessory();
}

void ToolRowList::placeAccessory()
{
    if (!m_accessory)
        return;
    // Disabling the accessory keeps it hidden even while the list is empty.
    const bool shown = m_heights.isEmpty() && m_accessory->isEnabled();
    m_accessory->setVisible(shown);
    const QSize size = m_accessory->sizeHint();
    const int lineHeight = QFontMetrics(ControlStyle::font(ControlStyle::themeFontSize() - 1)).height();
    // Accessory, gap and one line of text are centred as a block, so this font must match the one
    // paintEvent() uses for the message. Heights of 200, 16 and 14 with the gap of 8 give a top of
    // 81.
    const int top = (viewport()->height() - size.height() - rowListAccessoryGap - lineHeight) / 2;
    m_accessory->setGeometry((viewport()->width() - size.width()) / 2, top, size.width(), size.height());
}

void ToolRowList::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_heights.isEmpty()) {
        if (m_emptyText.isEmpty())
            return;
        painter.setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
        painter.setPen(QColor(Theme::textTertiary));
        QRect area = viewport()->rect();
        if (m_accessory && m_accessory->isVisible())
            area.setTop(m_accessory->geometry().bottom() + rowListAccessoryGap);
        painter.drawText(area, (m_accessory && m_accessory->isVisible() ? Qt::AlignTop : Qt::AlignVCenter) | Qt::AlignHCenter,
                         m_emptyText);
        return;
    }
    if (!paintRow)
        return;
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    auto first = std::upper_bound(m_tops.cbegin(), m_tops.cend(), top);
    // Starts at the row that crosses the top edge; the lower bound of 0 covers a scroll position
    // still inside the top padding.
    int row = std::max(0, int(first - m_tops.cbegin()) - 1);
    for (; row < m_heights.size() && m_tops[row] < bottom; ++row) {
        // Saving and restoring keeps a row's pen, font or clip from leaking into the next row.
        painter.save();
        paintRow(painter, rowRect(row), row);
        painter.restore();
    }
}

void ToolRowList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutRows();
}

void ToolRowList::mousePressEvent(QMouseEvent* event)
{
    // Accepting keeps the press from passing on to the parent widget.
    event->accept();
}

void ToolRowList::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // The row comes from the release point, and a release in the padding or below the last row
    // does nothing.
    const int row = rowAt(point);
    if (row < 0 || !clickRow)
        return;
    const QRect rect = rowRect(row);
    clickRow(row, point - rect.topLeft(), rect);
}
