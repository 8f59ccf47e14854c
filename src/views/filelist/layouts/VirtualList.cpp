/*
 * Turns a scroll position into bound, positioned widgets. Scrolling, resizing and showing go
 * through report(), which stores the viewport and moves the built range when the view nears its
 * end, and then through placeSlots(), which makes, binds, empties and positions the slots. That
 * order matters because placement reads the viewport and range that report() leaves behind.
 * Widgets for rows in view are made first; a zero timer started after a paint makes the others.
 */
#include "views/filelist/layouts/VirtualList.h"

#include "platform/desktop/FileDragWatcher.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

VirtualList::VirtualList(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    updateScrollRange();
}

VirtualList::~VirtualList() = default;

// Fields

void VirtualList::setCount(int count)
{
    setRows(count, m_headed);
}

void VirtualList::setHeaded(const QList<int>& headed)
{
    setRows(m_count, headed);
}

// Count and headings are stored together before anything is computed, since positions depend on
// both. An equal pair returns early, so a change in row contents alone needs refreshRows().
void VirtualList::setRows(int count, const QList<int>& headed)
{
    count = std::max(0, count);
    if (count == m_count && headed == m_headed)
        return;
    m_count = count;
    m_headed = headed;
    updateScrollRange();
    // The range follows the stored viewport; every slot shows its row anew.
    m_shown = m_count > 0 ? rows(m_scroll.viewport) : Range{};
    placeSlots(true);
}

void VirtualList::setRowHeight(qreal height)
{
    // A height of zero or less is refused because slotCount() divides by it.
    if (height == m_rowHeight || height <= 0)
        return;
    m_rowHeight = height;
    updateScrollRange();
    report();
    placeSlots(true);
}

void VirtualList::setHeaderHeight(qreal height)
{
    if (height == m_headerHeight)
        return;
    m_headerHeight = height;
    updateScrollRange();
    placeSlots(true);
}

void VirtualList::setPadding(qreal padding)
{
    m_padding = padding;
    updateScrollRange();
    placeSlots(false);
}

void VirtualList::setBottomInset(qreal inset)
{
    m_bottomInset = inset;
    updateScrollRange();
}

// Giving the same row twice does not scroll again, even after the list was scrolled away from it.
// A nullopt counts as the first value too, so the row given after it does scroll.
void VirtualList::setReveal(std::optional<int> row)
{
    const bool first = !m_revealSeen;
    m_revealSeen = true;
    if (row == m_reveal)
        return;
    m_reveal = row;
    if (!first && row)
        bringIntoView(*row);
}

void VirtualList::setOnDrop(Drop drop)
{
    m_onDrop = std::move(drop);
    viewport()->setAcceptDrops(bool(m_onDrop));
}

void VirtualList::setRowBuilder(MakeView make, BindRow bind, ReleaseRow release)
{
    m_makeRow = std::move(make);
    m_bindRow = std::move(bind);
    m_releaseRow = std::move(release);
}

void VirtualList::setHeaderBuilder(MakeView make, BindHeader bind)
{
    m_makeHeader = std::move(make);
    m_bindHeader = std::move(bind);
}

// Geometry

