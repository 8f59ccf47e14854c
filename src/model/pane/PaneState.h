#pragma once

#include "model/ViewPreferences.h"
#include "model/pane/Arrangement.h"
#include "model/pane/PaneSelection.h"
#include "records/FileItem.h"
#include "records/Listing.h"
#include "records/SearchQuery.h"
#include "records/SortKey.h"
#include "services/folders/DirectoryLoader.h"
#include "services/folders/DirectoryWatcher.h"
#include "services/git/RepoStatus.h"
#include "services/properties/PropertyValue.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/TaskOwner.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Delay;
struct SavedSearch;

// The observable model of one pane: the folder it shows (or a virtual listing
// over it), the arranged items, selection and cursor, sorting, grouping and
// filtering, the search fields, the view mode, the history, inline rename,
// and the loading that keeps it fresh. Main thread only.
//
// Every observed field has a getter, a setter and a change signal; the signal
// is emitted only when the value changes, except `headings`, which notifies
// on every write. The implementation is split by concern:
// PaneState.cpp (creation and fields), PaneStateLoading.cpp,
// PaneStateNavigation.cpp, PaneStateArrangement.cpp (the current arrangement
// and the operations that re-arrange; the sorting and filtering themselves
// are the pure functions of `Arrangement`), PaneStateSelection.cpp
// (the selection's forwards, entering folders, opening), PaneStateSearch.cpp
// (the filter and search field) and PaneStateView.cpp (the chosen view mode).
//
// Selection, cursor, anchor, the pending selection and type-to-select live in
// the pane's `PaneSelection` (`selectionModel()`), which works over the shown
// items; the pane forwards its members and re-emits its one change signal as
// the per-field signals below. Opening only raises `itemsActivated`: what
// that means (entering a folder, starting an application, explaining a broken
// link) is decided by the `ItemOpener` that serves the pane.
class PaneState : public QObject {
    Q_OBJECT
public:
    // The arrangement's types, under the names the pane's users know.
    using Heading = ::Heading;
    using Arrangement = ::Arrangement;
    using Shown = ::Shown;
    using Positions = Arrangement::Positions;
    using Headings = Arrangement::Headings;
    using PropertyOrder = Arrangement::PropertyOrder;

    // Items of this count and more are arranged off the main thread.
    static constexpr int backgroundArrangeThreshold = 3000;
    // The shortest delay of a reload after a folder change, and its factor of the last load time.
    static constexpr std::chrono::milliseconds minimumReloadDelay{150};
    static constexpr int reloadDelayFactor = 3;
    // Polling while cloud items transfer, and after a cloud action.
    static constexpr std::chrono::milliseconds cloudPollInterval{1000};
    static constexpr std::chrono::seconds cloudWatchDuration{20};
    // How long the search input must stay unchanged before the search runs.
    static constexpr std::chrono::milliseconds searchDelay{250};
    // How long Return on a typed path (the path field, the palette's path
    // mode) waits for the test of the path, run on the pool, before the pane
    // opens it as a folder at once: a file system that stops answering shows
    // as the pane's loading state, never as a key that does nothing.
    static constexpr std::chrono::milliseconds typedPathGrace{50};
    // How long a pane that went to another folder or listing keeps the rows
    // of the one it left while the new one has not answered: then it shows
    // its loading state with no rows and no selection, so that nothing acts
    // on the old items under the new name. A reload of the same folder keeps
    // its rows until it publishes.
    static constexpr std::chrono::milliseconds staleRowsDelay{250};

    explicit PaneState(const QString& url, QObject* parent = nullptr);

    // The pane's declared settings. Each pane takes "gridIconSize" when it is
    // made and stores it from `setIconSize`.
    struct Stored {
        Setting<double> iconSize; // "gridIconSize" (72)
    };
    static Stored& stored();
    static QList<SettingBase*> settings();
    ~PaneState() override;

