/*
 * Builds two levels of split stacks for a tab, columns outside and rows inside, and fills them
 * with one cell per pane. A change of columns rebuilds the stacks but reuses the cells of panes
 * that stay; a change of ratios only lays the stacks out again. The ratios are not held here: the
 * stacks read and write them on the tab through bindings, and the tab's change signals lead back
 * to the layout. Header marks and close callbacks are renewed after each rebuild and when the
 * active pane changes.
 */
#include "views/window/TabContent.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "views/controls/layout/Layouts.h"
#include "views/filelist/FileList.h"
#include "views/header/PaneHeader.h"
#include "views/window/PaneDropZones.h"
#include "views/window/SplitStack.h"

#include <QVBoxLayout>

TabContent::TabContent(WindowState& window, std::shared_ptr<TabState> tab, WindowFocus& focus, QWidget* parent)
    : QWidget(parent)
    , m_window(window)
    , m_tab(std::move(tab))
    , m_focus(focus)
{
    connect(m_tab.get(), &TabState::columnsChanged, this, &TabContent::rebuild);
    connect(m_tab.get(), &TabState::activePaneIDChanged, this, &TabContent::markActivePane);
    connect(m_tab.get(), &TabState::columnSplitChanged, this, &TabContent::relayout);
    connect(m_tab.get(), &TabState::rowSplitsChanged, this, &TabContent::relayout);
    rebuild();
}

TabContent::~TabContent() = default;

SplitStack* TabContent::columnStack() const
{
    return m_columns.data();
}

QWidget* TabContent::cell(const QUuid& paneID) const
{
    return m_cells.value(paneID).data();
}

PaneHeader* TabContent::header(const QUuid& paneID) const
{
    QWidget* widget = cell(paneID);
    // The header is created with the cell as its parent, so the search stops at direct children
    // and cannot pick up a widget nested deeper.
    return widget ? widget->findChild<PaneHeader*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

PaneDropZones* TabContent::dropZones(const QUuid& paneID) const
{
    QWidget* widget = cell(paneID);
    return widget ? widget->findChild<PaneDropZones*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QWidget* TabContent::pane(const std::shared_ptr<PaneState>& pane)
{
    // A pane met before gets its old cell back, with its header, file list and drop strips as they
    // were.
    if (QWidget* existing = m_cells.value(pane->id()))
        return existing;
    auto* cell = new QWidget(this);
    auto* layout = Layouts::column(cell);
    layout->addWidget(new PaneHeader(m_window, pane, false, {}, cell));
    // The stretch of 1 gives the list the height left over by the header.
    layout->addWidget(new FileList(m_window, pane, m_focus, cell), 1);
    new PaneDropZones(m_window, m_tab, pane, cell);
    m_cells.insert(pane->id(), cell);
    return cell;
}

void TabContent::rebuild()
{
    // Cells of panes that stay move to the new stacks; the others go, after
    // the event in progress (a header's close button may be the sender).
    QSet<QUuid> shown;
    for (const TabState::Pane& pane : m_tab->panes())
        shown.insert(pane->id());
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        QWidget* widget = it.value();
        if (widget && shown.contains(it.key())) {
            widget->hide();
            // Taken out of its old stack first: that stack is deleted below and would delete its
            // children with it.
            widget->setParent(this);
            ++it;
            continue;
        }
        if (widget) {
            widget->hide();
            widget->deleteLater();
        }
        it = m_cells.erase(it);
    }
    if (m_columns) {
        // Deletion waits for the event loop, so the old stack is hidden at once to keep it from
        // showing beside the new one.
        m_columns->hide();
        m_columns->deleteLater();
    }
    // Must come before the new stack is built, since its constructor runs the callback that
    // appends to this list.
    m_rows.clear();

    const QList<TabState::Column> columns = m_tab->columns();
    const auto evenOut = [this] { TabContent::evenOut(); };
    m_columns = new SplitStack(
        SplitStack::Axis::horizontal,
        Binding<double>{[tab = m_tab] { return tab->columnSplit(); }, [tab = m_tab](const double& split) { tab->setColumnSplit(split); }},
        int(columns.size()), columnMinimum, evenOut,
        [&](int c) -> QWidget* {
            const TabState::Column column = columns[c];
            // Created without a parent; the outer stack adopts it on return. A column with no
            // stored row ratio reads as 0.5.
            auto* rows = new SplitStack(
                SplitStack::Axis::vertical,
                Binding<double>{[tab = m_tab, c] { return tab->rowSplits().value(c, 0.5); },
                                [tab = m_tab, c](const double& split) { tab->setRowSplit(c, split); }},
                int(column.size()), rowMinimum, evenOut, [&](int r) { return pane(column[r]); });
            m_rows.append(rows);
            return rows;
        },
        this);
    // No layout manages the outer stack, so it gets its size here and in resizeEvent.
    m_columns->setGeometry(rect());
    m_columns->show();
    markActivePane();
}

void TabContent::markActivePane()
{
    const bool split = m_tab->isSplit();
    for (const TabState::Pane& pane : m_tab->panes()) {
        PaneHeader* paneHeader = header(pane->id());
        if (!paneHeader)
            continue;
        // The only pane of an unsplit tab is never marked, though it is the active one.
        paneHeader->setIsActive(split && m_tab->activePaneID() == pane->id());
        if (split) {
            // The header stores this callback, so a strong pointer in it would keep the pane
            // alive. Once the pane is gone, a click does nothing.
            const std::weak_ptr<PaneState> weak = pane;
            paneHeader->setOnClose([tab = m_tab, weak] {
                if (const auto closing = weak.lock())
                    tab->close(*closing);
            });
        } else {
            // A reused cell may still hold the callback from when the tab was split.
            paneHeader->setOnClose({});
        }
    }
}

void TabContent::relayout()
{
    if (m_columns)
        m_columns->relayout();
    // A changed row ratio leaves the size of the row stacks as it was, so no resize event would
    // reach them; they need an explicit call.
    for (const QPointer<SplitStack>& rows : std::as_const(m_rows)) {
        if (rows)
            rows->relayout();
    }
}

void TabContent::evenOut()
{
    // Both levels are reset on the tab, so a double click on a row divider evens out the columns
    // as well.
    m_tab->setColumnSplit(0.5);
    m_tab->setRowSplits({0.5, 0.5});
}

void TabContent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_columns)
        m_columns->setGeometry(rect());
}
