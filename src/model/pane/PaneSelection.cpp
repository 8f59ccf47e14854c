/*
 * Holds the selection, cursor and anchor as urls and turns them into rows through the owner's
 * position table when an operation needs display order. Mutating calls open a `Change`, write
 * through `assign`, which collects the altered fields in `m_changed`, and the outermost `Change`
 * sends them in one signal as it ends. The higher operations build a complete new set and hand it
 * to that path. The list and the table are references to the owner's data, so lookups compare a
 * row with the list's size before reading it.
 */
#include "model/pane/PaneSelection.h"

#include "support/Clock.h"
#include "support/Dates.h"

#include <algorithm>
#include <utility>
#include <vector>

// One call that may change several fields: `changed` goes out once, when the
// outermost call ends, with every field that took a new value.
class PaneSelection::Change {
public:
    explicit Change(PaneSelection& owner)
        : m_owner(owner)
    {
        // The depth lets operations nest: `click` may call `extendSelection`, which opens its own
        // `Change`, and still only the outer one notifies.
        ++m_owner.m_changeDepth;
    }
    ~Change()
    {
        if (--m_owner.m_changeDepth > 0 || !m_owner.m_changed)
            return;
        // The fields are taken out before the signal goes, so a slot that changes the selection
        // again starts from an empty set and gets a signal of its own.
        emit m_owner.changed(std::exchange(m_owner.m_changed, {}));
    }
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

private:
    PaneSelection& m_owner;
};

// With the distant past as the last keystroke, the first key typed always counts as coming after a
// long pause.
PaneSelection::PaneSelection(const QList<FileItem>& items, const PositionTable& positions, QObject* parent)
    : QObject(parent)
    , m_items(items)
    , m_positions(positions)
    , m_typeAheadTime(Dates::distantPast())
{
}

// Call it only while a `Change` is open: the bit set here is sent when one ends, and would
// otherwise wait for the next call.
template <typename T>
void PaneSelection::assign(T& field, const T& value, Field which)
{
    if (field == value)
        return;
    field = value;
    m_changed |= which;
}

void PaneSelection::setSelection(const QSet<QString>& selection)
{
    Change change(*this);
    assign(m_selection, selection, Field::selection);
}

void PaneSelection::setCursor(const std::optional<QString>& cursor)
{
    Change change(*this);
    assign(m_cursor, cursor, Field::cursor);
}

void PaneSelection::setAnchor(const std::optional<QString>& anchor)
{
    Change change(*this);
    assign(m_anchor, anchor, Field::anchor);
}

void PaneSelection::setPendingSelection(const QSet<QString>& urls)
{
    Change change(*this);
    assign(m_pendingSelection, urls, Field::pendingSelection);
}

std::optional<FileItem> PaneSelection::item(const std::optional<QString>& url) const
{
    if (!url)
        return std::nullopt;
    const std::optional<int> position = m_positions.row(*url);
    // The owner updates the positions before the items, so for a moment a row can lie past the end
    // of the list.
    if (!position || *position >= m_items.size())
        return std::nullopt;
    return m_items.at(*position);
}

QList<FileItem> PaneSelection::selectedItems() const
{
    std::vector<int> rows;
    rows.reserve(size_t(m_selection.size()));
    for (const QString& url : m_selection) {
        const std::optional<int> position = m_positions.row(url);
        if (position && *position < m_items.size())
            rows.push_back(*position);
    }
    // A `QSet` has no useful order, so the rows are sorted to give display order. The work grows
    // with the selection, not with the list.
    std::sort(rows.begin(), rows.end());
    QList<FileItem> result;
    result.reserve(qsizetype(rows.size()));
    for (int row : rows)
        result.append(m_items.at(row));
    return result;
}

std::optional<QString> PaneSelection::firstSelected() const
{
    std::optional<int> first;
    for (const QString& url : m_selection) {
        const std::optional<int> position = m_positions.row(url);
        if (position && *position < m_items.size() && (!first || *position < *first))
            first = *position;
    }
    if (!first)
        return std::nullopt;
    return m_items.at(*first).url;
}

