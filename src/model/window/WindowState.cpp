/*
 * Holds one window's tabs, selection, panel slot, dialog and view flags, and announces their
 * changes by signal. Changes to the tabs or their panes lead to `watchSession` or `checkSession`,
 * which compares a fresh snapshot with the last one and emits `sessionChanged` on a difference.
 * Much of the code reaches panes through `activeTab`, which needs a list of tabs that is not
 * empty. The named panels share one slot, so opening one replaces another. The verbs at the end
 * hand the window to the feature that carries them out.
 */
#include "model/window/WindowState.h"

#include "model/clipboard/CopyActions.h"
#include "model/compare/CompareActions.h"
#include "model/compare/ComparePanels.h"
#include "model/connect/ConnectPanels.h"
#include "model/customize/CustomizePanels.h"
#include "model/fileops/DropActions.h"
#include "model/fileops/FileActions.h"
#include "model/help/HelpPanels.h"
#include "model/images/ImageActions.h"
#include "model/info/InfoPanels.h"
#include "model/notes/NoteActions.h"
#include "model/palette/PaletteState.h"
#include "model/pane/PaneState.h"
#include "model/panels/PanelCatalog.h"
#include "model/rename/RenamePanels.h"
#include "model/review/ReviewPanels.h"
#include "model/space/SpacePanels.h"
#include "model/terminal/TerminalActions.h"
#include "model/tools/ToolActions.h"
#include "model/tools/ToolPanels.h"
#include "model/window/DialogRequest.h"
#include "model/window/ItemOpener.h"
#include "model/window/PreviewFind.h"
#include "model/window/WindowInput.h"
#include "services/images/ImageConverter.h"
#include "support/ObservedField.h"
#include "support/UndoManager.h"
#include "support/concurrency/TaskOwner.h"

#include <QGuiApplication>

#include <algorithm>

const QString WindowState::showSidebarKey = QStringLiteral("showSidebar");

WindowState::WindowState(const QString& url, QObject* parent)
    : QObject(parent)
    , m_showSidebar(stored().showSidebar.value())
{
    m_palette = new PaletteState(this);
    connect(m_palette, &PaletteState::isOpenChanged, this, &WindowState::isPaletteOpenChanged);
    m_previewFind = new PreviewFind(this);
    m_opener = new ItemOpener(this);
    m_tasks = new TaskOwner(this);
    auto tab = std::make_shared<TabState>(url);
    m_selectedTabID = tab->id();
    m_tabs = {tab};

    // A new list of tabs needs new connections to its tabs and panes, while a new selection or
    // preview state only alters the snapshot.
    connect(this, &WindowState::tabsChanged, this, &WindowState::watchSession);
    connect(this, &WindowState::selectedTabIDChanged, this, &WindowState::checkSession);
    connect(this, &WindowState::showPreviewChanged, this, &WindowState::checkSession);
    // The first tab was assigned without a signal, so the watch is started by hand. This also
    // records the first snapshot before outside code can connect to `sessionChanged`.
    watchSession();
}

WindowState::~WindowState() = default;

// Fields

void WindowState::setTabs(const QList<Tab>& tabs)
{
    // The selected id is left alone, which suits a reordering. A list that lacks the selected tab
    // would make `selectedIndex` return -1.
    m_tabs = tabs;
    emit tabsChanged();
}

// Replaces the tabs and the selection in one step. `selected` should be the id of a tab in `tabs`,
// and an empty `showPreview` leaves the preview as it is. `tabsChanged` is sent without a
// comparison, the other two signals only on a difference.
void WindowState::changeTabs(const QList<Tab>& tabs, const QUuid& selected, std::optional<bool> showPreview)
{
    // Every field takes its new value before any signal, so observers see a whole change.
    const QUuid previousSelected = m_selectedTabID;
    const bool previousPreview = m_showPreview;
    m_tabs = tabs;
    m_selectedTabID = selected;
    if (showPreview)
        m_showPreview = *showPreview;
    // `watchSession` answers this signal with a snapshot that already holds the new selection and
    // preview, so one combined change is not reported in pieces.
    emit tabsChanged();
    if (m_selectedTabID != previousSelected)
        emit selectedTabIDChanged();
    if (m_showPreview != previousPreview)
        emit showPreviewChanged();
}