    // Identity and location
    QUuid id() const { return m_id; }
    const QString& url() const { return m_url; }
    void setUrl(const QString& url);
    const std::optional<Listing>& listing() const { return m_listing; }
    void setListing(const std::optional<Listing>& listing);
    const std::optional<QString>& listingNote() const { return m_listingNote; }
    void setListingNote(const std::optional<QString>& note);

    // Loading state
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& error() const { return m_error; }
    std::chrono::nanoseconds lastLoadTime() const { return m_lastLoadTime; }

    // Content
    const QList<FileItem>& unsortedItems() const { return m_unsortedItems; }
    const QList<FileItem>& arranged() const { return m_arranged; }
    const QList<FileItem>& items() const { return m_items; }
    const Positions& positions() const { return m_positions; }
    const Headings& headings() const { return m_headings; }

    // Arrangement parameters
    SortKey sortKey() const { return m_sortKey; }
    void setSortKey(SortKey key);
    bool sortAscending() const { return m_sortAscending; }
    void setSortAscending(bool ascending);
    bool groupByDate() const { return m_groupByDate; }
    void setGroupByDate(bool group);
    const std::optional<QString>& propertySort() const { return m_propertySort; }
    void setPropertySort(const std::optional<QString>& key);
    bool sortChosen() const { return m_sortChosen; }
    bool showHidden() const { return m_showHidden; }
    void setShowHidden(bool show);

    // Selection, cursor and rename
    // The selection object over the shown items; the members below forward to it.
    PaneSelection& selectionModel() { return m_selectionModel; }
    const PaneSelection& selectionModel() const { return m_selectionModel; }
    const QSet<QString>& selection() const { return m_selectionModel.selection(); }
    void setSelection(const QSet<QString>& selection);
    const std::optional<QString>& cursor() const { return m_selectionModel.cursor(); }
    void setCursor(const std::optional<QString>& cursor);
    const std::optional<QString>& anchor() const { return m_selectionModel.anchor(); }
    void setAnchor(const std::optional<QString>& anchor);
    const std::optional<QString>& renaming() const { return m_renaming; }
    void setRenaming(const std::optional<QString>& url);
    const QSet<QString>& pendingSelection() const { return m_selectionModel.pendingSelection(); }
    const std::optional<QString>& pendingRename() const { return m_pendingRename; }
    // A rename in place that an item being made will begin once the disk
    // answers (New Folder, New File): the keys typed meanwhile are the new
    // name's. `expectRename` announces one and gives its number;
    // `settleRename` ends it with the item made, which is then revealed and
    // renamed in place, or with none (the making failed). Items made one
    // after another are renamed in turn: an item's reveal waits until no
    // rename is pending or under way, and a selection revealed meanwhile (the
    // renamed item) leaves the pending rename of an item made in place.
    quint64 expectRename();
    void settleRename(quint64 expected, const std::optional<QString>& created);
    bool isExpectingRename() const { return !m_expectedRenames.isEmpty(); }
    // Whether a rename of `url` is pending, under way or waiting its turn.
    bool awaitsRenameOf(const QString& url) const;
    bool selectFirstOnLoad() const { return m_selectFirstOnLoad; }
    void setSelectFirstOnLoad(bool select) { m_selectFirstOnLoad = select; }
    int gridColumns() const { return m_gridColumns; }
    // The moment of the last type-to-select key; the distant past before the first.
    const QDateTime& typeAheadTime() const { return m_selectionModel.typeAheadTime(); }
    void setGridColumns(int columns) { m_gridColumns = columns; }

