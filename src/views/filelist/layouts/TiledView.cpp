/*
 * Lays out items as tiles in equal columns, grouped into sections, and keeps widgets only for the
 * items near the visible part. setSections turns the metrics into row and section positions, which
 * placing, hit testing and scrolling all read; layoutCells then builds, reuses and moves tiles
 * after a scroll, resize or reload. Tiles are kept by identity rather than index, so a tile
 * survives when its item moves to another place. Heights start as estimates, and once built tiles
 * report others, the sections are measured again. Mouse events on the viewport become item or
 * background signals.
 */
#include "views/filelist/layouts/TiledView.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <algorithm>
#include <cmath>

TiledView::TiledView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);   // the file list keeps the keyboard
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(20);
}

TiledView::~TiledView() = default;

// Takes new metrics and redoes everything that depends on them; equal metrics cost nothing, so
// callers may set them freely.
void TiledView::setMetrics(const Metrics& metrics)
{
    if (metrics == m_metrics)
        return;
    const bool cellSizeChanged = metrics.cellWidth != m_metrics.cellWidth || metrics.cellHeight != m_metrics.cellHeight;
    m_metrics = metrics;
    // Rows are found by dividing by the column count, so it must not fall below 1.
    m_metrics.columns = std::max(1, m_metrics.columns);
    // A change of columns or spacing alone keeps the tiles, which are then only moved.
    if (cellSizeChanged) {
        // Cells are built for one size: rebuild them all.
        for (QWidget* cell : std::as_const(m_cells))
            cell->deleteLater(), cell->hide();
        // Spare tiles are hidden already. deleteLater puts the deletion off to the event loop, so
        // a tile whose own event led here is still there when that event returns.
        for (QWidget* cell : std::as_const(m_spare))
            cell->deleteLater();
        m_cells.clear();
        m_cellIndexes.clear();
        m_spare.clear();
    }
    // Measures the same sections under the new metrics. It has to come before reload, whose
    // layoutCells reads the new positions.
    setSections(m_sections);
    reload();
}

// Computes geometry only and does not place the tiles itself, so layoutCells or reload should
// follow.
void TiledView::setSections(const QList<Section>& sections)
{
    m_sections = sections;
    // Comes before the tops, because sectionHeight reads the measured rows.
    measureRows();
    m_sectionTops.clear();
    // Tops are in content coordinates. With padding 14, spacing 8 and sections 300 and 200 high,
    // they are 14 and 14 + 300 + 8 = 322.
    qreal y = m_metrics.padding;
    for (int i = 0; i < m_sections.size(); ++i) {
        if (i > 0)
            y += m_metrics.spacing;
        m_sectionTops.append(y);
        y += sectionHeight(i);
    }
    // Rows and tops must be complete by now: a smaller range can pull the scroll value back, which
    // runs scrollContentsBy and so layoutCells at once.
    updateScrollRange();
    viewport()->update();
}

// Division rounded up: 7 items in 3 columns give (7 + 2) ÷ 3 = 3 rows. An empty or reversed
// section gives 0.
int TiledView::rowsOf(const Section& section) const
{
    const int count = std::max(0, section.end - section.start);
    return (count + m_metrics.columns - 1) / m_metrics.columns;
}

// The estimate for an item without a tile; a view with variable rows overrides it together with
// hasVariableRows.
qreal TiledView::itemHeight(int) const
{
    return m_metrics.cellHeight;
}

// Turns the tile-to-index map round, with the height each tile asks for now. Spare tiles are not
// in that map and so don't count.
QHash<int, qreal> TiledView::builtHeights() const
{
    QHash<int, qreal> built;
    for (auto it = m_cellIndexes.cbegin(); it != m_cellIndexes.cend(); ++it)
        built.insert(it.value(), it.key()->sizeHint().height());
    return built;
}

// A row is as high as its tallest item.
qreal TiledView::measuredRowHeight(const Section& section, int row, const QHash<int, qreal>& built) const
{
    // A built cell knows its height (its exact text layout, its tag dots); others are estimated.
    qreal height = 0;
    const int first = section.start + row * m_metrics.columns;
    // The last row may be short, and a section may reach past the present items. With 3 columns
    // and a section from 10 to 15, row 1 covers 13 and 14.
    const int last = std::min({first + m_metrics.columns, section.end, itemCount()});
    for (int index = first; index < last; ++index) {
        const auto cell = built.constFind(index);
        height = std::max(height, cell != built.cend() ? *cell : itemHeight(index));
    }
    return height;
}

