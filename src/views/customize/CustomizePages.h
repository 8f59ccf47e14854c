#pragma once

#include "records/CustomizeTab.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;
class WindowState;

// The pages of the settings sheet, one per tab, registered by the views that
// bring them; the sheet shows a tab only once its page is there. Main thread.
namespace CustomizePages {

struct Page {
    // Builds the page afresh (each time its tab is shown).
    std::function<QWidget*(WindowState& window, QWidget* parent)> make;
    // Whether the sheet scrolls the page (padded and at most 720 points wide);
    // false: the page fills the area and scrolls itself.
    bool scrolls = true;
};

// The tab's title and symbol.
QString title(CustomizeTab tab);
QString symbol(CustomizeTab tab);

void setPage(CustomizeTab tab, Page page);
std::optional<Page> page(CustomizeTab tab);

// The tabs that have a page, in tab-bar order.
QList<CustomizeTab> tabs();

// The tab the sheet shows for the window's field: the tab it holds (the
// first tab, sidebar, when it holds none) when that has a page, else the first
// tab that has one; none without any page.
std::optional<CustomizeTab> shown(std::optional<CustomizeTab> requested);

// Registers the sheet's own pages (Sidebar, Appearance, General); the Learn
// page comes from the guide browser, which the program's list of panel views
// registers. Safe to call more than once.
void install();

} // namespace CustomizePages