void WindowState::setSelectedTabID(const QUuid& id)
{
    assignAndNotify(m_selectedTabID, id, this, &WindowState::selectedTabIDChanged);
}

void WindowState::setClosedTabURLs(const URLs& urls)
{
    assignAndNotify(m_closedTabURLs, urls, this, &WindowState::closedTabURLsChanged);
}

void WindowState::setShowPreview(bool show)
{
    assignAndNotify(m_showPreview, show, this, &WindowState::showPreviewChanged);
}

void WindowState::setPreviewExpanded(bool expanded)
{
    assignAndNotify(m_previewExpanded, expanded, this, &WindowState::previewExpandedChanged);
}

void WindowState::setShowSidebar(bool show)
{
    assignAndNotify(m_showSidebar, show, this, &WindowState::showSidebarChanged);
    // The stored value is shared by the windows of the process and gives a later window its
    // starting state. It is written even if this window's own flag stays the same, because another
    // window may have stored the opposite.
    stored().showSidebar.set(show);
}

void WindowState::setDocumentMode(DocumentMode mode)
{
    assignAndNotify(m_documentMode, mode, this, &WindowState::documentModeChanged);
}

void WindowState::setListFocusRequest(int request)
{
    assignAndNotify(m_listFocusRequest, request, this, &WindowState::listFocusRequestChanged);
}

void WindowState::requestListFocus()
{
    // Raising the count makes each request a new value, so two requests in a row are both changes.
    // A flag that was already true would hide the second.
    setListFocusRequest(m_listFocusRequest + 1);
}

void WindowState::setIsTyping(bool typing)
{
    assignAndNotify(m_isTyping, typing, this, &WindowState::isTypingChanged);
}

namespace {

// Whether `object` is `ancestor` or lies below it. The focus object can be one
// of the web engine's own objects, whose types the sanitizer's object-type
// check cannot see: only their QObject part is read here.
__attribute__((no_sanitize("vptr"))) bool liesWithin(const QObject* object, const QObject* ancestor)
{
    // The walk starts at the object itself, so a window counts as lying within itself, and a null
    // object gives false at once.
    for (; object; object = object->parent()) {
        if (object == ancestor)
            return true;
    }
    return false;
}

} // namespace

// Starts tracking whether the keyboard is in a text input of this window. It has to be called
// again when `nsWindow` is replaced, because the handler keeps the window it was given at the time
// of the call.
void WindowState::watchFirstResponder()
{
    // Dropping the earlier connection first keeps repeated calls from stacking handlers. Without a
    // window the method stops here and `isTyping` keeps its last value.
    disconnect(m_responderObservation);
    m_responderObservation = {};
    if (!nsWindow)
        return;

    // The application's focus object, when it lies in this window; focus in
    // another window (or none) leaves this window's first responder as it was.
    const QPointer<QObject> window = nsWindow;
    // The captured QPointer becomes null when the window is destroyed, and the test then answers
    // false instead of comparing against a stale address.
    const auto inWindow = [window](const QObject* responder) { return window && liesWithin(responder, window); };
    // The cast gives null when there is no application or only one without a GUI. In that case
    // `isTyping` becomes false and no handler is connected.
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    QObject* current = application ? QGuiApplication::focusObject() : nullptr;
    // This first reading treats focus outside the window as not typing, whereas the handler below
    // ignores such focus and keeps the last value.
    setIsTyping(inWindow(current) && WindowInput::isTextInput(current));
    if (!application)
        return;
    m_responderObservation = connect(application, &QGuiApplication::focusObjectChanged, this, [this, inWindow](QObject* responder) {
        if (inWindow(responder))
            setIsTyping(WindowInput::isTextInput(responder));
    });
}

void WindowState::setDialog(const std::shared_ptr<DialogRequest>& request)
{
    assignAndNotify(m_dialog, request, this, &WindowState::dialogChanged);
}

// Tabs

qsizetype WindowState::selectedIndex() const
{
    // Looks the tab up by id on each call, so no index has to be kept in step when tabs move. The
    // result is -1 when no tab has the selected id.
    const auto it = std::find_if(m_tabs.cbegin(), m_tabs.cend(), [this](const Tab& tab) { return tab->id() == m_selectedTabID; });
    return it == m_tabs.cend() ? -1 : it - m_tabs.cbegin();
}

