/*
 * Manages a tab's grid of panes, which of them is active, and its terminal sessions. The grid
 * holds at least one column and no column is empty; splitting, closing and restoring build a
 * changed copy and hand it to changeGrid, which stores it and notifies. Splitting and activating
 * also put the pane left behind at the front of a recency list, which picks the target for
 * transfers and the successor of a closed pane.
 */
#include "model/window/TabState.h"

#include "model/pane/PaneState.h"
#include "services/terminal/TerminalSession.h"
#include "support/ObservedField.h"

#include <algorithm>

namespace {

constexpr double evenSplit = 0.5;
constexpr qsizetype maximumColumns = 2;
constexpr qsizetype maximumRows = 2;

} // namespace

TabState::TabState(const QString& url, QObject* parent)
    : QObject(parent)
    , m_id(QUuid::createUuid())
{
    // The pane made here starts the rule that activePane() and isSplit() rely on:
    // m_columns.first().first() exists.
    auto pane = std::make_shared<PaneState>(url);
    m_activePaneID = pane->id();
    m_columns = {Column{pane}};
}

TabState::TabState(const Session::Tab& saved, QObject* parent)
    : TabState(Session::folder(saved.left), parent)
{
    // Saved columns win over a saved right folder, whose pane has flat index 1. With neither, the
    // pane the delegated constructor opened on the left folder remains.
    if (saved.columns && !saved.columns->isEmpty()) {
        QList<QList<QString>> grid;
        for (const QList<QString>& column : *saved.columns) {
            QList<QString> folders;
            for (const QString& path : column)
                folders.append(Session::folder(path));
            grid.append(folders);
        }
        restoreLayout(grid, saved.active.value_or(0));
    } else if (saved.right) {
        restoreLayout({{Session::folder(saved.left)}, {Session::folder(*saved.right)}}, saved.rightIsActive ? 1 : 0);
    }
    // A saved folder that is gone (or a file now) opens as the home folder,
    // once the pane's own read says so: each pane on its own.
    const QString home = Session::folder(QString());
    for (const Pane& pane : panes())
        pane->fallBackTo(home);
}

TabState::~TabState() = default;

void TabState::setActivePaneID(const QUuid& id)
{
    assignAndNotify(m_activePaneID, id, this, &TabState::activePaneIDChanged);
}

void TabState::setColumnSplit(double split)
{
    assignAndNotify(m_columnSplit, split, this, &TabState::columnSplitChanged);
}

void TabState::setRowSplits(const QList<double>& splits)
{
    assignAndNotify(m_rowSplits, splits, this, &TabState::rowSplitsChanged);
}

void TabState::setRowSplit(int column, double split)
{
    if (column < 0 || column >= m_rowSplits.size())
        return;
    // A changed copy goes through the setter, whose comparison needs the old list intact to notice
    // the change.
    QList<double> splits = m_rowSplits;
    splits[column] = split;
    setRowSplits(splits);
}

void TabState::setTerminals(const QList<Terminal>& terminals)
{
    assignAndNotify(m_terminals, terminals, this, &TabState::terminalsChanged);
}

TabState::Terminal TabState::terminal() const
{
    if (m_terminals.isEmpty())
        return nullptr;
    if (m_selectedTerminalID) {
        for (const Terminal& session : m_terminals) {
            if (session->id() == *m_selectedTerminalID)
                return session;
        }
    }
    return m_terminals.last();
}

void TabState::addTerminal(const Terminal& session)
{
    if (!session)
        return;
    QList<Terminal> terminals = m_terminals;
    terminals.append(session);
    setTerminals(terminals);
    setSelectedTerminalID(session->id());
}

void TabState::removeTerminal(const TerminalSession& session)
{
    const auto it = std::find_if(m_terminals.cbegin(), m_terminals.cend(),
                                 [&](const Terminal& each) { return each.get() == &session; });
    if (it == m_terminals.cend())
        return;
    const qsizetype index = it - m_terminals.cbegin();
    const QUuid removedID = session.id();
    // The tab's reference may be the last: the session stays alive until the
    // end of this call.
    const Terminal keep = *it;
    QList<Terminal> terminals = m_terminals;
    terminals.removeAt(index);
    setTerminals(terminals);
    // Removing an unselected session leaves the selection alone. Otherwise the same index now
    // names the session that followed: of A, B, C, removing B selects C, and removing C selects B,
    // since min(2, 1) is 1.
    if (m_selectedTerminalID == removedID) {
        if (m_terminals.isEmpty())
            setSelectedTerminalID(std::nullopt);
        else
            setSelectedTerminalID(m_terminals[std::min(index, m_terminals.size() - 1)]->id());
    }
    if (m_terminals.isEmpty())
        setShowTerminal(false);
}