    // Search and filter fields
    const QString& filter() const { return m_filter; }
    // Every assignment re-filters the shown items (scope here) or searches.
    void setFilter(const QString& filter);
    bool isFiltering() const { return m_isFiltering; }
    void setIsFiltering(bool filtering);
    bool isEditingPath() const { return m_isEditingPath; }
    void setIsEditingPath(bool editing);
    // Scope, kind and change filter search again when their value changes.
    SearchQuery::Scope searchScope() const { return m_searchScope; }
    void setSearchScope(SearchQuery::Scope scope);
    SearchQuery::Kind searchKind() const { return m_searchKind; }
    void setSearchKind(SearchQuery::Kind kind);
    SearchQuery::Changed searchChanged() const { return m_searchChanged; }
    void setSearchChanged(SearchQuery::Changed changed);
    int filterFocusRequest() const { return m_filterFocusRequest; }
    void setFilterFocusRequest(int request);

    // View
    ViewMode viewMode() const { return m_viewMode; }
    void setViewMode(ViewMode mode);
    double iconSize() const { return m_iconSize; }
    // Also stores the size as the starting size of new panes, even when unchanged.
    void setIconSize(double size);

    // History
    const QList<QString>& backStack() const { return m_backStack; }
    const QList<QString>& forwardStack() const { return m_forwardStack; }

    // Loading
    void load(const QSet<QString>& selecting, bool isNewFolder);
    // When the folder shown now turns out to be no folder (its read fails
    // with anything but a want of permission), the pane shows `folder`
    // instead, with no step in the history. A restored pane falls back to
    // the home folder this way: whether its saved folder still exists is
    // answered by its own read, off the main thread. Going elsewhere first,
    // or a read that succeeds, drops it.
    void fallBackTo(const QString& folder);

    // Panes made inside `hold` read their folders when the hold is released
    // (a restored window's other tabs, after its first paint), not at once.
    // Destroying the hold releases it. Main thread.
    class LoadHold {
    public:
        LoadHold() = default;
        LoadHold(const LoadHold&) = delete;
        LoadHold& operator=(const LoadHold&) = delete;
        ~LoadHold() { release(); }
        void hold(const std::function<void()>& make);
        void release();

    private:
        friend class PaneState;
        QList<QPointer<PaneState>> m_panes;
    };
    void followCloudChanges();

    // Navigation and history
    void navigate(const QString& to, const QSet<QString>& selecting = {});
    // Shows `folder` in place of the current one, with no step in the
    // history: the folder this pane was sent to turned out to be none (a
    // routed path that names a file or nothing). When `folder` is the one
    // the last step came from, that step is taken back.
    void replaceFolder(const QString& folder, const QSet<QString>& selecting = {});
    void reveal(const QList<QString>& urls, bool rename);
    void show(const Listing& listing);
    void closeListing();
    bool canGoBack() const;
    void goBack();
    void goForward();
    void goUp();
    QList<QString> recentFolders() const;

    // Selection, cursor and type-ahead; they act on the shown items only.
    // The shown item with this url; none for no url or an item not shown.
    std::optional<FileItem> item(const std::optional<QString>& url) const;
    // The selected items that are shown, in display order.
    QList<FileItem> selectedItems() const;
    // A click on an item: Ctrl toggles it, Shift extends from the anchor.
    void click(const QString& url, Qt::KeyboardModifiers modifiers);
    // Moves the cursor by `by` positions, clamped to the ends; with `extend`
    // and an anchor, selects the range from the anchor.
    void moveCursor(int by, bool extend);
    // Whether the items are laid out as tiles (grid, or a gallery table).
    bool isTiled() const;
    void selectAll();
    void invertSelection();
    // Goes into the folder under the cursor and selects its first item.
    void enterCursorFolder();
    // Opens the selected items: raises `itemsActivated` with them, in display
    // order (nothing when none is selected and shown).
    void openSelection();
    // Asks for `items` to be opened (`itemsActivated`); nothing for an empty list.
    void activateItems(const QList<FileItem>& items);
    // Type-to-select: selects the first item whose name begins with the typed buffer.
    void typeAhead(const QString& text);