WindowState::Tab WindowState::activeTab() const
{
    // An unknown selected id falls back to the first tab. `first()` requires a list with at least
    // one entry, which `closeTab` and `restore` both preserve.
    const qsizetype index = selectedIndex();
    return index >= 0 ? m_tabs[index] : m_tabs.first();
}

void WindowState::newTab(const std::optional<QString>& at)
{
    // Without a folder of its own, the new tab starts where the active pane is now, so this must
    // be read before the selection changes.
    const QString folder = at ? *at : activeTab()->activePane()->url();
    auto tab = std::make_shared<TabState>(folder);
    QList<Tab> tabs = m_tabs;
    // The new tab goes right after the selected one: with A, B, C and B selected, it lands at
    // index 2, before C. If the selected id is unknown it goes last.
    const qsizetype index = selectedIndex();
    if (index >= 0)
        tabs.insert(index + 1, tab);
    else
        tabs.append(tab);
    changeTabs(tabs, tab->id());
}

void WindowState::closeTab(const std::optional<QUuid>& id)
{
    const QUuid closing = id.value_or(m_selectedTabID);
    // This test comes before the lookup, so with a single tab any id, even an unknown one, asks
    // the window to close. The tab itself stays in the list.
    if (m_tabs.size() < 2) {
        // This window closes as if its close button had been clicked (not
        // whichever window is key), once the caller has returned.
        if (nsWindow)
            QMetaObject::invokeMethod(nsWindow.data(), "close", Qt::QueuedConnection);
        return;
    }
    const auto it = std::find_if(m_tabs.cbegin(), m_tabs.cend(), [&](const Tab& tab) { return tab->id() == closing; });
    if (it == m_tabs.cend())
        return;
    const qsizetype index = it - m_tabs.cbegin();

    // Only the active pane's folder is remembered for reopening, not those of the tab's other
    // panes. The iterator points into `m_tabs`, so the folder and the terminals are dealt with
    // before `changeTabs` replaces that list.
    URLs closed = m_closedTabURLs;
    closed.append((*it)->activePane()->url());
    TerminalActions::endTerminals(**it);

    QList<Tab> tabs = m_tabs;
    tabs.removeAt(index);
    // After the removal the old index names the right-hand neighbour, and the minimum covers a
    // closed last tab. Closing index 0 of three gives min(1, 0) = 0, the former second tab;
    // closing index 2 gives min(1, 2) = 1, the new last one. Closing an unselected tab keeps the
    // selection.
    const QUuid selected = m_selectedTabID == closing ? tabs[std::min(tabs.size() - 1, index)]->id() : m_selectedTabID;
    changeTabs(tabs, selected);
    // The remembered folders change only once the tab is gone, so a slot on `closedTabURLsChanged`
    // already sees the shorter list of tabs.
    setClosedTabURLs(closed);
}

void WindowState::reopenClosedTab()
{
    if (m_closedTabURLs.isEmpty())
        return;
    URLs closed = m_closedTabURLs;
    // `closeTab` appends, so the last entry is the tab closed most recently, and repeated calls go
    // back through the earlier ones.
    const QString folder = closed.takeLast();
    setClosedTabURLs(closed);
    newTab(folder);
}

void WindowState::selectTab(int offset)
{
    // With three tabs and index 0, an offset of -1 gives ((-1 % 3) + 3) % 3 = 2, the last tab. If
    // the selected id matches no tab, nothing changes.
    const qsizetype count = m_tabs.size();
    const qsizetype index = selectedIndex();
    if (count == 0 || index < 0)
        return;
    // A true modulo, so any negative offset wraps as well.
    const qsizetype next = (((index + offset) % count) + count) % count;
    setSelectedTabID(m_tabs[next]->id());
}

void WindowState::moveTab(const QUuid& dragged, const QUuid& target)
{
    QList<Tab> tabs = m_tabs;
    const auto indexOf = [&](const QUuid& id) -> qsizetype {
        const auto it = std::find_if(tabs.cbegin(), tabs.cend(), [&](const Tab& tab) { return tab->id() == id; });
        return it == tabs.cend() ? -1 : it - tabs.cbegin();
    };
    const qsizetype from = indexOf(dragged);
    const qsizetype to = indexOf(target);
    // `move` takes the final position. In A, B, C, dragging A onto C gives B, C, A, and dragging C
    // onto A gives C, A, B.
    if (dragged != target && from >= 0 && to >= 0)
        tabs.move(from, to);
    // This is reached even when an id is unknown or both are the same, so `tabsChanged` is sent
    // although the order did not change.
    setTabs(tabs);
}