void PaneSelection::selectOnly(const QString& url)
{
    Change change(*this);
    assign(m_selection, QSet<QString>{url}, Field::selection);
    assign(m_cursor, std::optional<QString>(url), Field::cursor);
    assign(m_anchor, std::optional<QString>(url), Field::anchor);
}

void PaneSelection::click(const QString& url, Qt::KeyboardModifiers modifiers)
{
    Change change(*this);
    if (modifiers.testFlag(Qt::ControlModifier)) {
        // The toggle works on a copy because `assign` compares with the field: edited in place,
        // the field would equal the new value and nobody would be told.
        QSet<QString> selection = m_selection;
        if (!selection.remove(url))
            selection.insert(url);
        assign(m_selection, selection, Field::selection);
        // The cursor and the anchor move here even when the click has just deselected the item.
        assign(m_cursor, std::optional<QString>(url), Field::cursor);
        assign(m_anchor, std::optional<QString>(url), Field::anchor);
        return;
    }
    if (modifiers.testFlag(Qt::ShiftModifier) && m_anchor) {
        extendSelection(*m_anchor, url);
        return;
    }
    selectOnly(url);
}

void PaneSelection::extendSelection(const QString& from, const QString& to)
{
    // The anchor is left alone, so repeated extensions turn around it: with the anchor on row 5,
    // extending to row 2 selects 2 to 5, then to row 8 selects 5 to 8.
    const std::optional<int> a = m_positions.row(from);
    const std::optional<int> b = m_positions.row(to);
    if (!a || !b)
        return;
    const int low = std::min(*a, *b);
    const int high = std::min(std::max(*a, *b), int(m_items.size()) - 1);
    QSet<QString> selection;
    selection.reserve(high - low + 1);
    for (int row = low; row <= high; ++row)
        selection.insert(m_items.at(row).url);
    Change change(*this);
    assign(m_selection, selection, Field::selection);
    assign(m_cursor, std::optional<QString>(to), Field::cursor);
}

void PaneSelection::moveCursor(int by, bool extend)
{
    if (m_items.isEmpty())
        return;
    const qsizetype last = m_items.size() - 1;
    // Without a cursor among the shown items, moving down starts at the first row and moving up at
    // the last. Otherwise the step is clamped: in 10 items, row 8 moved by 5 gives 9.
    qsizetype target = by > 0 ? 0 : last;
    if (m_cursor) {
        if (const std::optional<int> position = m_positions.row(*m_cursor))
            target = std::clamp(qsizetype(*position) + qsizetype(by), qsizetype(0), last);
    }
    const QString url = m_items.at(target).url;
    if (extend && m_anchor) {
        extendSelection(*m_anchor, url);
        return;
    }
    selectOnly(url);
}

void PaneSelection::selectAll()
{
    QSet<QString> selection;
    selection.reserve(m_items.size());
    for (const FileItem& item : m_items)
        selection.insert(item.url);
    setSelection(selection);
}

void PaneSelection::invertSelection()
{
    QSet<QString> selection;
    for (const FileItem& item : m_items)
        if (!m_selection.contains(item.url))
            selection.insert(item.url);
    Change change(*this);
    assign(m_selection, selection, Field::selection);
    // Read after the new selection is assigned, since `firstSelected` looks at `m_selection`. If
    // every shown item was selected, it gives none, which clears the cursor and the anchor.
    const std::optional<QString> first = firstSelected();
    assign(m_cursor, first, Field::cursor);
    assign(m_anchor, first, Field::anchor);
}

void PaneSelection::typeAhead(const QString& text)
{
    const QDateTime now = Clock::now();
    // The pause is measured from the previous key, not from the start of the buffer: "r" and then
    // "e" 400 ms later look for "re", while 1500 ms later "e" stands alone. Exactly 1000 ms still
    // appends.
    if (m_typeAheadTime.msecsTo(now) <= typeAheadPause.count())
        m_typeAhead += text;
    else
        m_typeAhead = text;
    m_typeAheadTime = now;

    const QString prefix = m_typeAhead.toLower();
    // The search starts from the top on each key. Without a match the selection stays, but the
    // buffer keeps the text.
    for (const FileItem& item : m_items) {
        if (item.name.toLower().startsWith(prefix)) {
            selectOnly(item.url);
            return;
        }
    }
}
