#pragma once

#include "records/FocusTarget.h"
#include "support/UndoManager.h"

#include <QPoint>
#include <QPointer>
#include <QSizeF>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class MenuBar;
class PreviewPanel;
class OverlayStack;
class ProgressCard;
class ShelfView;
class QVariantAnimation;
class ResizeHandle;
class SidebarView;
class TabContent;
class TabState;
class TerminalPanel;
class ToastStack;
class WindowFocus;
class WindowHeader;
class WindowReader;
class WindowState;

// One browser window: it makes and owns the window's model, holds its
// keyboard-focus slot and its undo manager, lays out the sidebar, the header
// and the row of the active tab's pane grid and the preview, and ties the
// model to the rest of the program: it registers in `Windows`, offers the way
// to open more windows, takes the requests that waited for a window, passes
// each key and extra mouse-button press to the model's early filter first,
// saves the layout on every change and hands the keyboard back to the active
// pane's list when nothing else holds it.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // `openWindow` opens another browser window; by default `openBrowserWindow`.
    explicit MainWindow(std::function<void()> openWindow = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // A new browser window of the default size, shown; it deletes itself when closed.
    static MainWindow* openBrowserWindow();

    // The first model of a new window: on the launch argument "open" when
    // given, else on the saved session (first window of the process only),
    // else on the home folder.
    static std::unique_ptr<WindowState> makeWindowState();

    WindowState& window() const { return *m_window; }
    WindowFocus& focus() const { return *m_focus; }
    UndoManager& undoManager() { return m_undoManager; }

    // The active pane's folder name ("/" for the root).
    QString title() const;

    // Layout
    // The area beside the sidebar and below the header; empty until measured.
    QSizeF contentSize() const { return m_contentSize; }
    void measureWindow();
    double maxPreviewWidth() const;
    bool selectionBarShows() const;

    MenuBar* menuBar() const { return m_menuBar; }
    SidebarView* sidebar() const { return m_sidebar; }
    WindowHeader* header() const { return m_header; }
    TabContent* tabContent() const;
    // The preview panel, once it has been shown.
    PreviewPanel* preview() const { return m_preview; }
    ResizeHandle* previewHandle() const;
    // The active tab's terminal panel and its handle, while it shows a session.
    TerminalPanel* terminalPanel() const;
    ResizeHandle* terminalHandle() const;
    double maxTerminalHeight() const;
    OverlayStack* overlays() const { return m_overlays; }
    WindowReader* windowReader() const { return m_reader; }
    ToastStack* toastStack() const { return m_toasts; }
    ProgressCard* progressCard() const { return m_progressCard; }
    ShelfView* shelfView() const { return m_shelf; }
    // Where the toasts' lowest card begins, from the window's lower left
    // corner; the progress card's bottom stands as high as the toasts'.
    QPoint toastOffset() const { return m_toastOffset; }

    // Re-themes the window's terminals and hands focus back to the list.
    void restyle();
    // Gives the keyboard back to the active pane's list when nothing in this
    // window holds it and no overlay is open.
    void reclaimLostFocus();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lifecycle (MainWindow.cpp)
    void windowShown();
    void windowClosed();
    void focusChanged(const std::optional<FocusTarget>& previous);
    void watchActiveTab();
    void focusActivePane();
    bool paletteIsOpen() const;
    void updateTitle();

    // Layout (MainWindowLayout.cpp)
    void buildLayout();
    void showSidebar();
    // Replaces the sidebar by a new one.
    void renewSidebar();
    void showActiveTab();
    void buildPreview();
    void showPreview();
    void showTerminal();
    void buildOverlays();
    void windowMoved(QWidget* window);
    void watchSelectionBar();
    void placeCorners();
    // Lights the control under the pointer, when it rests on the window.
    void lightControlUnderPointer();
    void placeToasts(bool animated);

    std::unique_ptr<WindowState> m_window;
    WindowFocus* m_focus = nullptr;
    UndoManager m_undoManager;
    std::function<void()> m_openWindow;
    bool m_shown = false;
    bool m_monitoring = false;
    bool m_painted = false; // the first paint is done: the restored later tabs read their folders
    QSizeF m_contentSize;
    std::shared_ptr<TabState> m_watchedTab;
    QMetaObject::Connection m_activePaneWatch;
    QMetaObject::Connection m_columnsWatch;

    MenuBar* m_menuBar = nullptr;
    QWidget* m_sidebarDivider = nullptr;
    SidebarView* m_sidebar = nullptr;
    QWidget* m_mainColumn = nullptr;
    QWidget* m_headerRow = nullptr;
    WindowHeader* m_header = nullptr;
    QWidget* m_contentRow = nullptr;
    QPointer<TabContent> m_tabContent;
    QPointer<ResizeHandle> m_previewHandle;
    double m_previewHandleLimit = -1;
    PreviewPanel* m_preview = nullptr;
    QPointer<TerminalPanel> m_terminal;
    QVariant m_terminalIdentity;
    QPointer<ResizeHandle> m_terminalHandle;
    double m_terminalHandleLimit = -1;
    QMetaObject::Connection m_terminalShowWatch;
    QMetaObject::Connection m_terminalsWatch;

    OverlayStack* m_overlays = nullptr;
    WindowReader* m_reader = nullptr;
    ProgressCard* m_progressCard = nullptr;
    ShelfView* m_shelf = nullptr;
    ToastStack* m_toasts = nullptr;
    QPoint m_toastOffset;
    QVariantAnimation* m_toastMove = nullptr;
    QList<QMetaObject::Connection> m_selectionBarWatch;
};
