// The catalog's rows: id, title, symbol, shortcut, keywords, enabled test and action.
#include "model/commands/CommandTable.h"

#include "model/pane/PaneState.h"
#include "model/window/PreviewFind.h"
#include "model/window/QuickLook.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "model/commands/CommandCatalog.h"
#include "records/Listing.h"
#include "records/PaneEdge.h"
#include "records/SortKey.h"
#include "records/ViewMode.h"
#include "services/FolderSizes.h"
#include "services/fileops/Clipboard.h"
#include "platform/UndoManager.h"
#include "services/fileops/Shelf.h"
#include "services/git/Git.h"

#include <QCoroTask>
#include <QPointer>

#include <algorithm>

namespace CommandTable {
namespace {

constexpr EventModifiers commandKey = EventModifier::command;
constexpr EventModifiers shiftCommand = EventModifier::shift | EventModifier::command;
constexpr EventModifiers optionCommand = EventModifier::option | EventModifier::command;
constexpr EventModifiers controlCommand = EventModifier::control | EventModifier::command;

using CommandCatalog::Tests::somethingSelected;

PaneState& activePaneOf(const WindowState& window)
{
    return *window.activeTab()->activePane();
}

// A command acting on the window's active pane.
AppCommand::Action onActivePane(void (PaneState::*operation)())
{
    return [operation](WindowState& window) { (activePaneOf(window).*operation)(); };
}

AppCommand::Action showListing(Listing::Kind kind)
{
    return [kind](WindowState& window) { activePaneOf(window).show(Listing{kind}); };
}

bool activeTabIsSplit(const WindowState& window)
{
    return window.activeTab()->isSplit();
}

bool hasTwoTabs(const WindowState& window)
{
    return window.tabs().size() >= 2;
}

bool paneShowsGrid(const WindowState& window)
{
    return activePaneOf(window).viewMode() == ViewMode::grid;
}

AppCommand::Test canSplitActivePane(PaneEdge edge)
{
    return [edge](const WindowState& window) {
        const std::shared_ptr<TabState> tab = window.activeTab();
        return tab->canSplit(*tab->activePane(), edge);
    };
}

AppCommand::Action splitActivePane(PaneEdge edge)
{
    return [edge](WindowState& window) {
        const std::shared_ptr<TabState> tab = window.activeTab();
        const TabState::Pane pane = tab->activePane();
        tab->split(*pane, edge, pane->url());
    };
}

// Lands the Shelf in `pane`'s folder and selects what landed in that pane,
// also when another pane has become active meanwhile.
QCoro::Task<> landShelfTask(std::shared_ptr<PaneState> pane, TransferMode mode, QPointer<UndoManager> undo)
{
    QCoro::Task<QList<QString>> landing = Shelf::shared().land(pane->url(), mode, undo.data());
    const QList<QString> landed = co_await landing;
    if (!landed.isEmpty())
        pane->reveal(landed, false);
}

AppCommand::Action landShelf(TransferMode mode)
{
    return [mode](WindowState& window) {
        QCoro::Task<> task = landShelfTask(window.activeTab()->activePane(), mode, window.undoManager);
        Q_UNUSED(task);
    };
}

bool shelfHoldsItems(const WindowState&)
{
    return !Shelf::shared().items().isEmpty();
}

// "grid" → "Grid".
QString capitalized(const QString& name)
{
    return name.isEmpty() ? name : name.front().toUpper() + name.mid(1);
}

QString viewModeSymbol(ViewMode mode)
{
    switch (mode) {
    case ViewMode::grid: return QStringLiteral("square.grid.2x2");
    case ViewMode::list: return QStringLiteral("list.bullet");
    case ViewMode::columns: return QStringLiteral("rectangle.split.3x1");
    case ViewMode::table: return QStringLiteral("tablecells");
    }
    return {};
}

} // namespace

QList<AppCommand> tabCommands()
{
    return {
        {.id = u"newTab"_qs, .title = u"New Tab"_qs, .symbol = u"plus.square.on.square"_qs,
         .shortcut = KeyboardShortcut(U't', commandKey),
         .run = [](WindowState& window) { window.newTab(); }},
        {.id = u"reopenTab"_qs, .title = u"Reopen Closed Tab"_qs, .symbol = u"arrow.uturn.backward"_qs,
         .shortcut = KeyboardShortcut(U't', shiftCommand),
         .isEnabled = [](const WindowState& window) { return !window.closedTabURLs().isEmpty(); },
         .run = [](WindowState& window) { window.reopenClosedTab(); }},
        {.id = u"closeTab"_qs, .title = u"Close Tab"_qs, .symbol = u"xmark"_qs,
         .shortcut = KeyboardShortcut(U'w', commandKey),
         .run = [](WindowState& window) { window.closeTab(); }},
    };
}

QList<AppCommand> fileCommands()
{
    using CommandCatalog::Tests::inFolder;
    using CommandCatalog::Tests::noTextEdited;
    const auto splitAndSelected = [](const WindowState& window) { return somethingSelected(window) && activeTabIsSplit(window); };
    const auto pasteable = [](const WindowState& window) { return Clipboard::shared().hasFiles() && inFolder(window); };
    const auto shelfLandable = [](const WindowState& window) { return shelfHoldsItems(window) && inFolder(window); };
    return {
        {.id = u"newFolder"_qs, .title = u"New Folder"_qs, .symbol = u"folder.badge.plus"_qs,
         .shortcut = KeyboardShortcut(U'n', shiftCommand), .keywords = u"create mkdir"_qs, .isEnabled = inFolder,
         .run = [](WindowState& window) { window.newFolder(); }},
        {.id = u"newFile"_qs, .title = u"New File"_qs, .symbol = u"doc.badge.plus"_qs,
         .shortcut = KeyboardShortcut(U'n', optionCommand), .keywords = u"create touch"_qs, .isEnabled = inFolder,
         .run = [](WindowState& window) { window.newFile(); }},
        {.id = u"newNote"_qs, .title = u"New Note"_qs, .symbol = u"square.and.pencil"_qs,
         .shortcut = KeyboardShortcut(U'n', EventModifier::option | EventModifier::shift | EventModifier::command),
         .keywords = u"markdown create write obsidian"_qs, .isEnabled = inFolder,
         .run = [](WindowState& window) { window.newNote(); }},
        {.id = u"todaysNote"_qs, .title = u"Today's Note"_qs, .symbol = u"calendar.badge.plus"_qs,
         .shortcut = KeyboardShortcut(U'd', EventModifier::option | EventModifier::shift | EventModifier::command),
         .keywords = u"daily journal date obsidian"_qs,
         .run = [](WindowState& window) { window.openTodaysNote(); }},
        {.id = u"toggleEditing"_qs, .title = u"Edit File"_qs, .symbol = u"pencil.line"_qs,
         .shortcut = KeyboardShortcut(U'e', commandKey), .keywords = u"write markdown text editor"_qs,
         .isEnabled = [](const WindowState& window) { return activePaneOf(window).selection().size() == 1; },
         .run = [](WindowState& window) { window.toggleEditing(); }},
        // The selected items, else the active pane's folder.
        {.id = u"getInfo"_qs, .title = u"Get Info"_qs, .symbol = u"info.circle"_qs,
         .shortcut = KeyboardShortcut(U'i', commandKey), .keywords = u"properties size details permissions"_qs,
         .isEnabled = noTextEdited,
         .run = [](WindowState& window) {
             WindowState::URLs targets = window.selectedURLs();
             if (targets.isEmpty())
                 targets = {activePaneOf(window).url()};
             window.setInfoFor(targets);
         }},
        {.id = u"quickLook"_qs, .title = u"Quick Look"_qs, .symbol = u"eye"_qs,
         .shortcut = KeyboardShortcut(U'y', commandKey), .keywords = u"preview look"_qs,
         // An open panel can always be closed from the window, selection or not.
         .isEnabled = [](const WindowState& window) { return somethingSelected(window) || QuickLook::shared().isVisible(); },
         .run = [](WindowState& window) { toggleQuickLook(window); }},
        {.id = u"compare"_qs, .title = u"Compare"_qs, .symbol = u"rectangle.split.2x1"_qs,
         .keywords = u"diff difference versions images side by side"_qs,
         .isEnabled = [](const WindowState& window) { return window.comparisonCandidates().has_value(); },
         .run = [](WindowState& window) { window.compareCandidates(); }},
        {.id = u"rename"_qs, .title = u"Rename"_qs, .symbol = u"pencil"_qs,
         .shortcut = KeyboardShortcut(KeyEquivalent::f2), .isEnabled = somethingSelected,
         .run = [](WindowState& window) { window.beginRename(); }},
        {.id = u"duplicate"_qs, .title = u"Duplicate"_qs, .symbol = u"plus.square.on.square"_qs,
         .shortcut = KeyboardShortcut(U'd', commandKey), .keywords = u"copy"_qs, .isEnabled = somethingSelected,
         .run = [](WindowState& window) { window.duplicateSelection(); }},
        {.id = u"trash"_qs, .title = u"Move to Trash"_qs, .symbol = u"trash"_qs,
         .shortcut = KeyboardShortcut(KeyEquivalent::deleteKey, commandKey), .keywords = u"delete remove"_qs,
         .isEnabled = somethingSelected,
         .run = [](WindowState& window) { window.trashSelection(); }},
        {.id = u"copyToOther"_qs, .title = u"Copy to Other Pane"_qs, .symbol = u"arrow.right.doc.on.clipboard"_qs,
         .shortcut = KeyboardShortcut(KeyEquivalent::f5), .isEnabled = splitAndSelected,
         .run = [](WindowState& window) { window.transferSelectionToOtherPane(TransferMode::copy); }},
        {.id = u"moveToOther"_qs, .title = u"Move to Other Pane"_qs, .symbol = u"arrow.right.square"_qs,
         .shortcut = KeyboardShortcut(KeyEquivalent::f6), .isEnabled = splitAndSelected,
         .run = [](WindowState& window) { window.transferSelectionToOtherPane(TransferMode::move); }},
        {.id = u"addToShelf"_qs, .title = u"Add to Shelf"_qs, .symbol = u"tray.and.arrow.down"_qs,
         .shortcut = KeyboardShortcut(U's', optionCommand), .keywords = u"drop stack gather collect basket"_qs,
         .isEnabled = somethingSelected,
         .run = [](WindowState& window) { Shelf::shared().add(window.selectedURLs()); }},
        {.id = u"copyShelfHere"_qs, .title = u"Copy Shelf Here"_qs, .symbol = u"tray.and.arrow.up"_qs,
         .keywords = u"drop stack paste land"_qs, .isEnabled = shelfLandable, .run = landShelf(TransferMode::copy)},
        {.id = u"moveShelfHere"_qs, .title = u"Move Shelf Here"_qs, .symbol = u"tray.and.arrow.up"_qs,
         .keywords = u"drop stack land"_qs, .isEnabled = shelfLandable, .run = landShelf(TransferMode::move)},
        {.id = u"clearShelf"_qs, .title = u"Clear Shelf"_qs, .symbol = u"tray"_qs, .keywords = u"drop stack empty"_qs,
         .isEnabled = shelfHoldsItems, .run = [](WindowState&) { Shelf::shared().setItems({}); }},
        {.id = u"cut"_qs, .title = u"Cut"_qs, .symbol = u"scissors"_qs, .shortcut = KeyboardShortcut(U'x', commandKey),
         .keywords = u"move"_qs, .isEnabled = somethingSelected,
         .run = [](WindowState& window) { Clipboard::shared().cut(window.selectedURLs()); }},
        {.id = u"copy"_qs, .title = u"Copy"_qs, .symbol = u"doc.on.doc"_qs, .shortcut = KeyboardShortcut(U'c', commandKey),
         .isEnabled = somethingSelected,
         .run = [](WindowState& window) { Clipboard::shared().copy(window.selectedURLs()); }},
        {.id = u"paste"_qs, .title = u"Paste"_qs, .symbol = u"doc.on.clipboard"_qs,
         .shortcut = KeyboardShortcut(U'v', commandKey), .isEnabled = pasteable,
         .run = [](WindowState& window) { window.paste(false); }},
        {.id = u"moveHere"_qs, .title = u"Move Item Here"_qs, .symbol = u"arrow.down.doc"_qs,
         .shortcut = KeyboardShortcut(U'v', optionCommand),
         .isEnabled = [](const WindowState&) { return Clipboard::shared().hasFiles(); },
         .run = [](WindowState& window) { window.paste(true); }},
        {.id = u"openInNewTab"_qs, .title = u"Open in New Tab"_qs, .symbol = u"plus.rectangle.on.folder"_qs,
         .shortcut = KeyboardShortcut(KeyEquivalent::returnKey, commandKey),
         .isEnabled = [](const WindowState& window) { return !window.selectedFolders().isEmpty() && !CommandCatalog::isRenaming(window); },
         .run = [](WindowState& window) { window.openSelectionInNewTabs(); }},
    };
}

QList<AppCommand> selectionAndNavigationCommands()
{
    return {
        {.id = u"selectAll"_qs, .title = u"Select All"_qs, .symbol = u"checkmark.circle"_qs,
         .shortcut = KeyboardShortcut(U'a', commandKey),
         .run = onActivePane(&PaneState::selectAll)},
        {.id = u"selectNone"_qs, .title = u"Select None"_qs, .symbol = u"circle"_qs,
         .shortcut = KeyboardShortcut(U'a', optionCommand), .keywords = u"deselect clear"_qs,
         .isEnabled = somethingSelected,
         .run = [](WindowState& window) { activePaneOf(window).setSelection({}); }},
        {.id = u"invertSelection"_qs, .title = u"Invert Selection"_qs, .symbol = u"circle.lefthalf.filled"_qs,
         .shortcut = KeyboardShortcut(U'i', shiftCommand), .keywords = u"reverse"_qs,
         .run = onActivePane(&PaneState::invertSelection)},
        {.id = u"back"_qs, .title = u"Back"_qs, .symbol = u"chevron.left"_qs,
         .shortcut = KeyboardShortcut(U'[', commandKey),
         .isEnabled = [](const WindowState& window) { return activePaneOf(window).canGoBack(); },
         .run = onActivePane(&PaneState::goBack)},
        {.id = u"forward"_qs, .title = u"Forward"_qs, .symbol = u"chevron.right"_qs,
         .shortcut = KeyboardShortcut(U']', commandKey),
         .isEnabled = [](const WindowState& window) { return !activePaneOf(window).forwardStack().isEmpty(); },
         .run = onActivePane(&PaneState::goForward)},
        {.id = u"up"_qs, .title = u"Enclosing Folder"_qs, .symbol = u"arrow.up"_qs,
         .shortcut = KeyboardShortcut(KeyEquivalent::upArrow, commandKey), .keywords = u"parent up"_qs,
         .isEnabled = [](const WindowState& window) { return activePaneOf(window).url() != QStringLiteral("/"); },
         .run = onActivePane(&PaneState::goUp)},
        {.id = u"open"_qs, .title = u"Open"_qs, .symbol = u"arrow.down.right.square"_qs,
         .shortcut = KeyboardShortcut(KeyEquivalent::downArrow, commandKey),
         .isEnabled = somethingSelected,
         .run = onActivePane(&PaneState::openSelection)},
        // Find in the previewed page (or a text view's own find) first, else the pane's filter.
        {.id = u"filter"_qs, .title = u"Filter This Folder"_qs, .symbol = u"line.3.horizontal.decrease"_qs,
         .shortcut = KeyboardShortcut(U'f', commandKey), .keywords = u"find search narrow"_qs,
         .run = [](WindowState& window) {
             if (!window.previewFind().begin(window.nsWindow.data()))
                 activePaneOf(window).focusFilter();
         }},
        {.id = u"recents"_qs, .title = u"Recents"_qs, .symbol = u"clock.arrow.circlepath"_qs,
         .shortcut = KeyboardShortcut(U'f', shiftCommand), .keywords = u"recent files opened lately"_qs,
         .run = showListing(Listing::Kind::recents())},
        {.id = u"thisMac"_qs, .title = u"This Computer"_qs, .symbol = u"desktopcomputer"_qs,
         .shortcut = KeyboardShortcut(U'c', shiftCommand),
         .keywords = u"computer drives disks storage space usage capacity free volumes pc"_qs,
         .run = showListing(Listing::Kind::thisMac())},
        {.id = u"screenshots"_qs, .title = u"Screenshots"_qs, .symbol = u"camera.viewfinder"_qs,
         .keywords = u"screen capture recording shots images"_qs,
         .run = showListing(Listing::Kind::screenshots())},
        {.id = u"trashFolder"_qs, .title = u"Open Trash"_qs, .symbol = u"trash"_qs,
         .keywords = u"bin deleted put back"_qs,
         .run = showListing(Listing::Kind::trash())},
        {.id = u"connectToServer"_qs, .title = u"Connect to Server…"_qs, .symbol = u"network"_qs,
         .shortcut = KeyboardShortcut(U'k', controlCommand), .keywords = u"smb afp nfs nas network share mount webdav"_qs,
         .run = [](WindowState& window) {
             // Already open: it stays as it is.
             if (!window.isConnecting())
                 window.setIsConnecting(true);
         },
         .overPanels = true},
    };
}

QList<AppCommand> paneAndViewCommands()
{
    return {
        {.id = u"dualPane"_qs, .title = u"Toggle Split"_qs, .symbol = u"rectangle.split.2x1"_qs,
         .shortcut = KeyboardShortcut(U'\\', commandKey), .keywords = u"dual pane split two"_qs,
         .run = [](WindowState& window) { window.activeTab()->toggleSplit(); }},
        {.id = u"splitRight"_qs, .title = u"Split Right"_qs, .symbol = u"rectangle.righthalf.inset.filled"_qs,
         .keywords = u"pane open beside column"_qs,
         .isEnabled = canSplitActivePane(PaneEdge::right), .run = splitActivePane(PaneEdge::right)},
        {.id = u"splitDown"_qs, .title = u"Split Down"_qs, .symbol = u"rectangle.bottomhalf.inset.filled"_qs,
         .keywords = u"pane open below row"_qs,
         .isEnabled = canSplitActivePane(PaneEdge::bottom), .run = splitActivePane(PaneEdge::bottom)},
        {.id = u"closePane"_qs, .title = u"Close Pane"_qs, .symbol = u"xmark.rectangle"_qs,
         .keywords = u"split remove"_qs, .isEnabled = activeTabIsSplit,
         .run = [](WindowState& window) {
             const std::shared_ptr<TabState> tab = window.activeTab();
             tab->close(*tab->activePane());
         }},
        {.id = u"nextPane"_qs, .title = u"Focus Next Pane"_qs, .symbol = u"rectangle.2.swap"_qs,
         .keywords = u"switch pane split"_qs, .isEnabled = activeTabIsSplit,
         .run = [](WindowState& window) { window.activeTab()->activateNext(1); }},
        {.id = u"toggleSidebar"_qs, .title = u"Toggle Sidebar"_qs, .symbol = u"sidebar.left"_qs,
         .shortcut = KeyboardShortcut(U's', controlCommand), .keywords = u"hide show places favorites room"_qs,
         .run = [](WindowState& window) { window.setShowSidebar(!window.showSidebar()); }},
        // The settings sheet, at its first page; switches an open sheet to it.
        {.id = u"customize"_qs, .title = u"Customize…"_qs, .symbol = u"slider.horizontal.3"_qs,
         .shortcut = KeyboardShortcut(U',', commandKey), .keywords = u"settings preferences sidebar groups favorites"_qs,
         .run = [](WindowState& window) { window.setCustomizing(CustomizeTab::sidebar); }, .overPanels = true},
        {.id = u"togglePreview"_qs, .title = u"Toggle Preview"_qs, .symbol = u"sidebar.right"_qs,
         .shortcut = KeyboardShortcut(U'p', optionCommand), .keywords = u"viewer markdown quick look show file"_qs,
         .run = [](WindowState& window) {
             window.setShowPreview(!window.showPreview());
             if (!window.showPreview())
                 window.setPreviewExpanded(false);
         }},
        {.id = u"expandPreview"_qs, .title = u"Expand Preview"_qs, .symbol = u"arrow.up.left.and.arrow.down.right"_qs,
         .shortcut = KeyboardShortcut(KeyEquivalent::returnKey, optionCommand),
         .keywords = u"viewer markdown read full focus"_qs,
         .run = [](WindowState& window) {
             window.setShowPreview(true);
             window.setPreviewExpanded(!window.previewExpanded());
         }},
        {.id = u"toggleTerminal"_qs, .title = u"Toggle Terminal"_qs, .symbol = u"terminal"_qs,
         .shortcut = KeyboardShortcut(U'j', commandKey), .keywords = u"shell console bottom panel"_qs,
         .run = [](WindowState& window) { window.toggleTerminal(); }},
        {.id = u"newTerminal"_qs, .title = u"New Terminal"_qs, .symbol = u"plus.rectangle"_qs,
         .shortcut = KeyboardShortcut(U'j', shiftCommand), .keywords = u"shell console tab another"_qs,
         .run = [](WindowState& window) { window.newTerminal(); }},
        {.id = u"nextTab"_qs, .title = u"Show Next Tab"_qs, .symbol = u"arrow.right"_qs,
         .shortcut = KeyboardShortcut(KeyEquivalent::tab, EventModifier::control), .isEnabled = hasTwoTabs,
         .run = [](WindowState& window) { window.selectTab(1); }},
        {.id = u"previousTab"_qs, .title = u"Show Previous Tab"_qs, .symbol = u"arrow.left"_qs,
         .shortcut = KeyboardShortcut(KeyEquivalent::tab, EventModifier::control | EventModifier::shift),
         .isEnabled = hasTwoTabs,
         .run = [](WindowState& window) { window.selectTab(-1); }},
        {.id = u"hiddenFiles"_qs, .title = u"Toggle Hidden Files"_qs, .symbol = u"eye"_qs,
         .shortcut = KeyboardShortcut(U'.', shiftCommand), .keywords = u"dotfiles show"_qs,
         .run = [](WindowState& window) {
             PaneState& pane = activePaneOf(window);
             pane.setShowHidden(!pane.showHidden());
         }},
        {.id = u"hideIgnored"_qs, .title = u"Hide Git-Ignored Files"_qs, .symbol = u"eye.slash"_qs,
         .keywords = u"gitignore node_modules build ignored show dim"_qs,
         .run = [](WindowState&) {
             Git& git = Git::shared();
             git.setHidesIgnored(!git.hidesIgnored());
             for (const TabState::Pane& pane : Windows::allPanes())
                 pane->applyFilter();
         }},
        {.id = u"groupByDate"_qs, .title = u"Group by Date"_qs, .symbol = u"calendar"_qs,
         .shortcut = KeyboardShortcut(U'g', controlCommand), .keywords = u"recent today sections"_qs,
         .run = [](WindowState& window) {
             PaneState& pane = activePaneOf(window);
             pane.setGroupByDate(!pane.groupByDate());
         }},
        {.id = u"folderSizes"_qs, .title = u"Calculate Folder Sizes"_qs, .symbol = u"internaldrive"_qs,
         .keywords = u"size folders disk usage"_qs,
         .run = [](WindowState&) {
             FolderSizes& sizes = FolderSizes::shared();
             sizes.setEnabled(!sizes.isEnabled());
         }},
        {.id = u"reload"_qs, .title = u"Reload"_qs, .symbol = u"arrow.clockwise"_qs,
         .shortcut = KeyboardShortcut(U'r', commandKey), .keywords = u"refresh"_qs,
         .run = [](WindowState& window) {
             PaneState& pane = activePaneOf(window);
             pane.load(pane.selection(), false);
         }},
        {.id = u"biggerIcons"_qs, .title = u"Bigger Icons"_qs, .symbol = u"plus.magnifyingglass"_qs,
         .shortcut = KeyboardShortcut(U'=', commandKey), .keywords = u"zoom grid thumbnails larger"_qs,
         .isEnabled = paneShowsGrid,
         .run = [](WindowState& window) {
             PaneState& pane = activePaneOf(window);
             pane.setIconSize(std::min(pane.iconSize() + CommandCatalog::iconSizeStep, CommandCatalog::largestIconSize));
         }},
        {.id = u"smallerIcons"_qs, .title = u"Smaller Icons"_qs, .symbol = u"minus.magnifyingglass"_qs,
         .shortcut = KeyboardShortcut(U'-', commandKey), .keywords = u"zoom grid thumbnails"_qs,
         .isEnabled = paneShowsGrid,
         .run = [](WindowState& window) {
             PaneState& pane = activePaneOf(window);
             pane.setIconSize(std::max(pane.iconSize() - CommandCatalog::iconSizeStep, CommandCatalog::smallestIconSize));
         }},
    };
}

QList<AppCommand> viewModeCommands()
{
    QList<AppCommand> commands;
    int position = 0;
    for (const ViewMode mode : ViewModes::allCases()) {
        const QString name = ViewModes::rawValue(mode);
        ++position;
        commands.append({.id = u"view."_qs + name, .title = u"View as "_qs + capitalized(name),
                         .symbol = viewModeSymbol(mode),
                         .shortcut = KeyboardShortcut(char32_t(U'0' + position), commandKey),
                         .keywords = u"layout icons thumbnails miller"_qs,
                         .run = [mode](WindowState& window) { activePaneOf(window).chooseViewMode(mode); }});
    }
    return commands;
}

QList<AppCommand> sortCommands()
{
    QList<AppCommand> commands;
    for (const SortKey key : SortKeys::allCases()) {
        const QString name = SortKeys::rawValue(key);
        commands.append({.id = u"sort."_qs + name, .title = u"Sort by "_qs + capitalized(name),
                         .symbol = u"arrow.up.arrow.down"_qs,
                         .run = [key](WindowState& window) { activePaneOf(window).setSortKey(key); }});
    }
    return commands;
}

QList<AppCommand> imageCommands()
{
    const auto imagesSelected = [](const WindowState& window) {
        return window.selectionIsImages() && !CommandCatalog::isRenaming(window);
    };
    QList<AppCommand> commands{
        {.id = u"copyImage"_qs, .title = u"Copy Image"_qs, .symbol = u"photo.on.rectangle"_qs,
         .shortcut = KeyboardShortcut(U'c', controlCommand), .keywords = u"picture clipboard figma paste pixels"_qs,
         .isEnabled = imagesSelected, .run = [](WindowState& window) { window.copyImagesToPasteboard(); }},
        {.id = u"removeBackground"_qs, .title = u"Remove Background"_qs, .symbol = u"person.crop.rectangle"_qs,
         .keywords = u"cut out subject transparent png isolate lift image picture photo"_qs, .isEnabled = imagesSelected,
         .run = [](WindowState& window) { window.removeBackgroundFromSelection(); }},
        {.id = u"removeLocation"_qs, .title = u"Remove Location from Photos"_qs, .symbol = u"location.slash"_qs,
         .keywords = u"gps privacy exif strip share geotag where taken metadata"_qs, .isEnabled = imagesSelected,
         .run = [](WindowState& window) { window.removeMetadataFromSelection(false); }},
        {.id = u"removeMetadata"_qs, .title = u"Remove All Metadata from Photos"_qs, .symbol = u"eye.slash"_qs,
         .keywords = u"exif strip privacy camera gps xmp iptc clean share"_qs, .isEnabled = imagesSelected,
         .run = [](WindowState& window) { window.removeMetadataFromSelection(true); }},
        {.id = u"exportPDF"_qs, .title = u"Export Note as PDF"_qs, .symbol = u"doc.richtext"_qs,
         .keywords = u"markdown print save pdf share document"_qs,
         .isEnabled = [](const WindowState& window) { return window.canExportNote(); },
         .run = [](WindowState& window) { window.exportNote(NoteExport::Format::pdf); }},
        {.id = u"exportHTML"_qs, .title = u"Export Note as HTML"_qs, .symbol = u"globe"_qs,
         .keywords = u"markdown web page html save publish"_qs,
         .isEnabled = [](const WindowState& window) { return window.canExportNote(); },
         .run = [](WindowState& window) { window.exportNote(NoteExport::Format::html); }},
        {.id = u"imageSets"_qs, .title = u"Make Image Sets (@1x @2x @3x)"_qs, .symbol = u"square.stack.3d.up"_qs,
         .keywords = u"retina 1x 2x 3x scale export assets ios app icon svg pdf png xcode web"_qs,
         .isEnabled = [](const WindowState& window) { return window.selectionCanMakeImageSets(); },
         .run = [](WindowState& window) { window.makeImageSetsFromSelection(); }},
        {.id = u"copyText"_qs, .title = u"Copy Text from Image"_qs, .symbol = u"text.viewfinder"_qs,
         .keywords = u"ocr recognize read scan screenshot words picture pdf"_qs,
         .isEnabled = [](const WindowState& window) { return window.selectionHasText(); },
         .run = [](WindowState& window) { window.copyTextFromSelection(); }},
        {.id = u"combinePDF"_qs, .title = u"Combine into PDF"_qs, .symbol = u"doc.on.doc"_qs,
         .keywords = u"merge join pdfs pages images to pdf scan"_qs,
         .isEnabled = [](const WindowState& window) { return window.selectionCanBeCombined(); },
         .run = [](WindowState& window) { window.combineSelectionIntoPDF(); }},
    };
    for (const ImageConverter::Format format : ImageConverter::Format::available()) {
        commands.append({.id = u"convert."_qs + format.rawValue(), .title = u"Convert to "_qs + format.title(),
                         .symbol = u"arrow.triangle.2.circlepath"_qs, .keywords = u"image picture export format save as"_qs,
                         .isEnabled = imagesSelected,
                         .run = [format](WindowState& window) { window.convertSelectedImages(format, std::nullopt); }});
    }
    for (const ImageConverter::Resize& resize : ImageConverter::Resize::choices()) {
        commands.append({.id = u"resize."_qs + resize.title(), .title = u"Resize Image: "_qs + resize.title(),
                         .symbol = u"arrow.down.right.and.arrow.up.left"_qs,
                         .keywords = u"image picture scale smaller 1x 2x retina"_qs, .isEnabled = imagesSelected,
                         .run = [resize](WindowState& window) { window.convertSelectedImages(std::nullopt, resize); }});
    }
    return commands;
}

} // namespace CommandTable
