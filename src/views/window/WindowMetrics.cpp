/*
 * Works out area limits and toast offsets from measured sizes and from what is showing.
 */
#include "views/window/WindowMetrics.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"

#include <algorithm>

namespace WindowMetrics {

QSizeF contentSize(const QSizeF& contentView, bool showSidebar)
{
    // A window of 1100 by 700 with the sidebar gives 1100 - 221 = 879 by 656.
    const double width = contentView.width() - (showSidebar ? sidebarWidth + sidebarDivider : 0);
    return {width, contentView.height() - headerAllowance};
}

double maxPreviewWidth(double contentWidth, int columns)
{
    if (contentWidth <= 0)
        return previewLimitBeforeMeasuring;
    // Two columns in 1100 leave 1100 - 648 = 452; in 800 the remaining 152 is raised to 240.
    return std::max(previewMinimum, contentWidth - (columns * perPaneColumn + columnSlack));
}

double terminalLimit(double contentHeight)
{
    if (contentHeight <= 0)
        return terminalLimitBeforeMeasuring;
    // A height of 656 gives 456; below 310 the minimum of 110 wins.
    return std::max(terminalMinimum, contentHeight - paneReserve);
}

bool selectionBarShows(const TabState& tab)
{
    const QList<TabState::Pane> panes = tab.panes();
    // One pane must meet both conditions itself.
    return std::any_of(panes.cbegin(), panes.cend(), [](const TabState::Pane& pane) {
        return !pane->selection().isEmpty() && !pane->renaming();
    });
}

int toastLeading(bool showSidebar)
{
    return showSidebar ? toastLeadingWithSidebar : cornerPadding;
}

int toastBottom(bool selectionBarShows)
{
    return selectionBarShows ? toastBottomOverSelectionBar : cornerPadding;
}

} // namespace WindowMetrics