// The active pane's selection

WindowState::URLs WindowState::selectedURLs() const
{
    URLs urls;
    const Tab tab = activeTab();
    if (!tab)
        return urls;
    for (const FileItem& item : tab->activePane()->selectedItems())
        urls.append(item.url);
    return urls;
}

WindowState::URLs WindowState::selectedFolders() const
{
    URLs urls;
    const Tab tab = activeTab();
    if (!tab)
        return urls;
    for (const FileItem& item : tab->activePane()->selectedItems()) {
        // Folders contribute their `destination`, not the `url` that `selectedURLs` gives, and
        // files are skipped, so the two lists cannot be matched by index.
        if (item.isFolder)
            urls.append(item.destination);
    }
    return urls;
}

// Preview and filter

std::optional<FileItem> WindowState::previewedItem() const
{
    const TabState::Pane pane = activeTab()->activePane();
    // The cursor's item wins whenever it is part of the selection, even if several items are
    // selected. Otherwise only a selection of exactly one item is previewed; several items with
    // the cursor elsewhere give none.
    const std::optional<QString>& cursor = pane->cursor();
    if (cursor && pane->selection().contains(*cursor))
        return pane->item(cursor);
    const QList<FileItem> selected = pane->selectedItems();
    if (selected.size() == 1)
        return selected.first();
    return std::nullopt;
}

void WindowState::endFilter()
{
    const TabState::Pane pane = activeTab()->activePane();
    pane->setSearchScope(SearchQuery::Scope::here);
    pane->setFilter(QString());
    pane->setIsFiltering(false);
    // Only a listing that came from a search is closed along with the filter; a listing of another
    // kind stays in the pane.
    if (pane->listing() && pane->listing()->kind.which() == Listing::Kind::Case::search)
        pane->closeListing();
    requestListFocus();
}

// Session

Session WindowState::session() const
{
    Session session;
    for (const Tab& tab : m_tabs) {
        const QList<TabState::Pane> panes = tab->panes();
        const auto active = std::find_if(panes.cbegin(), panes.cend(),
                                         [&](const TabState::Pane& pane) { return pane->id() == tab->activePaneID(); });
        // The index counts through `panes()` in its own order. An active id that matches no pane
        // is recorded as 0, the first pane.
        const qint64 activeIndex = active == panes.cend() ? 0 : active - panes.cbegin();

        Session::Tab entry;
        // Each tab is written in two forms: `left`, `right` and `rightIsActive` cover the first
        // two panes, while `columns` and `active` cover the full layout. With the third pane
        // active, `active` is 2 and `rightIsActive` is false.
        entry.left = panes.first()->url();
        if (panes.size() >= 2)
            entry.right = panes[1]->url();
        entry.rightIsActive = activeIndex == 1;
        QList<QList<QString>> columns;
        for (const TabState::Column& column : tab->columns()) {
            QList<QString> paths;
            for (const TabState::Pane& pane : column)
                paths.append(pane->url());
            columns.append(paths);
        }
        entry.columns = columns;
        entry.active = activeIndex;
        session.tabs.append(entry);
    }
    // A missing selection, -1, is recorded as 0 so that the index is never negative.
    session.selected = std::max<qint64>(selectedIndex(), 0);
    session.showPreview = m_showPreview;
    return session;
}

// Replaces the window's tabs with the saved ones, or does nothing if none were saved. With
// `laterTabs`, every tab but the selected one is created under a load hold that `readLaterTabs`
// releases.
void WindowState::restore(const Session& session, bool laterTabs)
{
    if (session.tabs.isEmpty())
        return;
    QList<Tab> tabs;
    // Brings a saved index that is out of range back to an existing tab: with three tabs, 7
    // becomes 2 and -1 becomes 0. The clamp needs at least one tab, which the check above
    // guarantees.
    const qint64 index = std::clamp<qint64>(session.selected, 0, session.tabs.size() - 1);
    // A hold that already exists from an earlier call is used again.
    if (laterTabs && !m_laterTabs)
        m_laterTabs = std::make_unique<PaneState::LoadHold>();
    for (const Session::Tab& saved : session.tabs) {
        // The size of `tabs` is the index the next tab will get, so each pass must append exactly
        // one. The lambda captures the local list by reference, so `hold` has to run it before
        // returning.
        if (laterTabs && tabs.size() != index)
            m_laterTabs->hold([&] { tabs.append(std::make_shared<TabState>(saved)); });
        else
            tabs.append(std::make_shared<TabState>(saved));
    }
    // The replaced tabs go, and with them their shells.
    const QList<Tab> replaced = m_tabs;
    // The new tabs are in place before the old shells end, so anything that reacts to the ending
    // finds the restored window. The copy in `replaced` keeps the old tabs alive until then.
    changeTabs(tabs, tabs[index]->id(), session.showPreview);
    for (const Tab& tab : replaced)
        TerminalActions::endTerminals(*tab);
}

