// The pair of items the compare panel opens on.

#include "model/window/WindowState.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"

// Tries three sources in turn: two selected items of the same kind in the active pane, one
// selected item in each pane, then the two panes' folders. A file is never paired with a folder.
std::optional<WindowState::URLs> WindowState::comparisonCandidates() const
{
    const Tab tab = activeTab();
    if (!tab)
        return std::nullopt;
    const TabState::Pane active = tab->activePane();
    const QList<FileItem> selected = active->selectedItems();
    // A mixed pair, one file and one folder, falls through and is refused further down because the
    // selection is not empty.
    if (selected.size() == 2 && selected[0].isFolder == selected[1].isFolder)
        return URLs{selected[0].destination, selected[1].destination};
    const TabState::Pane other = tab->otherPane();
    if (!other)
        return std::nullopt;
    if (selected.size() == 1) {
        const QList<FileItem> theirs = other->selectedItems();
        if (theirs.size() != 1 || theirs[0].isFolder != selected[0].isFolder)
            return std::nullopt;
        return leftFirst({active.get(), selected[0].destination}, {other.get(), theirs[0].destination});
    }
    // The folders themselves are offered only when neither pane has a selection, and they must
    // differ.
    if (!selected.isEmpty() || !other->selection().isEmpty())
        return std::nullopt;
    if (active->listing() || other->listing() || active->url() == other->url())
        return std::nullopt;
    return leftFirst({active.get(), active->url()}, {other.get(), other->url()});
}

// Panes are matched by address. With a in the second pane and b in the first, the indexes are 1
// and 0, so b's url comes first. A tie, such as both in one pane, keeps a first.
WindowState::URLs WindowState::leftFirst(const std::pair<const PaneState*, QString>& a,
                                         const std::pair<const PaneState*, QString>& b) const
{
    qsizetype first = -1;
    qsizetype second = -1;
    if (const Tab tab = activeTab()) {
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

void WindowState::compareCandidates()
{
    const std::optional<URLs> pair = comparisonCandidates();
    if (!pair)
        return;
    // Cleared before the panel opens, so closing this comparison does not return to a folder pair
    // left from an earlier one.
    if (m_comparingFolders)
        setComparingFolders(std::nullopt);
    setComparing(pair);
}
