#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <utility>

class PaneState;
class WindowState;

// Which two items the window's selection offers for comparing, and opening
// the compare panel on them. Main thread only.
namespace CompareActions {

// The two items the selection offers for comparing, left item first: two
// files or two folders selected in the active pane (display order); one item
// in the active pane and one of the same kind selected in the other pane; or,
// with nothing selected in either, the two panes' different plain folders.
// Links enter as their targets. None otherwise.
std::optional<QList<QString>> comparisonCandidates(const WindowState& window);

// The two urls ordered by their panes' places in the active tab's flat order
// (equal places keep `a` first).
QList<QString> leftFirst(const WindowState& window, const std::pair<const PaneState*, QString>& a,
                         const std::pair<const PaneState*, QString>& b);

// Opens the compare panel on `comparisonCandidates` (leaving any folder
// comparison it came from); nothing when there is no pair.
void compareCandidates(WindowState& window);

} // namespace CompareActions