void WindowState::readLaterTabs()
{
    // Has no effect unless `restore` was called with `laterTabs`, since only that creates the
    // hold.
    if (m_laterTabs)
        m_laterTabs->release();
}

void WindowState::watchSession()
{
    // All connections are made anew because the tabs and panes may have changed. Leaving the old
    // ones would call the slots once more per signal after each rebuild.
    for (const QMetaObject::Connection& connection : std::as_const(m_sessionWatch))
        disconnect(connection);
    m_sessionWatch.clear();
    for (const Tab& tab : std::as_const(m_tabs)) {
        // A change of columns can bring new panes, whose `urlChanged` is not yet watched, so it
        // leads back here and not just to `checkSession`.
        m_sessionWatch.append(connect(tab.get(), &TabState::columnsChanged, this, &WindowState::watchSession));
        m_sessionWatch.append(connect(tab.get(), &TabState::activePaneIDChanged, this, &WindowState::checkSession));
        for (const TabState::Pane& pane : tab->panes()) {
            // Every rebuild passes panes here that were passed before, so `serve` has to tolerate
            // repeated calls for the same pane.
            m_opener->serve(*pane);
            m_sessionWatch.append(connect(pane.get(), &PaneState::urlChanged, this, &WindowState::checkSession));
        }
    }
    // The event that caused the rebuild may itself have altered the session, so a comparison
    // follows at once.
    checkSession();
}

void WindowState::checkSession()
{
    // Comparing whole snapshots lets several signals share this slot: a signal that leaves the
    // saved state as it was causes no `sessionChanged`.
    Session current = session();
    if (current == m_lastSession)
        return;
    // The snapshot is stored before the signal, so a slot that changes the window and so returns
    // here is compared with the new state and not the old one.
    m_lastSession = std::move(current);
    emit sessionChanged();
}

// Panels and sheets

namespace {

// An empty optional stays empty, which `setPanelOpen` takes as a wish to close the panel. An empty
// list still makes a request.
std::optional<PanelRequest> panelOn(const QString& id, const std::optional<WindowState::URLs>& urls)
{
    return urls ? std::optional(PanelRequest{id, *urls, {}}) : std::nullopt;
}

// A folder is stored as a list with one entry, so panels on a folder and panels on several files
// fit the same request type.
std::optional<PanelRequest> panelOn(const QString& id, const std::optional<QString>& folder)
{
    return folder ? std::optional(PanelRequest{id, {*folder}, {}}) : std::nullopt;
}

} // namespace

void WindowState::setPanel(const std::optional<PanelRequest>& request)
{
    assignAndNotify(m_panel, request, this, &WindowState::panelChanged);
}

void WindowState::closePanel(const QString& id)
{
    // The id is checked so that a late close from a panel that has already been replaced does not
    // take down its successor.
    if (m_panel && m_panel->id == id)
        setPanel(std::nullopt);
}

bool WindowState::isPaletteOpen() const
{
    return m_palette->isOpen();
}

// Tells whether a dialog, the palette or a covering panel is up. A panel whose id has no row in
// the catalog does not count as covering.
bool WindowState::isOverlayOpen() const
{
    if (m_dialog || m_palette->isOpen())
        return true;
    if (!m_panel)
        return false;
    const PanelRow* row = PanelCatalog::row(m_panel->id);
    return row && coversWindow(row->placement);
}

// Narrower than `isOverlayOpen`: the palette does not count, and a covering panel can say through
// its row's `shows` that it has nothing on screen for this request.
bool WindowState::hidesPanes() const
{
    if (m_dialog)
        return true;
    if (!m_panel)
        return false;
    const PanelRow* row = PanelCatalog::row(m_panel->id);
    // A row without a `shows` test is taken as showing, so the placement alone decides.
    return row && coversWindow(row->placement) && (!row->shows || row->shows(*m_panel));
}

