// Creation and the stored fields of a pane.
#include "model/pane/PaneState.h"

#include "platform/mounts/Volumes.h"

#include "services/folders/Frecency.h"
#include "services/git/Git.h"
#include "support/ObservedField.h"
#include "support/Paths.h"
#include "support/concurrency/Delay.h"

namespace {

// The hold that collects the panes being made now, if any.
PaneState::LoadHold* paneLoadHold = nullptr;

} // namespace

// The first load is the last step, so the url, the forwarding of selection changes and the
// connections to the services are in place before it starts.
PaneState::PaneState(const QString& url, QObject* parent)
    : QObject(parent)
    , m_id(QUuid::createUuid())
    , m_reloadDebounce(Delay::make())
    , m_searchDebounce(Delay::make())
    , m_viewMode(ViewPreferences::shared().defaultMode())
    , m_iconSize(stored().iconSize.value())
    , m_staleRows(Delay::make())
{
    m_url = normalizedURL(url);
    m_rowsOf = {m_url, std::nullopt}; // no rows yet: none of another place
    connect(&m_selectionModel, &PaneSelection::changed, this, &PaneState::selectionModelChanged);
    Frecency::shared().visit(m_url);
    // While git-ignored items are hidden, a change of the ignored paths of the
    // folder's repository shows or hides items at once.
    connect(&Git::shared(), &Git::ignoredChanged, this, [this](const QString& root) {
        // A virtual listing is left alone, and so are changes in repositories other than the one
        // holding this folder.
        if (Git::shared().hidesIgnored() && !m_listing && Git::shared().root(m_url) == root)
            applyFilter();
    });
    // ... and so does the root of the folder, once it is known.
    connect(&Git::shared(), &Git::rootsChanged, this, [this](const QString& folder) {
        if (folder == m_url && Git::shared().hidesIgnored() && !m_listing && Git::shared().status(m_url))
            applyFilter();
    });
    // When volumes come or go, the Trash and a folder whose volume changed are read again.
    connect(&Volumes::shared(), &Volumes::changed, this, &PaneState::followVolumes);
    // Under a hold the pane only registers itself; its first load then comes from
    // `LoadHold::release`.
    if (paneLoadHold)
        paneLoadHold->m_panes.append(this);
    else
        load({}, true);
}

void PaneState::LoadHold::hold(const std::function<void()>& make)
{
    // The previous hold is put back after `make`, so holds can nest: a pane made inside joins the
    // innermost one.
    LoadHold* const outer = std::exchange(paneLoadHold, this);
    make();
    paneLoadHold = outer;
}

void PaneState::LoadHold::release()
{
    // The list is emptied before any load starts, so a second release, such as the destructor's
    // after an explicit one, finds nothing to load twice. Panes destroyed in the meantime read as
    // null and are skipped.
    const QList<QPointer<PaneState>> panes = std::exchange(m_panes, {});
    for (const QPointer<PaneState>& pane : panes) {
        if (pane)
            pane->load({}, true);
    }
}

// Defined here because the header only declares `Delay`, and destroying the `unique_ptr` members
// needs the complete type.
PaneState::~PaneState() = default;

QString PaneState::normalizedURL(const QString& url)
{
    return Paths::normalized(url);
}

// Stores the url as given and starts no load. It should already be in the form `normalizedURL`
// returns, because the pane compares it with folder names by plain equality.
void PaneState::setUrl(const QString& url)
{
    assignAndNotify(m_url, url, this, &PaneState::urlChanged);
}

void PaneState::setListing(const std::optional<Listing>& listing)
{
    assignAndNotify(m_listing, listing, this, &PaneState::listingChanged);
}

void PaneState::setListingNote(const std::optional<QString>& note)
{
    assignAndNotify(m_listingNote, note, this, &PaneState::listingNoteChanged);
}

void PaneState::setIsLoading(bool loading)
{
    assignAndNotify(m_isLoading, loading, this, &PaneState::isLoadingChanged);
}

void PaneState::setError(const std::optional<QString>& error)
{
    assignAndNotify(m_error, error, this, &PaneState::errorChanged);
}

void PaneState::setUnsortedItems(const QList<FileItem>& items)
{
    assignAndNotify(m_unsortedItems, items, this, &PaneState::unsortedItemsChanged);
}

void PaneState::setItems(const QList<FileItem>& items)
{
    assignAndNotify(m_items, items, this, &PaneState::itemsChanged);
}

void PaneState::setHeadings(const Headings& headings)
{
    m_headings = headings;
    emit headingsChanged();
}

void PaneState::setSortKey(SortKey key)
{
    assignAndNotify(m_sortKey, key, this, &PaneState::sortKeyChanged);
    // Grouping by date would order the list newest first whatever the key, so it is switched off
    // before `applySort` reads the settings.
    assignAndNotify(m_groupByDate, false, this, &PaneState::groupByDateChanged);
    applySort();
}

void PaneState::setSortAscending(bool ascending)
{
    assignAndNotify(m_sortAscending, ascending, this, &PaneState::sortAscendingChanged);
    applySort();
}

void PaneState::setGroupByDate(bool group)
{
    assignAndNotify(m_groupByDate, group, this, &PaneState::groupByDateChanged);
    applySort();
}

// Only records and announces the key; unlike the setters above, it does not re-sort.
void PaneState::setPropertySort(const std::optional<QString>& key)
{
    assignAndNotify(m_propertySort, key, this, &PaneState::propertySortChanged);
}