// Fills one entry per section, empty sections included, so m_rows and m_sections share their
// indexes. An empty m_rows is the sign for uniform rows that rowTop, rowHeight and rowAt test.
void TiledView::measureRows()
{
    m_rows.clear();
    if (!hasVariableRows())
        return;
    const QHash<int, qreal> built = builtHeights();
    for (const Section& section : std::as_const(m_sections)) {
        Rows rows;
        const int n = rowsOf(section);
        rows.tops.reserve(n);
        rows.heights.reserve(n);
        qreal top = 0;
        for (int row = 0; row < n; ++row) {
            const qreal height = measuredRowHeight(section, row, built);
            // Tops count from the section's first row, below its header. Heights 100 and 120 with
            // spacing 8 give tops 0 and 108, and the next row would start at 236.
            rows.tops.append(top);
            rows.heights.append(height);
            top += height + m_metrics.spacing;
        }
        m_rows.append(std::move(rows));
    }
}

// Tells whether the stored heights still fit the built tiles. It measures rows with a tile in
// them, each once however many tiles it has; rows of estimates can't have changed through a tile.
bool TiledView::rowsMatchBuiltCells() const
{
    if (m_rows.isEmpty())
        return true;
    const QHash<int, qreal> built = builtHeights();
    QSet<std::pair<int, int>> checked;
    for (auto it = built.cbegin(); it != built.cend(); ++it) {
        for (int s = 0; s < m_sections.size(); ++s) {
            const Section& section = m_sections[s];
            if (it.key() < section.start || it.key() >= section.end)
                continue;
            const int row = (it.key() - section.start) / m_metrics.columns;
            // The item's section is found, so the search ends here, with nothing to compare when
            // the row was never measured or is already checked.
            if (row >= m_rows[s].heights.size() || checked.contains({s, row}))
                break;
            checked.insert({s, row});
            // Half a point of tolerance keeps rounding from setting off a new layout: 120 against
            // 120.4 passes, 120 against 121 does not.
            if (std::abs(measuredRowHeight(section, row, built) - m_rows[s].heights[row]) > 0.5)
                return false;
            break;
        }
    }
    return true;
}

qreal TiledView::rowTop(int section, int row) const
{
    if (m_rows.isEmpty())
        return row * (m_metrics.cellHeight + m_metrics.spacing);
    return m_rows[section].tops.value(row, 0);
}

qreal TiledView::rowHeight(int section, int row) const
{
    if (m_rows.isEmpty())
        return m_metrics.cellHeight;
    return m_rows[section].heights.value(row, 0);
}

// The row whose top is the last one at or above y, so the gap below a row counts as that row. With
// tops 0, 108 and 236, y = 110 gives 1 and y = −5 gives −1. Uniform rows can also give a number
// past the last row, so callers have to check both ends.
int TiledView::rowAt(int section, qreal y) const
{
    if (m_rows.isEmpty())
        return int(std::floor(y / (m_metrics.cellHeight + m_metrics.spacing)));
    const QList<qreal>& tops = m_rows[section].tops;
    return int(std::upper_bound(tops.cbegin(), tops.cend(), y) - tops.cbegin()) - 1;
}

qreal TiledView::sectionHeight(int section) const
{
    const Section& s = m_sections[section];
    const int rows = rowsOf(s);
    // Ends with the last row's own height, so no spacing trails the section.
    qreal height = rows > 0 ? rowTop(section, rows - 1) + rowHeight(section, rows - 1) : 0;
    // A titled section without rows is just its header; the gap below the header exists only with
    // rows.
    if (!s.title.isEmpty())
        height += m_metrics.headerHeight + (rows > 0 ? m_metrics.spacing : 0);
    return height;
}

qreal TiledView::sectionTop(int section) const
{
    return m_sectionTops.value(section, m_metrics.padding);
}

// With the last section at 322 and 200 high, padding 14 and bottom inset 56, the content is 322 +
// 200 + 14 + 56 = 592 high. Without sections only the paddings and the inset remain.
qreal TiledView::contentHeight() const
{
    qreal height = m_metrics.padding;
    if (!m_sections.isEmpty())
        height = sectionTop(int(m_sections.size()) - 1) + sectionHeight(int(m_sections.size()) - 1);
    return height + m_metrics.padding + m_metrics.bottomInset;
}