// The panels under their own names. A setter with a value opens its panel
// (replacing the one shown); with none it closes its panel only.

std::optional<WindowState::URLs> WindowState::urlsOf(const QString& id) const
{
    // An open panel without files gives an empty list, while a panel that is not open gives no
    // value, so callers can tell the two apart.
    return m_panel && m_panel->id == id ? std::optional(m_panel->urls) : std::nullopt;
}

std::optional<QString> WindowState::folderOf(const QString& id) const
{
    return m_panel && m_panel->id == id ? std::optional(m_panel->folder()) : std::nullopt;
}

// The request carries its own id and `id` serves only for closing, so callers must pass the same
// id in both.
void WindowState::setPanelOpen(const QString& id, const std::optional<PanelRequest>& request)
{
    if (request)
        setPanel(request);
    else
        closePanel(id);
}

std::optional<CustomizeTab> WindowState::customizing() const
{
    if (!m_panel || m_panel->id != PanelCatalog::customize)
        return std::nullopt;
    // A missing or unknown argument falls back to the sidebar tab, so an open customize panel
    // always names a tab.
    return CustomizeTabs::fromRawValue(m_panel->argument.toString()).value_or(CustomizeTab::sidebar);
}

void WindowState::setCustomizing(const std::optional<CustomizeTab>& tab)
{
    // The tab travels as its raw value in the request's argument, the form that `customizing`
    // reads back.
    setPanelOpen(PanelCatalog::customize,
                 tab ? std::optional(PanelRequest{PanelCatalog::customize, {}, CustomizeTabs::rawValue(*tab)}) : std::nullopt);
}

std::optional<WindowState::URLs> WindowState::infoFor() const
{
    return urlsOf(PanelCatalog::info);
}

void WindowState::setInfoFor(const std::optional<URLs>& urls)
{
    setPanelOpen(PanelCatalog::info, panelOn(PanelCatalog::info, urls));
}

std::optional<WindowState::URLs> WindowState::batchRenaming() const
{
    return urlsOf(PanelCatalog::batchRename);
}

void WindowState::setBatchRenaming(const std::optional<URLs>& urls)
{
    setPanelOpen(PanelCatalog::batchRename, panelOn(PanelCatalog::batchRename, urls));
}

bool WindowState::isConnecting() const
{
    return m_panel && m_panel->id == PanelCatalog::connect;
}

void WindowState::setIsConnecting(bool connecting)
{
    // The id alone says that this panel is open, so the request has neither files nor an argument.
    setPanelOpen(PanelCatalog::connect, connecting ? std::optional(PanelRequest{PanelCatalog::connect, {}, {}}) : std::nullopt);
}

std::optional<QString> WindowState::reviewing() const
{
    return folderOf(PanelCatalog::review);
}

void WindowState::setReviewing(const std::optional<QString>& root)
{
    setPanelOpen(PanelCatalog::review, panelOn(PanelCatalog::review, root));
}

bool WindowState::canReview()
{
    // Depends on whether the catalog has a factory for the review panel, not on the state of this
    // window.
    return PanelCatalog::factory(PanelCatalog::review) != nullptr;
}

std::optional<QString> WindowState::cleaningUp() const
{
    return folderOf(PanelCatalog::cleanUp);
}

void WindowState::setCleaningUp(const std::optional<QString>& folder)
{
    setPanelOpen(PanelCatalog::cleanUp, panelOn(PanelCatalog::cleanUp, folder));
}

std::optional<QString> WindowState::showingSpace() const
{
    return folderOf(PanelCatalog::space);
}

void WindowState::setShowingSpace(const std::optional<QString>& folder)
{
    setPanelOpen(PanelCatalog::space, panelOn(PanelCatalog::space, folder));
}

std::optional<QString> WindowState::findingDuplicates() const
{
    return folderOf(PanelCatalog::duplicates);
}

void WindowState::setFindingDuplicates(const std::optional<QString>& folder)
{
    setPanelOpen(PanelCatalog::duplicates, panelOn(PanelCatalog::duplicates, folder));
}

std::optional<QString> WindowState::findingInFiles() const
{
    return folderOf(PanelCatalog::findInFiles);
}

