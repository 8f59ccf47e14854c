#pragma once

#include "records/CustomizeTab.h"
#include "views/panels/PanelCard.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class GhostButton;
struct PanelRequest;
class QScrollArea;
class SegmentedTabs;
class TabButton;
class WindowFocus;
class WindowState;

// The settings sheet over one window: a dimmed layer (a click on it closes
// the sheet) and a centred card of min(W − 40, 920) by min(H − 40, 660)
// points holding the header (the title "Customize", the tab bar centred
// between it and the close button), a line, and the shown tab's page: in a
// scroll area, padded 20 and at most 720 points wide, centred, or filling the
// area for a page that scrolls itself. The tab shown is the window's
// `customizing` (see `CustomizePages::shown`); another tab replaces the page
// with a fresh one, scrolled to the top. The sheet keeps no state: pages read
// their values when made. Escape, the close button and the dimmed layer call
// `close()`; 50 ms after it is made the sheet takes the window's keyboard
// (`FocusTarget::customize`).
class CustomizePanel : public PanelCard {
    Q_OBJECT
public:
    static constexpr int windowMargin = 40;
    static constexpr int maxCardWidth = 920;
    static constexpr int maxCardHeight = 660;
    static constexpr int headerHeight = 52;
    static constexpr int headerInset = 16;
    static constexpr int headerSpacing = 12;
    static constexpr int pageInset = 20;
    static constexpr int pageMaxWidth = 720;
    static constexpr qreal cardRadius = 14;
    static constexpr qreal dimOpacity = 0.22;
    static constexpr int focusDelayMs = 50;

    CustomizePanel(WindowState& window, WindowFocus& focus, QWidget* parent = nullptr);
    // Its row's view in the panel catalog (the factory the program installs).
    static QWidget* create(WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent);

    // The card's size in a window of `window` size.
    static QSize cardSize(QSize window);

    // The tab whose page is shown; none without any page.
    std::optional<CustomizeTab> shownTab() const { return m_shownTab; }
    QWidget* page() const { return m_page; }
    // The scroll area of a scrolled page, else null.
    QScrollArea* scrollArea() const { return m_scroll; }
    QList<TabButton*> tabButtons() const;
    GhostButton* closeButton() const { return m_close; }

    // Clears the window's `customizing` (when set) and, in every case, asks
    // the window to give the keyboard back to the file list.
    void close();
    // The same for any window's sheet (what a page does to close the sheet it lies in).
    static void close(WindowState& window);

private:
    void followTab();
    void showPage(std::optional<CustomizeTab> tab);

    QPointer<WindowState> m_window;
    SegmentedTabs* m_tabs;
    GhostButton* m_close;
    QWidget* m_pageArea;
    QScrollArea* m_scroll = nullptr;
    QPointer<QWidget> m_page;
    std::optional<CustomizeTab> m_shownTab;
    bool m_hasPage = false;
};