QRectF TiledView::headerRect(int section) const
{
    const qreal width = m_metrics.columns * m_metrics.cellWidth + (m_metrics.columns - 1) * m_metrics.spacing;
    return {m_metrics.padding, sectionTop(section), width, m_metrics.headerHeight};
}

// In content coordinates, so callers subtract the scroll value. The height is the whole row's,
// even for a shorter tile, and an index in no section gives a null rect.
QRectF TiledView::cellRect(int index) const
{
    for (int s = 0; s < m_sections.size(); ++s) {
        const Section& section = m_sections[s];
        if (index < section.start || index >= section.end)
            continue;
        // With 3 columns and a section starting at 10, index 14 has offset 4 and so row 1, column
        // 1.
        const int offset = index - section.start;
        const int row = offset / m_metrics.columns;
        const int column = offset % m_metrics.columns;
        qreal top = sectionTop(s);
        if (!section.title.isEmpty())
            top += m_metrics.headerHeight + m_metrics.spacing;
        return {m_metrics.padding + column * (m_metrics.cellWidth + m_metrics.spacing), top + rowTop(s, row),
                m_metrics.cellWidth, rowHeight(s, row)};
    }
    return {};
}

// The reverse of cellRect for a point in the viewport. Headers, paddings and gaps between tiles
// give −1, which callers take as background.
int TiledView::indexAt(const QPoint& viewportPoint) const
{
    const QPointF point(viewportPoint.x(), viewportPoint.y() + verticalScrollBar()->value());
    for (int s = 0; s < m_sections.size(); ++s) {
        const Section& section = m_sections[s];
        qreal top = sectionTop(s);
        if (point.y() < top || point.y() > top + sectionHeight(s))
            continue;
        if (!section.title.isEmpty())
            top += m_metrics.headerHeight + m_metrics.spacing;
        const qreal x = point.x() - m_metrics.padding;
        const qreal y = point.y() - top;
        // A negative y here means the point is on the section's header or the gap below it.
        if (x < 0 || y < 0)
            return -1;
        const int column = int(x / (m_metrics.cellWidth + m_metrics.spacing));
        const int row = rowAt(s, y);
        // Division puts a gap with the tile before it, so the rest is compared with the tile's
        // size. With width 100 and spacing 8, x = 105 is column 0 but beyond its 100, a miss; x =
        // 110 is column 1, 2 points in.
        if (row < 0 || column >= m_metrics.columns || x - column * (m_metrics.cellWidth + m_metrics.spacing) > m_metrics.cellWidth
            || y - rowTop(s, row) > rowHeight(s, row))
            return -1;
        const int index = section.start + row * m_metrics.columns + column;
        // The free places after the last item of a short row belong to no item.
        return index < section.end ? index : -1;
    }
    return -1;
}

// A built tile answers from the maps; otherwise the items are searched in order, which costs an
// identity call for each one passed. The maps hold the indexes of the last reload, so after items
// change this is to be asked after it.
int TiledView::firstIndexOf(const QString& identity) const
{
    if (QWidget* built = m_cells.value(identity))
        return m_cellIndexes.value(built, -1);
    const int count = itemCount();
    for (int i = 0; i < count; ++i)
        if (this->identity(i) == identity)
            return i;
    return -1;
}

// Moves the least distance that shows the tile and not at all when it is in view. In a viewport of
// 500 scrolled to 0, a tile from 450 to 570 scrolls to 70. Rounding goes outwards at both edges,
// so no fraction of the tile is cut off.
void TiledView::scrollToIndex(int index)
{
    const QRectF rect = cellRect(index);
    if (rect.isNull())
        return;
    const int top = verticalScrollBar()->value();
    const int visible = viewport()->height();
    if (rect.top() < top)
        verticalScrollBar()->setValue(int(std::floor(rect.top())));
    else if (rect.bottom() > top + visible)
        verticalScrollBar()->setValue(int(std::ceil(rect.bottom() - visible)));
}

void TiledView::centreOnIndex(int index)
{
    const QRectF rect = cellRect(index);
    if (rect.isNull())
        return;
    // Near either end of the content the scroll bar holds the value within its range, so the tile
    // then sits off centre.
    verticalScrollBar()->setValue(int(std::lround(rect.center().y() - viewport()->height() / 2.0)));
}

