// Creation and the stored fields of a pane.
#include "model/PaneState.h"

#include "platform/UserDefaults.h"
#include "services/Frecency.h"
#include "services/git/Git.h"
#include "support/Dates.h"
#include "support/Delay.h"
#include "support/Paths.h"

namespace {
// Read once by the constructor and written by `setIconSize`; without a stored number a pane starts
// at `defaultIconSize`.
const QString gridIconSizeKey = QStringLiteral("gridIconSize");
constexpr double defaultIconSize = 72.0;
} // namespace

PaneState::PaneState(const QString& url, QObject* parent)
    : QObject(parent)
    , m_id(QUuid::createUuid())
    , m_reloadDebounce(Delay::make())
    , m_typeAheadTime(Dates::distantPast())
    , m_searchDebounce(Delay::make())
    , m_viewMode(ViewPreferences::shared().defaultMode())
    , m_iconSize(UserDefaults::shared().number(gridIconSizeKey).value_or(defaultIconSize))
{
    // Assigned directly, not through `setUrl`: nothing can be connected to a pane that is still
    // being constructed, so a change signal would reach nobody.
    m_url = normalizedURL(url);
    Frecency::shared().visit(m_url);
    // While git-ignored items are hidden, a change of the ignored paths of the
    // folder's repository shows or hides items at once.
    connect(&Git::shared(), &Git::ignoredChanged, this, [this](const QString& root) {
        // The signal reaches every pane, so each one decides for itself whether it is concerned.
        // The root is looked up when the signal arrives, which matches the pane by the folder it
        // shows now, not the one it was created with.
        if (Git::shared().hidesIgnored() && !m_listing && Git::shared().root(m_url) == root)
            applyFilter();
    });
    // Comes last, when the address is normalised and the git connection is in place.
    load({}, true);
}

PaneState::~PaneState() = default;

QString PaneState::normalizedURL(const QString& url)
{
    return Paths::normalized(url);
}

void PaneState::setUrl(const QString& url)
{
    // Stores the address as given. Unlike the constructor, it does not itself normalise it, record
    // a visit or start a load.
    assign(m_url, url, &PaneState::urlChanged);
}

void PaneState::setListing(const std::optional<Listing>& listing)
{
    assign(m_listing, listing, &PaneState::listingChanged);
}

void PaneState::setListingNote(const std::optional<QString>& note)
{
    assign(m_listingNote, note, &PaneState::listingNoteChanged);
}

void PaneState::setIsLoading(bool loading)
{
    assign(m_isLoading, loading, &PaneState::isLoadingChanged);
}

void PaneState::setError(const std::optional<QString>& error)
{
    assign(m_error, error, &PaneState::errorChanged);
}

void PaneState::setUnsortedItems(const QList<FileItem>& items)
{
    assign(m_unsortedItems, items, &PaneState::unsortedItemsChanged);
}

void PaneState::setItems(const QList<FileItem>& items)
{
    assign(m_items, items, &PaneState::itemsChanged);
}

void PaneState::setHeadings(const Headings& headings)
{
    // Emits on every call without comparing, so listeners must cope with headings that did not
    // change.
    m_headings = headings;
    emit headingsChanged();
}

void PaneState::setSortKey(SortKey key)
{
    assign(m_sortKey, key, &PaneState::sortKeyChanged);
    // Picking a sort key ends the grouping by date. Both fields are set before `applySort`, so one
    // sort covers the final state.
    assign(m_groupByDate, false, &PaneState::groupByDateChanged);
    applySort();
}

void PaneState::setSortAscending(bool ascending)
{
    assign(m_sortAscending, ascending, &PaneState::sortAscendingChanged);
    applySort();
}

void PaneState::setGroupByDate(bool group)
{
    assign(m_groupByDate, group, &PaneState::groupByDateChanged);
    applySort();
}

void PaneState::setPropertySort(const std::optional<QString>& key)
{
    // Only records the key: unlike `setSortKey` and `setGroupByDate`, it runs no sort itself.
    assign(m_propertySort, key, &PaneState::propertySortChanged);
}

void PaneState::setShowHidden(bool show)
{
    assign(m_showHidden, show, &PaneState::showHiddenChanged);
    // Showing or hiding these items takes a new load, not just `applyFilter`. It runs even when
    // `show` equals the current value, and is handed the selection of the moment.
    load(m_selection, false);
}

void PaneState::setSelection(const QSet<QString>& selection)
{
    assign(m_selection, selection, &PaneState::selectionChanged);
}

void PaneState::setCursor(const std::optional<QString>& cursor)
{
    assign(m_cursor, cursor, &PaneState::cursorChanged);
}

void PaneState::setAnchor(const std::optional<QString>& anchor)
{
    assign(m_anchor, anchor, &PaneState::anchorChanged);
}

void PaneState::setRenaming(const std::optional<QString>& url)
{
    assign(m_renaming, url, &PaneState::renamingChanged);
}

void PaneState::setPendingSelection(const QSet<QString>& urls)
{
    assign(m_pendingSelection, urls, &PaneState::pendingSelectionChanged);
}

void PaneState::setPendingRename(const std::optional<QString>& url)
{
    assign(m_pendingRename, url, &PaneState::pendingRenameChanged);
}

void PaneState::setFilter(const QString& filter)
{
    assign(m_filter, filter, &PaneState::filterChanged);
    // Any scope but `here` hands the text to `search`; `here` goes through `applyFilter`. The
    // result of `assign` is not looked at, so setting the same text again repeats the work.
    if (m_searchScope != SearchQuery::Scope::here)
        search();
    else
        applyFilter();
}

void PaneState::setIsFiltering(bool filtering)
{
    assign(m_isFiltering, filtering, &PaneState::isFilteringChanged);
}

void PaneState::setIsEditingPath(bool editing)
{
    assign(m_isEditingPath, editing, &PaneState::isEditingPathChanged);
}

void PaneState::setSearchScope(SearchQuery::Scope scope)
{
    // A search follows only when `assign` returns true, unlike in `setFilter`. Going back to
    // `here` also passes through `search`, not straight to `applyFilter`.
    if (assign(m_searchScope, scope, &PaneState::searchScopeChanged))
        search();
}

void PaneState::setSearchKind(SearchQuery::Kind kind)
{
    // The scope is not checked at this point, so `search` is called for `here` as well.
    if (assign(m_searchKind, kind, &PaneState::searchKindChanged))
        search();
}

void PaneState::setSearchChanged(SearchQuery::Changed changed)
{
    if (assign(m_searchChanged, changed, &PaneState::searchChangedChanged))
        search();
}

void PaneState::setFilterFocusRequest(int request)
{
    assign(m_filterFocusRequest, request, &PaneState::filterFocusRequestChanged);
}

void PaneState::setViewMode(ViewMode mode)
{
    assign(m_viewMode, mode, &PaneState::viewModeChanged);
}

void PaneState::setIconSize(double size)
{
    assign(m_iconSize, size, &PaneState::iconSizeChanged);
    // One stored size serves all panes: a pane created later starts with it, while those already
    // open keep their own. The size is stored as given, without limits applied here.
    UserDefaults::shared().set(gridIconSizeKey, size);
}