int VirtualList::headings(int before) const
{
    // Lower bound in the ascending m_headed: the number of headed rows strictly before `before`.
    // With {0, 5}, headings(5) is 1 and headings(6) is 2.
    int lo = 0;
    int hi = int(m_headed.size());
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (m_headed[mid] >= before)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

bool VirtualList::opensGroup(int row) const
{
    const int h = headings(row);
    return h < m_headed.size() && m_headed[h] == row;
}

// Gives the top of the row itself, below its own header, which headings(of) does not count and
// which is added here. With padding 4, rows of 31, headers of 34 and headings at {0, 5}, top(5) is
// 4 + 155 + 34 + 34 = 227, while blockTop(5) is 193, the bottom of row 4.
qreal VirtualList::top(int of) const
{
    const int h = headings(of);
    const bool opens = h < m_headed.size() && m_headed[h] == of;
    return m_padding + m_rowHeight * of + m_headerHeight * h + (opens ? m_headerHeight : 0);
}

qreal VirtualList::blockTop(int of) const
{
    return opensGroup(of) ? top(of) - m_headerHeight : top(of);
}

// Finds the first row whose bottom lies below `at`. A point in a header or the top padding gives
// the row beneath it, and one past the last row gives m_count, which is not a valid row.
int VirtualList::row(qreal at) const
{
    if (m_count <= 0)
        return 0;
    int lo = 0;
    int hi = m_count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (at >= top(mid) + m_rowHeight)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

std::optional<int> VirtualList::rowIndex(qreal at) const
{
    const int r = row(at);
    if (r >= m_count || at < top(r))
        return std::nullopt;
    return r;
}

VirtualList::Range VirtualList::rows(const QRectF& in) const
{
    if (m_count <= 0)
        return {};
    const int first = row(in.top());
    const int last = row(in.bottom());
    const int lower = std::max(0, first - overscan);
    const int upper = std::max(lower, std::min(m_count, last + overscan));
    return {lower, upper};
}

int VirtualList::slotCount(const Range& range) const
{
    // Based on the view's height because the range is shorter near the ends of the list, and a
    // changing count would move rows to other slots. A view of 310 with rows of 31 gives 10 + 2 +
    // 32 = 44 slots, or 20 for a list of 20 rows.
    const int visible = int(std::ceil(m_scroll.viewport.height() / m_rowHeight));
    // A short list makes a widget for each of its rows and no more.
    return std::max(range.size(), std::min(m_count, visible + 2 + 2 * overscan));
}

std::optional<int> VirtualList::index(const Range& in, int slot, int of)
{
    if (of < 1 || in.isEmpty())
        return std::nullopt;
    const int lower = in.lower;
    // The first row from `lower` on that equals the slot modulo `of`; adding `of` undoes the
    // negative remainder C++ can give. For {20, 50} with 44 slots, slot 3 gets 20 + 27 = 47, while
    // slot 10 would get 54 and stays empty.
    const int i = lower + (((slot - (lower % of)) % of) + of) % of;
    if (i >= in.upper)
        return std::nullopt;
    return i;
}

qreal VirtualList::contentHeight() const
{
    return m_padding + m_rowHeight * m_count + m_headerHeight * headings(m_count) + m_padding + m_bottomInset;
}

void VirtualList::bringIntoView(int row)
{
    if (row < 0 || row >= m_count)
        return;
    // The header counts as part of the row, so scrolling up to a row that opens a group shows its
    // header too. The bottom inset counts as covered, so a row lying in it is scrolled clear.
    const qreal t = blockTop(row);
    const qreal b = top(row) + m_rowHeight;
    const QRectF v = m_scroll.viewport;
    qreal target;
    if (v.top() > t)
        target = std::max<qreal>(0, t - m_padding);
    else if (b <= v.bottom() - m_bottomInset)
        return;
    else
        target = b - v.height() + m_padding + m_bottomInset;
    setPosition(target);
}

// Slots

QWidget* VirtualList::rowWidget(int index) const
{
    for (const Slot& slot : m_slots) {
        if (slot.frame && slot.index == index)
            return slot.row;
    }
    return nullptr;
}

void VirtualList::refreshRows()
{
    placeSlots(true);
}

qreal VirtualList::position() const
{
    return verticalScrollBar()->value();
}

void VirtualList::setPosition(qreal offset)
{
    verticalScrollBar()->setValue(int(std::lround(offset)));
}

VirtualList::Slot VirtualList::makeSlot()
{
    Slot slot;
    slot.frame = new QWidget(viewport());
    slot.frame->setFocusPolicy(Qt::NoFocus);
    slot.row = m_makeRow ? m_makeRow(slot.frame) : new QWidget(slot.frame);
    slot.row->setParent(slot.frame);
    // An explicit hide keeps the frame from appearing along with its parent.
    slot.frame->hide();
    return slot;
}

void VirtualList::placeSlots(bool rebind, bool beyondView)
{
    // The range can still reach past a count that just shrank: setRows() stores the count, and
    // updateScrollRange() may then move the bar, which leads here before m_shown is renewed.
    const Range r{std::clamp(m_shown.lower, 0, m_count), std::clamp(m_shown.upper, 0, m_count)};
    const int n = r.isEmpty() ? 0 : slotCount(r);
    if (m_slots.size() < n)
        m_slots.resize(n);
    // The rows in view get their widgets at once; those beyond it wait until
    // the list has drawn, so that a new screen of rows draws sooner. A row
    // made beyond the view is shown only when it comes into view: while the
    // pointer is over the window, showing a widget asks the window system
    // where the pointer is, a round trip that right after a paint waits until
    // the frame has been taken in, and would be paid once per row made.
    const QRectF& view = m_scroll.viewport;
    const Range inView = m_count > 0 ? Range{row(view.top()), std::min(m_count, row(view.bottom()) + 1)} : Range{};
    bool waiting = false;
    const int width = viewport()->width();
    const qreal offset = position();
    for (int s = 0; s < m_slots.size(); ++s) {
        Slot& slot = m_slots[s];
        const std::optional<int> i = s < n ? index(r, s, n) : std::nullopt;
        if (i && !slot.frame) {
            if (!beyondView && (*i < inView.lower || *i >= inView.upper)) {
                waiting = true;
                continue;
            }
            slot = makeSlot();
        }
        if (!i) {
            // An index of -1 marks an empty slot, so the release runs once per emptying. A slot
            // that goes straight from one row to another is bound again without a release.
            if (slot.frame && slot.index != -1) {
                slot.index = -1;
                slot.frame->hide();
                if (m_releaseRow)
                    m_releaseRow(slot.row);
            }
            continue;
        }
        const bool group = opensGroup(*i);
        const qreal head = group ? m_headerHeight : 0;
        if (slot.index != *i || rebind) {
            slot.index = *i;
            if (group) {
                // A header is made the first time its slot opens a group, then kept and hidden for
                // rows without one.
                if (!slot.header) {
                    slot.header = m_makeHeader ? m_makeHeader(slot.frame) : new QWidget(slot.frame);
                    slot.header->setParent(slot.frame);
                }
                if (m_bindHeader)
                    m_bindHeader(slot.header, *i);
                slot.header->show();
            } else if (slot.header) {
                slot.header->hide();
            }
            if (m_bindRow)
                m_bindRow(slot.row, *i);
        }
        // Both edges are floored from the same exact position, so neighbours meet without a gap or
        // overlap. With rows of 30.5 from y = 0, the first covers 0 to 30 and the second 30 to 61.
        const qreal y = blockTop(*i) - offset;
        const int top = int(std::floor(y));
        const int height = int(std::floor(y + head + m_rowHeight)) - top;
        const int headHeight = int(std::floor(y + head)) - top;
        slot.frame->setGeometry(0, top, width, height);
        if (group && slot.header)
            slot.header->setGeometry(0, 0, width, headHeight);
        slot.row->setGeometry(0, headHeight, width, height - headHeight);
        if (!slot.frame->isVisible() && *i >= inView.lower && *i < inView.upper)
            slot.frame->show();
    }
    m_rowsWaiting = waiting;
}

void VirtualList::updateScrollRange()
{
    const int page = viewport()->height();
    const int content = int(std::ceil(contentHeight()));
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, content - page));
    bar->setPageStep(std::max(1, page));
    bar->setSingleStep(std::max(1, int(m_rowHeight)));
    // The bar comes and goes here, at once: left to the scroll area (as
    // needed), it would on a queued call, after the window may have drawn
    // the rows a first time without it and must draw them all again.
    const Qt::ScrollBarPolicy policy = content > page ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    // A policy change resizes the viewport and can re-enter through resizeEvent(). The content
    // height does not depend on the width, so that call finds the policy already right.
    if (verticalScrollBarPolicy() != policy)
        setVerticalScrollBarPolicy(policy);
}

