#pragma once

#include "support/Reorderer.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <memory>

class GhostButton;
class PaneState;
class QScrollArea;
class ReorderContainer;
class TabPill;
class TabState;
class WindowState;

// The top row of a browser window's content, under the desktop's own title
// bar: the sidebar toggle, Back and Forward for the active pane, the tab strip
// (a pill per tab, reordered by dragging, then the New Tab button; it scrolls
// sideways without a scroll bar, keeping the selected pill and the New Tab
// button in view as tabs come and go and the strip narrows) and the split, terminal and preview toggles
// at the right edge. 44 high with a border line along its bottom. Every
// control calls the window's model and redraws from what it publishes.
class WindowHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int headerHeight = 44;
    static constexpr int sidePadding = 10;
    static constexpr int itemSpacing = 4;
    static constexpr int toggleSpacing = 2;
    static constexpr int stripPadding = 6;
    static constexpr qreal disabledOpacity = 0.4;

    explicit WindowHeader(WindowState& window, QWidget* parent = nullptr);
    ~WindowHeader() override;

    // The pills in tab order.
    QList<TabPill*> pills() const;
    TabPill* pill(const QUuid& tabID) const;
    ReorderContainer* pillRow() const { return m_pillRow; }
    QScrollArea* strip() const { return m_strip; }
    const Reorderer<QUuid>& tabDrag() const { return *m_tabDrag; }

    GhostButton* sidebarToggle() const { return m_sidebarToggle; }
    GhostButton* backButton() const { return m_back; }
    GhostButton* forwardButton() const { return m_forward; }
    GhostButton* newTabButton() const { return m_newTab; }
    GhostButton* splitToggle() const { return m_split; }
    GhostButton* terminalToggle() const { return m_terminal; }
    GhostButton* previewToggle() const { return m_preview; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildPills();
    void watchActiveTab();
    void watchActivePane();
    void refreshToggles();
    void refreshHistory();
    // Scrolls the strip so the selected pill and the New Tab button show.
    void revealSelectedTab();

    WindowState& m_window;
    std::unique_ptr<Reorderer<QUuid>> m_tabDrag;
    GhostButton* m_sidebarToggle = nullptr;
    GhostButton* m_back = nullptr;
    GhostButton* m_forward = nullptr;
    QScrollArea* m_strip = nullptr;
    ReorderContainer* m_pillRow = nullptr;
    GhostButton* m_newTab = nullptr;
    GhostButton* m_split = nullptr;
    GhostButton* m_terminal = nullptr;
    GhostButton* m_preview = nullptr;
    QHash<QUuid, QPointer<TabPill>> m_pills;
    QList<QMetaObject::Connection> m_tabWatch;
    QList<QMetaObject::Connection> m_paneWatch;
};