    // Search and filter field
    // Builds the search from the fields: a runnable query runs after
    // `searchDelay`; otherwise a shown search closes and the items re-arrange.
    void search();
    // The query of the search listing shown, if one is.
    std::optional<SearchQuery> currentSearch() const;
    // Shows the field and asks the header to focus it.
    void focusFilter();
    // Runs a saved search in this pane at once.
    void open(const SavedSearch& saved);

    // View
    // The user's choice of mode for this folder, remembered for it.
    void chooseViewMode(ViewMode mode);

    // Arrangement
    // The settings the items are arranged by now.
    Arrangement arrangement() const;
    std::optional<PropertyOrder> propertyOrder() const;
    void applySort();
    void applyFilter();
    void sort(SortKey key);
    void sort(SortKey key, bool ascending);
    void sort(const QString& byProperty, bool ascending);

    // The normalised form of a folder or item path, as the pane stores it.
    static QString normalizedURL(const QString& url);

signals:
    void urlChanged();
    void listingChanged();
    void listingNoteChanged();
    void isLoadingChanged();
    void errorChanged();
    void unsortedItemsChanged();
    void itemsChanged();
    void headingsChanged();
    void sortKeyChanged();
    void sortAscendingChanged();
    void groupByDateChanged();
    void propertySortChanged();
    void showHiddenChanged();
    void selectionChanged();
    void cursorChanged();
    void anchorChanged();
    void renamingChanged();
    void pendingSelectionChanged();
    void pendingRenameChanged();
    // A rename was announced (`expectRename`), and it was settled with the
    // item made (normalised) or none; the item's reveal follows the latter.
    void renameExpected(quint64 expected);
    void expectedRenameSettled(quint64 expected, const std::optional<QString>& created);
    void filterChanged();
    void isFilteringChanged();
    void isEditingPathChanged();
    void searchScopeChanged();
    void searchKindChanged();
    void searchChangedChanged();
    void filterFocusRequestChanged();
    void viewModeChanged();
    void iconSizeChanged();
    void backStackChanged();
    void forwardStackChanged();
    // The user asked to open these items (in display order). The pane's
    // opener decides for each: the first folder is entered, files start their
    // applications, broken links are explained.
    void itemsActivated(const QList<FileItem>& items);

private:
    struct LoadRequest;

    // Loading
    QCoro::Task<> performLoad(LoadRequest request);
    QCoro::Task<> watchListedFolder(Async::Generation::Token generation, QString url);
    void takeUpWatch(const Async::Generation::Token& generation, const QString& url, DirectoryWatcher::Prepared prepared);
    void publish(const LoadRequest& request, QList<FileItem> loaded, Arrangement snapshot, QList<FileItem> arrangedItems,
                 Shown shown, bool isMostlyMedia);
    void scheduleReload(std::chrono::milliseconds after);
    void claimOneShotRequests(const LoadRequest& request);
    void dropOneShotRequests();
    void show(const QList<FileItem>& items);
    void publishShown(Shown shown);
    // Items of the listing that a read still under way at publishing gave
    // later (the trash of a volume that answered late), with the urls the
    // load was asked to select.
    void addLaterItems(QList<FileItem> items, const QSet<QString>& selecting);
    // The answers of the load's entries listed before their lookups answered.
    void followLateEntries(const Async::Generation::Token& generation, const DirectoryLoader::LateEntries& late);
    // One such entry with its values (none: it vanished).
    void answerLateEntry(const QString& url, const std::optional<FileItem>& item);
    void setIsLoading(bool loading);
    void setError(const std::optional<QString>& error);
    void setUnsortedItems(const QList<FileItem>& items);
    void setItems(const QList<FileItem>& items);
    void setHeadings(const Headings& headings);
    void setPendingRename(const std::optional<QString>& url);
    // Reveals the next item made for its rename once no rename is pending or under way.
    void takeRenameTurn();
    void beginRenameOfMade(const QString& url);
    // The rows of the folder or listing the pane left, once the new one has
    // not answered within `staleRowsDelay`.
    void clearStaleRows();
    // Whether the folder's mount changed with the volumes (unmounted, or
    // another mounted over it): then it is read again.
    void followVolumes();