void TabState::setSelectedTerminalID(const std::optional<QUuid>& id)
{
    assignAndNotify(m_selectedTerminalID, id, this, &TabState::selectedTerminalIDChanged);
}

void TabState::setShowTerminal(bool show)
{
    assignAndNotify(m_showTerminal, show, this, &TabState::showTerminalChanged);
}

void TabState::changeGrid(const QList<Column>& columns, const QUuid& active, bool evenSplits)
{
    // Every field takes its new value before any signal, so observers see a whole change.
    const QUuid previousActive = m_activePaneID;
    const double previousColumnSplit = m_columnSplit;
    const QList<double> previousRowSplits = m_rowSplits;
    m_columns = columns;
    m_activePaneID = active;
    if (evenSplits) {
        m_columnSplit = evenSplit;
        m_rowSplits = {evenSplit, evenSplit};
    }
    emit columnsChanged();
    if (m_columnSplit != previousColumnSplit)
        emit columnSplitChanged();
    if (m_rowSplits != previousRowSplits)
        emit rowSplitsChanged();
    if (m_activePaneID != previousActive)
        emit activePaneIDChanged();
}

QList<TabState::Pane> TabState::panes() const
{
    QList<Pane> all;
    for (const Column& column : m_columns)
        all.append(column);
    return all;
}

TabState::Pane TabState::activePane() const
{
    for (const Column& column : m_columns) {
        for (const Pane& pane : column) {
            if (pane->id() == m_activePaneID)
                return pane;
        }
    }
    return m_columns.first().first();
}

bool TabState::isSplit() const
{
    return m_columns.size() > 1 || m_columns.first().size() > 1;
}

TabState::Pane TabState::otherPane() const
{
    QList<Pane> candidates = panes();
    candidates.removeIf([this](const Pane& pane) { return pane->id() == m_activePaneID; });
    if (candidates.isEmpty())
        return nullptr;
    // An id that matches no candidate, such as that of a pane made active again by a close, is
    // passed over.
    for (const QUuid& id : m_recent) {
        for (const Pane& pane : candidates) {
            if (pane->id() == id)
                return pane;
        }
    }
    return candidates.first();
}

std::optional<TabState::Position> TabState::position(const PaneState& pane) const
{
    for (qsizetype c = 0; c < m_columns.size(); ++c) {
        for (qsizetype r = 0; r < m_columns[c].size(); ++r) {
            // Compared by address, so two panes on the same folder stay distinct.
            if (m_columns[c][r].get() == &pane)
                return Position{c, r};
        }
    }
    return std::nullopt;
}

bool TabState::canSplit(const PaneState& pane, PaneEdge edge) const
{
    // More than 3 means all four places are taken. Below that, top and bottom need room in the
    // pane's own column, left and right a free column: with columns of 2 and 1 panes, only the
    // second can be split, at its top or bottom.
    if (panes().size() > 3)
        return false;
    const std::optional<Position> at = position(pane);
    if (!at)
        return false;
    switch (edge) {
    case PaneEdge::top:
    case PaneEdge::bottom:
        return m_columns[at->column].size() < maximumRows;
    case PaneEdge::left:
    case PaneEdge::right:
        return m_columns.size() < maximumColumns;
    }
    return false;
}

TabState::Pane TabState::split(const PaneState& pane, PaneEdge edge, const QString& url)
{
    if (!canSplit(pane, edge))
        return nullptr;
    const std::optional<Position> at = position(pane);
    if (!at)
        return nullptr;

    auto added = std::make_shared<PaneState>(url);
    QList<Column> grid = m_columns;
    // Inserting at the pane's own index pushes it right or down; one past it leaves it in place. A
    // pane in column 0 split on the left ends up in column 1.
    switch (edge) {
    case PaneEdge::left:
        grid.insert(at->column, Column{added});
        break;
    case PaneEdge::right:
        grid.insert(at->column + 1, Column{added});
        break;
    case PaneEdge::top:
        grid[at->column].insert(at->row, added);
        break;
    case PaneEdge::bottom:
        grid[at->column].insert(at->row + 1, added);
        break;
    }
    // The pane left is the active one, which need not be the pane being split. It is listed before
    // the signals, so that otherPane() already returns it to observers.
    const QUuid previous = m_activePaneID;
    m_recent.removeAll(previous);
    m_recent.prepend(previous);
    changeGrid(grid, added->id(), true);
    return added;
}

