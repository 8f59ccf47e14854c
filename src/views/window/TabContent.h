#pragma once

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <memory>

class PaneDropZones;
class PaneHeader;
class PaneState;
class SplitStack;
class TabState;
class WindowFocus;
class WindowState;

// The pane grid of one tab: its columns side by side (at least 320 points
// each while there is room), each column's panes stacked (at least 160
// points), with draggable dividers that write the tab's split ratios and even
// them all out on a double click. Each pane's cell holds its header (marked
// while the pane is the active one of a split tab, with a close button in a
// split tab) above its file list, with the pane's drop strips laid over both;
// a cell belongs to its pane and is never handed to another.
class TabContent : public QWidget {
    Q_OBJECT
public:
    static constexpr double columnMinimum = 320;
    static constexpr double rowMinimum = 160;

    TabContent(WindowState& window, std::shared_ptr<TabState> tab, WindowFocus& focus, QWidget* parent = nullptr);
    ~TabContent() override;

    const std::shared_ptr<TabState>& tab() const { return m_tab; }
    // The outer stack (the columns).
    SplitStack* columnStack() const;
    // The cell of a pane shown here; null for another pane.
    QWidget* cell(const QUuid& paneID) const;
    PaneHeader* header(const QUuid& paneID) const;
    PaneDropZones* dropZones(const QUuid& paneID) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The cell of one pane: its header above its file list.
    QWidget* pane(const std::shared_ptr<PaneState>& pane);
    void rebuild();
    void markActivePane();
    void relayout();
    void evenOut();

    WindowState& m_window;
    std::shared_ptr<TabState> m_tab;
    WindowFocus& m_focus;
    QPointer<SplitStack> m_columns;
    QList<QPointer<SplitStack>> m_rows;
    QHash<QUuid, QPointer<QWidget>> m_cells;
};
