// The catalog's rows: id, title, symbol, shortcut, keywords, enabled test and action.
#include "model/commands/CommandTable.h"

#include "model/commands/CommandCatalog.h"
#include "model/pane/PaneState.h"
#include "model/window/PreviewFind.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "records/Listing.h"
#include "records/PaneEdge.h"
#include "records/SortKey.h"
#include "records/ViewMode.h"
#include "services/folders/FolderSizes.h"
#include "services/git/Git.h"
#include "services/help/Guide.h"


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
        // One more browser window, through the hook every shown window installs
        // (there is one whenever a menu can be used).
        {.id = u"newWindow"_qs, .title = u"New Window"_qs, .symbol = u"macwindow.badge.plus"_qs,
         .shortcut = KeyboardShortcut(U'n', commandKey),
         .run = [](WindowState&) {
             if (const std::function<void()>& open = Windows::openNew())
                 open();
         },
         .overPanels = true},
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

QList<AppCommand> learnCommands()
{
    QList<AppCommand> commands;
    for (const GuideArticle& article : Guide::articles()) {
        const QString id = article.id;
        commands.append({.id = QStringLiteral("learn.") + id, .title = QStringLiteral("Learn: ") + article.title,
                         .symbol = QStringLiteral("graduationcap"),
                         .keywords = QStringLiteral("help how to ") + article.keywords + u' ' + article.summary,
                         .run = [id](WindowState& window) {
                             window.setLearnArticle(id);
                             window.setCustomizing(CustomizeTab::learn);
                         },
                         .overPanels = true});
    }
    return commands;
}

} // namespace CommandTable