    // Navigation
    void show(const QString& folder, const QSet<QString>& selecting);

    // Selection
    void selectionModelChanged(PaneSelection::Fields fields);

    // Arrangement
    void runArrangement(bool resort);

    // Identity and location
    QUuid m_id;
    QString m_url;
    std::optional<Listing> m_listing;
    std::optional<QString> m_listingNote;

    // Loading state
    bool m_isLoading = false;
    std::optional<QString> m_error;
    Async::Generation m_loadGeneration; // the current load; older loads never publish
    TaskOwner m_loads;                  // the loads started, kept until they end
    std::chrono::nanoseconds m_lastLoadTime{0};
    DirectoryWatcher m_watcher;
    std::unique_ptr<Delay> m_reloadDebounce;
    std::optional<QDateTime> m_cloudWatchUntil;
    bool m_selectFirstOnLoad = false;
    // The place the shown rows (or the error) belong to; they leave after
    // `m_staleRows` (below) while a load of another place has not answered.
    struct RowsOf {
        QString url;
        std::optional<Listing> listing;
        bool operator==(const RowsOf&) const = default;
    };
    RowsOf m_rowsOf;
    // The folder shown instead when the folder `from` turns out to be none.
    struct Fallback {
        QString from;
        QString to;
    };
    std::optional<Fallback> m_fallback;
    // The error number of the last read of the folder, while it stands as the pane's error.
    std::optional<int> m_failure;
    // The mount point holding the folder when its last load began (the kernel's table alone).
    QString m_mountPoint;
    // The load that owns the one-shot requests (select first, pending
    // selection and rename); the token of no load while none has claimed them.
    struct OneShotOwner {
        Async::Generation::Token generation;
        QString url;
        std::optional<Listing> listing;
    };
    OneShotOwner m_oneShot;

    // Content
    QList<FileItem> m_unsortedItems;
    QList<FileItem> m_arranged;
    QList<FileItem> m_items;
    Positions m_positions;
    Headings m_headings;
    Async::Generation m_arrangeGeneration; // the current background arrangement
    bool m_resortPending = false;          // the running background arrangement re-sorts
    // Selection, cursor, anchor, pending selection and type-ahead, over `m_items` and `m_positions`.
    PaneSelection m_selectionModel{m_items, m_positions};

    // Arrangement parameters
    SortKey m_sortKey = SortKey::name;
    bool m_sortAscending = true;
    bool m_groupByDate = false;
    std::optional<QString> m_propertySort;
    bool m_sortChosen = false;
    bool m_showHidden = false;

    // Rename
    std::optional<QString> m_renaming;
    std::optional<QString> m_pendingRename;
    QList<quint64> m_expectedRenames;
    quint64 m_lastExpectedRename = 0;
    QList<QString> m_renamesDue;            // items made whose renames wait their turn
    std::optional<QString> m_renameOfMade;  // the item made whose rename was last revealed
    bool m_renameTurnAsked = false;
    int m_gridColumns = 1;

    // Search and filter fields
    QString m_filter;
    bool m_isFiltering = false;
    bool m_isEditingPath = false;
    SearchQuery::Scope m_searchScope = SearchQuery::Scope::here;
    SearchQuery::Kind m_searchKind = SearchQuery::Kind::any;
    SearchQuery::Changed m_searchChanged = SearchQuery::Changed::any;
    std::unique_ptr<Delay> m_searchDebounce;
    bool m_isOpeningSavedSearch = false;
    int m_filterFocusRequest = 0;

    // View
    ViewMode m_viewMode;
    double m_iconSize = 72.0;

    // History
    QList<QString> m_backStack;
    QList<QString> m_forwardStack;

    // Made after the pane's other delays.
    std::unique_ptr<Delay> m_staleRows;
};