void WindowState::setFindingInFiles(const std::optional<QString>& folder)
{
    setPanelOpen(PanelCatalog::findInFiles, panelOn(PanelCatalog::findInFiles, folder));
}

std::optional<WindowState::URLs> WindowState::comparing() const
{
    return urlsOf(PanelCatalog::compare);
}

void WindowState::setComparing(const std::optional<URLs>& pair)
{
    setPanelOpen(PanelCatalog::compare, panelOn(PanelCatalog::compare, pair));
}

bool WindowState::isWelcoming() const
{
    return m_panel && m_panel->id == PanelCatalog::welcome;
}

void WindowState::setIsWelcoming(bool welcoming)
{
    setPanelOpen(PanelCatalog::welcome, welcoming ? std::optional(PanelRequest{PanelCatalog::welcome, {}, {}}) : std::nullopt);
}

// The arguments kept beside the slot.

void WindowState::setLearnArticle(const std::optional<QString>& article)
{
    assignAndNotify(m_learnArticle, article, this, &WindowState::learnArticleChanged);
}

void WindowState::setReviewStart(const ReviewStart& start)
{
    assignAndNotify(m_reviewStart, start, this, &WindowState::reviewStartChanged);
}

void WindowState::setComparingFolders(const std::optional<URLs>& pair)
{
    // Unlike `setComparing`, this leaves the panel slot alone and changes only its own field.
    assignAndNotify(m_comparingFolders, pair, this, &WindowState::comparingFoldersChanged);
}

// Declared settings

WindowState::Stored& WindowState::stored()
{
    // Built on the first call and shared by all windows. That call has to come after
    // `showSidebarKey` is initialised, so not from a static initialiser in another source file.
    static Stored* const declared = new Stored{
        .showSidebar{showSidebarKey, true},
        .previewWidth{QStringLiteral("previewWidth"), 460.0},
        .terminalHeight{QStringLiteral("terminalHeight"), 260.0},
    }; // kept for the life of the process
    return *declared;
}

QList<SettingBase*> WindowState::settings()
{
    Stored& s = stored();
    // The pointers stay valid because the settings are never deleted. A setting added to `Stored`
    // must be added here too, or callers of this method will not see it.
    return {&s.showSidebar, &s.previewWidth, &s.terminalHeight};
}

// Early events

bool WindowState::handleEarlyEvent(const QEvent& event, const QObject* eventWindow)
{
    // Returning false leaves the event to the views, as for another window's events or while the
    // panes are hidden. An open palette alone does not stop the shortcuts, since `hidesPanes`
    // ignores it.
    if (eventWindow != nsWindow.data() || hidesPanes())
        return false;
    switch (WindowInput::earlyAction(event)) {
    case WindowInput::EarlyAction::goBack:
        // The event counts as handled whatever the pane does with the request, so no view sees the
        // button press afterwards.
        activeTab()->activePane()->goBack();
        return true;
    case WindowInput::EarlyAction::goForward:
        activeTab()->activePane()->goForward();
        return true;
    case WindowInput::EarlyAction::toggleTerminal:
        toggleTerminal();
        return true;
    case WindowInput::EarlyAction::none:
        return false;
    }
    return false;
}

// The actions below are the window's verbs as its commands, menus and views
// know them; each feature carries them out in its own folder.

// Files: model/fileops/FileActions
// (drops: model/fileops/DropActions)

void WindowState::duplicateSelection() { FileActions::duplicateSelection(*this); }
void WindowState::trashSelection() { FileActions::trashSelection(*this); }
void WindowState::transferSelectionToOtherPane(TransferMode mode) { FileActions::transferSelectionToOtherPane(*this, mode); }
void WindowState::paste(bool forceMove) { FileActions::paste(*this, forceMove); }
void WindowState::reveal(const QString& url) { FileActions::reveal(*this, url); }
void WindowState::openSelectionInNewTabs() { FileActions::openSelectionInNewTabs(*this); }
void WindowState::newFolder() { FileActions::newFolder(*this); }
void WindowState::newFile() { FileActions::newFile(*this); }
void WindowState::beginRename() { FileActions::beginRename(*this); }
void WindowState::commitRename(const QString& url, const QString& to, PaneState& pane)
{
    FileActions::commitRename(*this, url, to, pane);
}
void WindowState::commitBatchRename(const QList<BatchRename::Entry>& entries)
{
    FileActions::commitBatchRename(*this, entries);
}
void WindowState::eject(const QString& url) { FileActions::eject(*this, url); }
void WindowState::openDropped(const QList<QString>& urls, const PaneState& beside, PaneEdge edge)
{
    DropActions::openDropped(*this, urls, beside, edge);
}
void WindowState::drop(const QList<QString>& urls, const QString& into, PaneState& pane)
{
    DropActions::drop(*this, urls, into, pane);
}