void TiledView::updateScrollRange()
{
    // Content of 592 in a viewport of 500 can scroll by 92; content that fits gives 0.
    const int range = std::max(0, int(std::ceil(contentHeight())) - viewport()->height());
    verticalScrollBar()->setRange(0, range);
    verticalScrollBar()->setPageStep(viewport()->height());
}

// To be called when the items change: it finds each built tile's new index and fills the tile
// again. layoutCells alone doesn't do this, as it leaves tiles that stay in view with the index
// they have.
void TiledView::reload()
{
    const int count = itemCount();
    // Cells whose identity left the items go at once; the rest follow in layoutCells.
    QHash<QString, int> indexes;
    // −1 stands for an identity not yet found among the items.
    for (auto it = m_cells.begin(); it != m_cells.end(); ++it)
        indexes.insert(it.key(), -1);
    for (int i = 0; i < count && !indexes.isEmpty(); ++i) {
        const QString id = identity(i);
        // For an identity that occurs twice, the first index stays.
        if (auto found = indexes.find(id); found != indexes.end() && found.value() < 0)
            found.value() = i;
    }
    for (auto it = indexes.begin(); it != indexes.end(); ++it) {
        QWidget* built = m_cells.value(it.key());
        if (it.value() < 0) {
            // The tile leaves both maps before it is deleted, so neither keeps a dangling pointer.
            m_cells.remove(it.key());
            m_cellIndexes.remove(built);
            built->hide();
            built->deleteLater();
        } else {
            m_cellIndexes[built] = it.value();
            updateCell(built, it.value());
        }
    }
    updateScrollRange();
    layoutCells();
    viewport()->update();
}

// By default no tile is handed on to another item; a subclass that can refill its tiles overrides
// this.
bool TiledView::canReuse(QWidget*, int) const
{
    return false;
}

// Brings the built tiles in line with the scroll position: it collects the wanted items, sets
// aside the tiles that left, fills the gaps and places the rest.
void TiledView::layoutCells()
{
    const int count = itemCount();
    // The band reaches beyond the viewport by overscan on both sides, so a short scroll finds its
    // tiles already built.
    const qreal top = verticalScrollBar()->value() - overscan;
    const qreal bottom = verticalScrollBar()->value() + viewport()->height() + overscan;
    // The items near the visible part, in order; an identity shows once.
    QList<std::pair<QString, int>> near;
    QSet<QString> wanted;
    for (int s = 0; s < m_sections.size(); ++s) {
        const Section& section = m_sections[s];
        qreal first = sectionTop(s);
        if (first > bottom || first + sectionHeight(s) < top)
            continue;
        if (!section.title.isEmpty())
            first += m_metrics.headerHeight + m_metrics.spacing;
        // rowAt can answer −1 above the section or a row past its end, so both ends are held
        // within it. With uniform rows of 100 and spacing 8, a band starting 250 down begins at
        // row 2.
        const int firstRow = std::max(0, rowAt(s, top - first));
        const int lastRow = std::min(rowsOf(section) - 1, rowAt(s, bottom - first));
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = 0; column < m_metrics.columns; ++column) {
                const int index = section.start + row * m_metrics.columns + column;
                // Indexes rise along the row, so the first one past the section or the items ends
                // it. The test against count matters while the sections are longer than the items.
                if (index >= section.end || index >= count)
                    break;
                QString id = identity(index);
                // m_cells holds one widget per identity, so a second item with the same identity
                // gets no tile.
                if (wanted.contains(id))
                    continue;
                wanted.insert(id);
                near.append({std::move(id), index});
            }
        }
    }
    // Cells that left become spare first, so that those coming near can take them.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        QWidget* gone = it.value();
        m_cellIndexes.remove(gone);
        gone->hide();
        m_spare.append(gone);
        // erase returns the next entry, which keeps the loop going while entries are removed.
        it = m_cells.erase(it);
    }
    for (const auto& [id, index] : std::as_const(near)) {
        QWidget* built = m_cells.value(id);
        if (!built) {
            const auto spare = std::find_if(m_spare.begin(), m_spare.end(),
                                            [&](QWidget* cell) { return canReuse(cell, index); });
            if (spare != m_spare.end()) {
                built = *spare;
                m_spare.erase(spare);
                // A spare still shows its former item and must be filled; a tile that kept its
                // identity is only moved.
                updateCell(built, index);
            } else {
                built = createCell(index);
                // Setting a parent hides the widget, so the show() below is needed for new tiles
                // as well as for spares.
                built->setParent(viewport());
            }
            m_cells.insert(id, built);
            m_cellIndexes.insert(built, index);
        }
        const QRectF rect = cellRect(index).translated(0, -verticalScrollBar()->value());
        built->move(int(std::lround(rect.left())), int(std::lround(rect.top())));
        built->show();
    }
    // Tiles are added at the end, so the ones set aside longest go first.
    while (m_spare.size() > spareLimit)
        m_spare.takeFirst()->deleteLater();
    // Rows of built cells take the cells' own heights.
    if (!rowsMatchBuiltCells()) {
        // Say a row was estimated at 120 and its tile asks for 140: the rows below move down by
        // 20. Positions are read again only after setSections, which may change the scroll value
        // as well.
        setSections(m_sections);
        for (auto it = m_cellIndexes.cbegin(); it != m_cellIndexes.cend(); ++it) {
            const QRectF rect = cellRect(it.value()).translated(0, -verticalScrollBar()->value());
            it.key()->move(int(std::lround(rect.left())), int(std::lround(rect.top())));
        }
    }
}