void PaneState::setShowHidden(bool show)
{
    assignAndNotify(m_showHidden, show, this, &PaneState::showHiddenChanged);
    // Hidden items are no part of `Arrangement`, so the folder is read again instead of
    // re-filtered. The current selection is passed along to be selected once more.
    load(selection(), false);
}

void PaneState::setSelection(const QSet<QString>& selection)
{
    m_selectionModel.setSelection(selection);
}

void PaneState::setCursor(const std::optional<QString>& cursor)
{
    m_selectionModel.setCursor(cursor);
}

void PaneState::setAnchor(const std::optional<QString>& anchor)
{
    m_selectionModel.setAnchor(anchor);
}

void PaneState::setRenaming(const std::optional<QString>& url)
{
    assignAndNotify(m_renaming, url, this, &PaneState::renamingChanged);
    // Clearing the rename may free the turn of the next item in `m_renamesDue`; the same holds for
    // the pending rename below.
    takeRenameTurn();
}

void PaneState::setPendingRename(const std::optional<QString>& url)
{
    assignAndNotify(m_pendingRename, url, this, &PaneState::pendingRenameChanged);
    takeRenameTurn();
}

// Queues at most one call at a time, and only when an item waits and no rename is pending or under
// way.
void PaneState::takeRenameTurn()
{
    if (m_renamesDue.isEmpty() || m_renaming || m_pendingRename || m_renameTurnAsked)
        return;
    // On a later turn: this may run inside a publication.
    m_renameTurnAsked = true;
    QMetaObject::invokeMethod(this, [this] {
        // The flag is reset first so that the rename begun here can ask for the next turn. The
        // conditions are tested again because another rename may have started since the call was
        // queued. With `this` as context, the call is dropped if the pane is destroyed.
        m_renameTurnAsked = false;
        if (!m_renamesDue.isEmpty() && !m_renaming && !m_pendingRename)
            beginRenameOfMade(m_renamesDue.takeFirst());
    }, Qt::QueuedConnection);
}

void PaneState::beginRenameOfMade(const QString& url)
{
    m_renameOfMade = url;
    reveal({url}, true);
}

bool PaneState::awaitsRenameOf(const QString& url) const
{
    // An empty optional equals no url, so a pane without renames answers false.
    return m_pendingRename == url || m_renaming == url || m_renamesDue.contains(url);
}

quint64 PaneState::expectRename()
{
    const quint64 expected = ++m_lastExpectedRename;
    // The number is listed before the signal, so slots already see `isExpectingRename` as true.
    // Numbers start at 1 and are not reused by the pane.
    m_expectedRenames.append(expected);
    emit renameExpected(expected);
    return expected;
}

void PaneState::settleRename(quint64 expected, const std::optional<QString>& created)
{
    // An unknown number, or one settled before, ends here, so each announced rename is settled at
    // most once.
    if (!m_expectedRenames.removeOne(expected))
        return;
    const std::optional<QString> url = created ? std::optional<QString>(normalizedURL(*created)) : std::nullopt;
    emit expectedRenameSettled(expected, url);
    if (!url)
        return;
    // A non-empty queue also sends the item to its end, which keeps the order of making: while A
    // is being renamed, B and C settle and wait as [B, C]; when A is done, B is taken, then C.
    if (m_renaming || m_pendingRename || !m_renamesDue.isEmpty()) {
        m_renamesDue.append(*url);
        takeRenameTurn();
        return;
    }
    beginRenameOfMade(*url);
}

void PaneState::setFilter(const QString& filter)
{
    assignAndNotify(m_filter, filter, this, &PaneState::filterChanged);
    // Runs even when the text is unchanged, whereas the scope, kind and change setters below
    // search only if `assignAndNotify` reports a new value.
    if (m_searchScope != SearchQuery::Scope::here)
        search();
    else
        applyFilter();
}

void PaneState::setIsFiltering(bool filtering)
{
    assignAndNotify(m_isFiltering, filtering, this, &PaneState::isFilteringChanged);
}

void PaneState::setIsEditingPath(bool editing)
{
    assignAndNotify(m_isEditingPath, editing, this, &PaneState::isEditingPathChanged);
}

void PaneState::setSearchScope(SearchQuery::Scope scope)
{
    if (assignAndNotify(m_searchScope, scope, this, &PaneState::searchScopeChanged))
        search();
}

void PaneState::setSearchKind(SearchQuery::Kind kind)
{
    if (assignAndNotify(m_searchKind, kind, this, &PaneState::searchKindChanged))
        search();
}

void PaneState::setSearchChanged(SearchQuery::Changed changed)
{
    if (assignAndNotify(m_searchChanged, changed, this, &PaneState::searchChangedChanged))
        search();
}

// A number and not a flag: each new value notifies again, while repeating the last one is silent.
void PaneState::setFilterFocusRequest(int request)
{
    assignAndNotify(m_filterFocusRequest, request, this, &PaneState::filterFocusRequestChanged);
}

void PaneState::setViewMode(ViewMode mode)
{
    assignAndNotify(m_viewMode, mode, this, &PaneState::viewModeChanged);
}

void PaneState::setIconSize(double size)
{
    assignAndNotify(m_iconSize, size, this, &PaneState::iconSizeChanged);
    // Stored outside the comparison, so the size becomes the start for new panes even if this pane
    // already had it.
    stored().iconSize.set(size);
}