void TabState::toggleSplit()
{
    const Pane active = activePane();
    if (!isSplit()) {
        split(*active, PaneEdge::right, active->url());
        return;
    }
    // The other panes go, so there is none to return to. The split ratios are kept here; the next
    // split evens them.
    m_recent.clear();
    changeGrid({Column{active}}, active->id(), false);
}

void TabState::close(const PaneState& pane)
{
    // The last pane is never removed, which keeps the grid from becoming empty.
    if (!isSplit())
        return;
    const std::optional<Position> at = position(pane);
    if (!at)
        return;

    // Read now, since the grid's reference to the pane may be the last one and goes in changeGrid.
    const QUuid closedID = pane.id();
    QList<Column> grid = m_columns;
    grid[at->column].removeAt(at->row);
    // An emptied column goes too: closing the sole pane of column 0 makes column 1 the first.
    if (grid[at->column].isEmpty())
        grid.removeAt(at->column);
    m_recent.removeAll(closedID);

    // Closing an inactive pane leaves the active one alone. Otherwise the pane first in the
    // recency list takes over if the new grid has it, and failing that the top pane of the first
    // column.
    QUuid next = m_activePaneID;
    if (next == closedID) {
        next = grid.first().first()->id();
        if (!m_recent.isEmpty()) {
            const QUuid& recent = m_recent.first();
            for (const Column& column : std::as_const(grid))
                if (std::any_of(column.cbegin(), column.cend(), [&](const Pane& p) { return p->id() == recent; }))
                    next = recent;
        }
    }
    changeGrid(grid, next, true); // `pane` may be gone from here on
}

void TabState::activate(const PaneState& pane)
{
    if (!position(pane))
        return;
    if (pane.id() == m_activePaneID)
        return;
    const QUuid previous = m_activePaneID;
    const QUuid next = pane.id();
    // Both ids are taken out before the one left goes in front, so neither is listed twice: with B
    // active and A, C listed, activating C gives B, A.
    m_recent.removeIf([&](const QUuid& id) { return id == previous || id == next; });
    m_recent.prepend(previous);
    // Set last, so that observers of the signal already get the pane just left from otherPane().
    setActivePaneID(next);
}

void TabState::activateNext(int offset)
{
    const QList<Pane> all = panes();
    const qsizetype count = all.size();
    if (count < 2)
        return;
    const auto it = std::find_if(all.cbegin(), all.cend(), [this](const Pane& p) { return p->id() == m_activePaneID; });
    if (it == all.cend())
        return;
    // The step wraps round: with 3 panes, index 0 and offset -1, the remainder is -1, and adding 3
    // gives 2, the last pane.
    const qsizetype index = it - all.cbegin();
    // A true modulo: the offset may be negative.
    const qsizetype next = (((index + offset) % count) + count) % count;
    activate(*all[next]);
}

void TabState::restoreLayout(const QList<QList<QString>>& grid, qint64 active)
{
    if (grid.isEmpty() || grid.first().isEmpty())
        return;

    // The existing first pane is reused and keeps its id; the other places get new panes.
    const Pane first = m_columns.first().first();
    first->navigate(grid[0][0]);

    QList<Column> built;
    for (qsizetype c = 0; c < std::min(grid.size(), maximumColumns); ++c) {
        Column column;
        for (qsizetype r = 0; r < std::min(grid[c].size(), maximumRows); ++r)
            column.append(c == 0 && r == 0 ? first : std::make_shared<PaneState>(grid[c][r]));
        // An empty saved column is dropped, as every column must hold a pane.
        if (!column.isEmpty())
            built.append(column);
    }
    QList<Pane> all;
    for (const Column& column : std::as_const(built))
        all.append(column);
    // Clamped to the panes actually built: with 3 panes, 7 becomes 2 and -1 becomes 0. The reused
    // pane is in the list, so the upper bound is not negative.
    const qint64 index = std::clamp<qint64>(active, 0, all.size() - 1);
    changeGrid(built, all[index]->id(), false);
}
