#pragma once

#include <QSizeF>

class TabState;

// The sizes and limits of a browser window's areas, in points. Pure.
namespace WindowMetrics {

inline constexpr double sidebarWidth = 220;
inline constexpr double sidebarDivider = 1;
inline constexpr double headerAllowance = 44;
inline constexpr double headerInsetWithoutSidebar = 72;
inline constexpr double previewMinimum = 240;
inline constexpr double perPaneColumn = 320;
inline constexpr double columnSlack = 8;
inline constexpr double previewLimitBeforeMeasuring = 1200;
inline constexpr double terminalMinimum = 110;
inline constexpr double paneReserve = 200;
inline constexpr double terminalLimitBeforeMeasuring = 900;
inline constexpr int minimumWidth = 720;
inline constexpr int minimumHeight = 420;
inline constexpr int defaultWidth = 1100;
inline constexpr int defaultHeight = 700;
inline constexpr int cornerSpacing = 10;
inline constexpr int cornerPadding = 16;
inline constexpr int toastLeadingWithSidebar = 237;
inline constexpr int toastBottomOverSelectionBar = 62;
inline constexpr int toastMoveMs = 150;

// The area beside the sidebar and below the header, from the window's content size.
QSizeF contentSize(const QSizeF& contentView, bool showSidebar);

// The widest the preview may be beside `columns` pane columns; before the
// first measurement (width 0 or less) 1200.
double maxPreviewWidth(double contentWidth, int columns);

// The tallest the terminal may be; before the first measurement (height 0 or less) 900.
double terminalLimit(double contentHeight);

// Whether some pane of the tab has a selection and no inline rename (the
// floating selection bar shows).
bool selectionBarShows(const TabState& tab);

// Where the toast stack stands: its distance from the window's left and bottom edges.
int toastLeading(bool showSidebar);
int toastBottom(bool selectionBarShows);

} // namespace WindowMetrics
