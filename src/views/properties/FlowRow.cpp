/*
 * Wraps items into lines with a single routine, walk, that either only measures or also places.
 * Since heightForWidth and setGeometry share it, the height promised for a width matches the lines
 * then laid out.
 */
#include "views/properties/FlowRow.h"

#include <QWidget>

FlowRow::FlowRow(int spacing, QWidget* parent)
    : QLayout(parent), m_gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowRow::~FlowRow()
{
    // The layout owns its items; takeAt hands that ownership to the caller.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowRow::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* FlowRow::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int FlowRow::walk(const QRect& bounds, bool place) const
{
    int x = bounds.x();
    int y = bounds.y();
    int lineHeight = 0;
    const int right = bounds.x() + bounds.width();
    bool any = false;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        // For a width of 100, a gap of 5 and items 40, 40 and 30 wide, the third would end at 120
        // and wraps. The first test stops an overwide item from leaving an empty line before it.
        if (x > bounds.x() && x + size.width() > right) {
            y += lineHeight + m_gap;
            x = bounds.x();
            lineHeight = 0;
        }
        if (place)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + m_gap;
        lineHeight = std::max(lineHeight, size.height());
        any = true;
    }
    return any ? y + lineHeight - bounds.y() : 0;
}

QSize FlowRow::fitting(std::optional<int> width) const
{
    const int line = width.value_or(defaultWidth);
    return {line, walk(QRect(0, 0, line, 0), false)};
}

int FlowRow::heightForWidth(int width) const
{
    return walk(QRect(0, 0, width, 0), false);
}

QSize FlowRow::sizeHint() const
{
    return fitting(std::nullopt);
}

QSize FlowRow::minimumSize() const
{
    return {0, 0};
}

void FlowRow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    walk(rect, true);
}