// Notes: model/notes/NoteActions

void WindowState::newNote() { NoteActions::newNote(*this); }
void WindowState::openTodaysNote() { NoteActions::openTodaysNote(*this); }
void WindowState::openTask(const NoteTask& task) { NoteActions::openTask(*this, task); }
void WindowState::toggleEditing() { NoteActions::toggleEditing(*this); }
// The queries are const and pass a const window, so the feature can only read through it, while
// the verbs pass one it may change.
bool WindowState::canExportNote() const { return NoteActions::canExportNote(*this); }
void WindowState::exportNote(NoteExport::Format format) { NoteActions::exportNote(*this, format); }

// Pictures: model/images/ImageActions

bool WindowState::selectionIsImages() const { return ImageActions::selectionIsImages(*this); }
bool WindowState::selectionCanMakeImageSets() const { return ImageActions::selectionCanMakeImageSets(*this); }
void WindowState::makeImageSetsFromSelection() { ImageActions::makeImageSetsFromSelection(*this); }
void WindowState::convertSelectedImages(std::optional<ImageConverter::Format> to, std::optional<ImageConverter::Resize> resize)
{
    ImageActions::convertSelectedImages(*this, to, resize);
}
void WindowState::copyImagesToPasteboard() { ImageActions::copyImagesToPasteboard(*this); }
void WindowState::removeMetadataFromSelection(bool everything) { ImageActions::removeMetadataFromSelection(*this, everything); }
void WindowState::removeBackgroundFromSelection() { ImageActions::removeBackgroundFromSelection(*this); }
bool WindowState::selectionCanBeCombined() const { return ImageActions::selectionCanBeCombined(*this); }
void WindowState::combineSelectionIntoPDF() { ImageActions::combineSelectionIntoPDF(*this); }
bool WindowState::selectionHasText() const { return ImageActions::selectionHasText(*this); }
void WindowState::copyTextFromSelection() { ImageActions::copyTextFromSelection(*this); }

// Copying as text: model/clipboard/CopyActions

void WindowState::copyPaths(bool relative) { CopyActions::copyPaths(*this, relative); }
void WindowState::copyContentsOfSelection() { CopyActions::copyContentsOfSelection(*this); }
void WindowState::copyDataURIOfSelection() { CopyActions::copyDataURIOfSelection(*this); }

// Comparing: model/compare/CompareActions

std::optional<WindowState::URLs> WindowState::comparisonCandidates() const { return CompareActions::comparisonCandidates(*this); }
WindowState::URLs WindowState::leftFirst(const std::pair<const PaneState*, QString>& a,
                                         const std::pair<const PaneState*, QString>& b) const
{
    return CompareActions::leftFirst(*this, a, b);
}

// Tools, archives and sidebar pins: model/tools/ToolActions

bool WindowState::selectionCanBePutBack() const { return ToolActions::selectionCanBePutBack(*this); }
void WindowState::putBackSelection() { ToolActions::putBackSelection(*this); }
void WindowState::tidyUp() { ToolActions::tidyUp(*this); }
void WindowState::compressSelection() { ToolActions::compressSelection(*this); }
bool WindowState::selectionIsArchives() const { return ToolActions::selectionIsArchives(*this); }
void WindowState::extractSelection() { ToolActions::extractSelection(*this); }
void WindowState::toggleSidebarSelection() { ToolActions::toggleSidebarSelection(*this); }

// Terminals: model/terminal/TerminalActions

void WindowState::toggleTerminal() { TerminalActions::toggleTerminal(*this); }
void WindowState::newTerminal() { TerminalActions::newTerminal(*this); }
void WindowState::closeTerminal(TerminalSession& session) { TerminalActions::closeTerminal(*this, session); }
void WindowState::focusTerminal() { TerminalActions::focusTerminal(*this); }
void WindowState::openInTerminal() { TerminalActions::openInTerminal(*this); }