void TiledView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    layoutCells();
    // A change of height alone is not announced. The width is stored before the signal, so a
    // resize caused by a listener is compared with the new width.
    if (viewport()->width() != m_lastWidth) {
        m_lastWidth = viewport()->width();
        emit viewportWidthChanged(m_lastWidth);
    }
}

// Tiles are placed afresh from the scroll value, so the distances aren't needed. The update
// repaints the headers, which are drawn on the viewport and are not widgets.
void TiledView::scrollContentsBy(int, int)
{
    layoutCells();
    viewport()->update();
}

void TiledView::paintHeader(QPainter&, const QRectF&, const Section&)
{
}

void TiledView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal offset = verticalScrollBar()->value();
    for (int s = 0; s < m_sections.size(); ++s) {
        if (m_sections[s].title.isEmpty())
            continue;
        const QRectF rect = headerRect(s).translated(0, -offset);
        if (rect.bottom() < 0 || rect.top() > viewport()->height())
            continue;
        paintHeader(painter, rect, m_sections[s]);
    }
}

// Returns true when the event is used up; with false it goes on to the base class. It also keeps
// the press state from which a drag may start.
bool TiledView::handleMouse(QEvent* event, const QPoint& viewportPoint)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const int index = indexAt(viewportPoint);
        // On the background this is −1, so a drag can't start there.
        m_pressedIndex = index;
        m_pressPoint = viewportPoint;
        m_dragging = false;
        if (index >= 0)
            emit itemPressed(index, mouse->modifiers());
        else
            emit backgroundPressed();
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const int index = indexAt(viewportPoint);
        // Qt sends the second press of a double click as this event, so itemPressed is emitted
        // here too. Without a pressed index, moving on afterwards starts no drag.
        m_pressedIndex = -1;
        if (index >= 0) {
            emit itemPressed(index, mouse->modifiers());
            emit itemDoubleClicked(index);
        } else {
            emit backgroundPressed();
        }
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The distance is the sum of both directions, so 6 across and 5 down count as 11.
        if (m_pressedIndex >= 0 && !m_dragging && (mouse->buttons() & Qt::LeftButton)
            && (viewportPoint - m_pressPoint).manhattanLength() >= dragDistance) {
            m_dragging = true;
            const int index = m_pressedIndex;
            // Cleared before the signal, as a listener may run the drag in an event loop of its
            // own and more events can arrive before it returns. The item dragged is the one
            // pressed, even if the pointer has left it.
            m_pressedIndex = -1;
            emit itemDragStarted(index);
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        m_pressedIndex = -1;
        m_dragging = false;
        return false;
    case QEvent::ContextMenu: {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        const int index = indexAt(viewportPoint);
        if (index >= 0)
            emit itemContextMenu(index, menu->globalPos());
        else
            emit backgroundContextMenu(menu->globalPos());
        return true;
    }
    default:
        return false;
    }
}

// Receives the viewport's events, so the positions are in its coordinates, as indexAt expects.
bool TiledView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (handleMouse(event, static_cast<QMouseEvent*>(event)->position().toPoint()))
            return true;
        break;
    case QEvent::ContextMenu:
        if (handleMouse(event, static_cast<QContextMenuEvent*>(event)->pos()))
            return true;
        break;
    case QEvent::LayoutRequest:
        // A built cell asked for another height: its row follows.
        if (!rowsMatchBuiltCells()) {
            setSections(m_sections);
            layoutCells();
        }
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}