// The scroll reports

void VirtualList::report()
{
    const QRectF visible(0, position(), viewport()->width(), viewport()->height());
    m_scroll.viewport = visible;
    if (m_count <= 0)
        return;
    const int first = row(visible.top());
    const int end = std::min(m_count, row(visible.bottom()) + 1);
    const Range s = m_shown;
    // The range is renewed once fewer than `margin` built rows remain on a side where the list
    // goes on. With {0, 25} of 1000 rows, that happens when `end` reaches 22; smaller scrolls
    // leave the range alone.
    const bool nearTop = s.lower > 0 && first - s.lower < margin;
    const bool nearBottom = s.upper < m_count && s.upper - end < margin;
    if (!s.isEmpty() && first >= s.lower && end <= s.upper && !nearTop && !nearBottom)
        return;
    const Range next = rows(visible);
    if (next != s)
        m_shown = next;
}

void VirtualList::scrollContentsBy(int, int dy)
{
    // The pixels and the slots move together; only the uncovered band is drawn.
    viewport()->scroll(0, dy);
    report();
    placeSlots(false);
}

void VirtualList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    report();
    placeSlots(false);
}

void VirtualList::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    report();
    placeSlots(false);
}

bool VirtualList::viewportEvent(QEvent* event)
{
    const bool handled = QAbstractScrollArea::viewportEvent(event);
    // Once the rows in view are drawn, those beyond it follow, in a turn of their own.
    if (event->type() == QEvent::Paint && m_rowsWaiting && !m_fillPosted) {
        // One pending turn is enough however many paints come. A placement in the meantime may
        // have cleared m_rowsWaiting, so the turn checks it again; with `this` as context, the
        // call is dropped if the list is destroyed.
        m_fillPosted = true;
        QTimer::singleShot(0, this, [this] {
            m_fillPosted = false;
            if (m_rowsWaiting)
                placeSlots(false, true);
        });
    }
    return handled;
}

// Drops

void VirtualList::setDropRow(std::optional<int> row)
{
    if (m_dropTarget && m_dropTarget->get() != row)
        m_dropTarget->set(row);
}

void VirtualList::dragEnterEvent(QDragEnterEvent* event)
{
    if (!m_onDrop)
        event->ignore();
    else
        FileDragWatcher::acceptAsCopy(*event);
}

void VirtualList::dragMoveEvent(QDragMoveEvent* event)
{
    if (!m_onDrop) {
        event->ignore();
        return;
    }
    // The event gives viewport coordinates, and adding the offset makes them content coordinates.
    // Over a header or padding the row is nullopt, which clears the target.
    if (FileDragWatcher::acceptAsCopy(*event))
        setDropRow(rowIndex(event->position().y() + position()));
}

void VirtualList::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropRow(std::nullopt);
    event->accept();
}

void VirtualList::dropEvent(QDropEvent* event)
{
    const std::optional<int> row = rowIndex(event->position().y() + position());
    setDropRow(std::nullopt);
    if (!m_onDrop) {
        event->ignore();
        return;
    }
    // Reported as a copy: the file operations make any move themselves.
    const QList<QString> urls = FileDragWatcher::takeAsCopy(*event);
    // Over a header or outside the rows the action still runs, with nullopt as the row; without
    // URLs it does not run.
    if (!urls.isEmpty())
        m_onDrop(row, urls);
}
