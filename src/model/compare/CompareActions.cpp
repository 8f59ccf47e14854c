// The pair of items the compare panel opens on.
#include "model/compare/CompareActions.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"

namespace CompareActions {

// Tries the active pane alone, then one item in each pane, then the panes' own folders. A
// selection that fits none of these gives no pair; it does not fall back to the folders.
std::optional<QList<QString>> comparisonCandidates(const WindowState& window)
{
    using URLs = WindowState::URLs;
    const WindowState::Tab tab = window.activeTab();
    if (!tab)
        return std::nullopt;
    const TabState::Pane active = tab->activePane();
    const QList<FileItem> selected = active->selectedItems();
    if (selected.size() == 2 && selected[0].isFolder == selected[1].isFolder)
        return URLs{selected[0].destination, selected[1].destination};
    const TabState::Pane other = tab->otherPane();
    if (!other)
        return std::nullopt;
    if (selected.size() == 1) {
        const QList<FileItem> theirs = other->selectedItems();
        if (theirs.size() != 1 || theirs[0].isFolder != selected[0].isFolder)
            return std::nullopt;
        return leftFirst(window, {active.get(), selected[0].destination}, {other.get(), theirs[0].destination});
    }
    // Reached with none, or with two or more that did not pair up, selected in the active pane.
    // Any selection on either side rules out comparing the folders.
    if (!selected.isEmpty() || !other->selection().isEmpty())
        return std::nullopt;
    if (active->listing() || other->listing() || active->url() == other->url())
        return std::nullopt;
    return leftFirst(window, {active.get(), active->url()}, {other.get(), other->url()});
}

QList<QString> leftFirst(const WindowState& window, const std::pair<const PaneState*, QString>& a,
                         const std::pair<const PaneState*, QString>& b)
{
    using URLs = WindowState::URLs;
    // A pane that is not in the tab keeps -1 and so sorts before one that is. With a in the second
    // pane (1) and b in the first (0), the result is b, a.
    qsizetype first = -1;
    qsizetype second = -1;
    if (const WindowState::Tab tab = window.activeTab()) {
        const QList<TabState::Pane> panes = tab->panes();
        for (qsizetype i = 0; i < panes.size(); ++i) {
            if (panes[i].get() == a.first)
                first = i;
            if (panes[i].get() == b.first)
                second = i;
        }
    }
    return first <= second ? URLs{a.second, b.second} : URLs{b.second, a.second};
}

void compareCandidates(WindowState& window)
{
    const std::optional<QList<QString>> pair = comparisonCandidates(window);
    if (!pair)
        return;
    // A folder pair left here would make the panel's close() return to it instead of closing.
    if (window.comparingFolders())
        window.setComparingFolders(std::nullopt);
    window.setComparing(pair);
}

} // namespace CompareActions
