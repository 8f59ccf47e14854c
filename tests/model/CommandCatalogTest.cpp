#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "model/commands/CommandCatalog.h"
#include "model/commands/CommandObservation.h"
#include "model/commands/CommandTable.h"
#include "platform/UserDefaults.h"
#include "services/fileops/Shelf.h"
#include "support/Symbols.h"

#include "GitTestRepo.h"
#include "QtPrinters.h"
#include "PaneTestSupport.h"
#include "TreeBuilder.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

struct CatalogRow {
    const char* id;
    const char* title;
    const char* symbol;
    const char* shortcut;   // as shown on Linux; "" for none
    const char* keywords;
};

// Every command the catalog holds, in the order of `CommandCatalog::all()`.
const CatalogRow catalogRows[] = {
    {"newTab", "New Tab", "plus.square.on.square", "Ctrl+T", ""},
    {"newFolder", "New Folder", "folder.badge.plus", "Ctrl+Shift+N", "create mkdir"},
    {"newFile", "New File", "doc.badge.plus", "Ctrl+Alt+N", "create touch"},
    {"newNote", "New Note", "square.and.pencil", "Ctrl+Alt+Shift+N", "markdown create write obsidian"},
    {"reopenTab", "Reopen Closed Tab", "arrow.uturn.backward", "Ctrl+Shift+T", ""},
    {"closeTab", "Close Tab", "xmark", "Ctrl+W", ""},
    {"getInfo", "Get Info", "info.circle", "Ctrl+I", "properties size details permissions"},
    {"rename", "Rename", "pencil", "F2", ""},
    {"duplicate", "Duplicate", "plus.square.on.square", "Ctrl+D", "copy"},
    {"trash", "Move to Trash", "trash", "Ctrl+Backspace", "delete remove"},
    {"moveTo", "Move to…", "folder.badge.gearshape", "Ctrl+Shift+M", "send relocate destination"},
    {"copyTo", "Copy to…", "doc.on.doc", "", "send duplicate destination"},
    {"addToShelf", "Add to Shelf", "tray.and.arrow.down", "Ctrl+Alt+S", "drop stack gather collect basket"},
    {"copyShelfHere", "Copy Shelf Here", "tray.and.arrow.up", "", "drop stack paste land"},
    {"moveShelfHere", "Move Shelf Here", "tray.and.arrow.up", "", "drop stack land"},
    {"clearShelf", "Clear Shelf", "tray", "", "drop stack empty"},
    {"copyToOther", "Copy to Other Pane", "arrow.right.doc.on.clipboard", "F5", ""},
    {"moveToOther", "Move to Other Pane", "arrow.right.square", "F6", ""},
    {"cut", "Cut", "scissors", "Ctrl+X", "move"},
    {"copy", "Copy", "doc.on.doc", "Ctrl+C", ""},
    {"paste", "Paste", "doc.on.clipboard", "Ctrl+V", ""},
    {"moveHere", "Move Item Here", "arrow.down.doc", "Ctrl+Alt+V", ""},
    {"selectAll", "Select All", "checkmark.circle", "Ctrl+A", ""},
    {"selectNone", "Select None", "circle", "Ctrl+Alt+A", "deselect clear"},
    {"invertSelection", "Invert Selection", "circle.lefthalf.filled", "Ctrl+Shift+I", "reverse"},
    {"back", "Back", "chevron.left", "Ctrl+[", ""},
    {"forward", "Forward", "chevron.right", "Ctrl+]", ""},
    {"up", "Enclosing Folder", "arrow.up", "Ctrl+Up", "parent up"},
    {"open", "Open", "arrow.down.right.square", "Ctrl+Down", ""},
    {"openInNewTab", "Open in New Tab", "plus.rectangle.on.folder", "Ctrl+Return", ""},
    {"goToPath", "Go to Path…", "arrow.turn.down.right", "Ctrl+L", "location folder"},
    {"projects", "Projects…", "chevron.left.forwardslash.chevron.right", "Ctrl+Shift+P",
     "git repositories repos code switch open"},
    {"thisMac", "This Mac", "desktopcomputer", "Ctrl+Shift+C",
     "computer drives disks storage space usage capacity free volumes pc"},
    {"recents", "Recents", "clock.arrow.circlepath", "Ctrl+Shift+F", "recent files opened lately"},
    {"screenshots", "Screenshots", "camera.viewfinder", "", "screen capture recording shots images"},
    {"trashFolder", "Open Trash", "trash", "", "bin deleted put back"},
    {"view.grid", "View as Grid", "square.grid.2x2", "Ctrl+1", "layout icons thumbnails miller"},
    {"view.list", "View as List", "list.bullet", "Ctrl+2", "layout icons thumbnails miller"},
    {"view.columns", "View as Columns", "rectangle.split.3x1", "Ctrl+3", "layout icons thumbnails miller"},
    {"view.table", "View as Table", "tablecells", "Ctrl+4", "layout icons thumbnails miller"},
    {"biggerIcons", "Bigger Icons", "plus.magnifyingglass", "Ctrl+=", "zoom grid thumbnails larger"},
    {"smallerIcons", "Smaller Icons", "minus.magnifyingglass", "Ctrl+-", "zoom grid thumbnails"},
    {"palette", "Command Palette", "command", "Ctrl+K", "search jump"},
    {"filter", "Filter This Folder", "line.3.horizontal.decrease", "Ctrl+F", "find search narrow"},
    {"dualPane", "Toggle Split", "rectangle.split.2x1", "Ctrl+\\", "dual pane split two"},
    {"splitRight", "Split Right", "rectangle.righthalf.inset.filled", "", "pane open beside column"},
    {"splitDown", "Split Down", "rectangle.bottomhalf.inset.filled", "", "pane open below row"},
    {"closePane", "Close Pane", "xmark.rectangle", "", "split remove"},
    {"nextPane", "Focus Next Pane", "rectangle.2.swap", "", "switch pane split"},
    {"toggleSidebar", "Toggle Sidebar", "sidebar.left", "Meta+Ctrl+S", "hide show places favorites room"},
    {"togglePreview", "Toggle Preview", "sidebar.right", "Ctrl+Alt+P", "viewer markdown quick look show file"},
    {"expandPreview", "Expand Preview", "arrow.up.left.and.arrow.down.right", "Ctrl+Alt+Return",
     "viewer markdown read full focus"},
    {"toggleTerminal", "Toggle Terminal", "terminal", "Ctrl+J", "shell console bottom panel"},
    {"newTerminal", "New Terminal", "plus.rectangle", "Ctrl+Shift+J", "shell console tab another"},
    {"nextTab", "Show Next Tab", "arrow.right", "Ctrl+Tab", ""},
    {"previousTab", "Show Previous Tab", "arrow.left", "Ctrl+Shift+Tab", ""},
    {"hiddenFiles", "Toggle Hidden Files", "eye", "Ctrl+Shift+.", "dotfiles show"},
    {"hideIgnored", "Hide Git-Ignored Files", "eye.slash", "", "gitignore node_modules build ignored show dim"},
    {"groupByDate", "Group by Date", "calendar", "Meta+Ctrl+G", "recent today sections"},
    {"folderSizes", "Calculate Folder Sizes", "internaldrive", "", "size folders disk usage"},
    {"reload", "Reload", "arrow.clockwise", "Ctrl+R", "refresh"},
    {"sort.name", "Sort by Name", "arrow.up.arrow.down", "", ""},
    {"sort.modified", "Sort by Modified", "arrow.up.arrow.down", "", ""},
    {"sort.size", "Sort by Size", "arrow.up.arrow.down", "", ""},
    {"sort.kind", "Sort by Kind", "arrow.up.arrow.down", "", ""},
};

QStringList idsOf(const QList<AppCommand>& commands)
{
    QStringList ids;
    for (const AppCommand& command : commands)
        ids.append(command.id);
    return ids;
}

const AppCommand& named(const char* id)
{
    const AppCommand* command = CommandCatalog::command(QString::fromLatin1(id));
    if (!command)
        throw std::runtime_error(std::string("no command ") + id);
    return *command;
}

bool enabled(const char* id, const WindowState& window)
{
    return named(id).isAvailable(window);
}

void run(const char* id, WindowState& window)
{
    named(id).run(window);
}

class CommandCatalogTest : public ::testing::Test {
protected:
    void SetUp() override { UserDefaults::shared().removeAll(); }

    PaneState& pane() { return *window->activeTab()->activePane(); }
    void select(const QString& name) { pane().setSelection({tree.path(name)}); }

    TempTree tree{QStringLiteral("F/\nF/a.txt\nF/b.txt\nF/Sub/\nG/")};
    std::unique_ptr<WindowState> window = std::make_unique<WindowState>(tree.path(QStringLiteral("F")));
};

} // namespace

TEST(CommandCatalogTable, HoldsEveryCommandWithItsTitleSymbolShortcutAndKeywords)
{
    const QList<AppCommand> all = CommandCatalog::all();
    ASSERT_EQ(all.size(), qsizetype(std::size(catalogRows)));
    for (qsizetype index = 0; index < all.size(); ++index) {
        const CatalogRow& row = catalogRows[index];
        const AppCommand& command = all[index];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(command.id, QString::fromUtf8(row.id));
        EXPECT_EQ(command.title, QString::fromUtf8(row.title));
        EXPECT_EQ(command.symbol, QString::fromUtf8(row.symbol));
        // The palette and the menus draw it: a name without an image shows nothing.
        EXPECT_FALSE(Symbols::resourcePath(command.symbol).isEmpty()) << row.symbol;
        EXPECT_EQ(command.shortcut ? command.shortcut->displayString() : QString(), QString::fromUtf8(row.shortcut));
        EXPECT_EQ(command.keywords, QString::fromUtf8(row.keywords));
        EXPECT_TRUE(command.run);
        EXPECT_EQ(CommandCatalog::command(command.id), &*CommandCatalog::command(command.id));
    }
    // Every row of every table reaches the catalog once, under an id of its own.
    qsizetype rows = 0;
    for (const QList<AppCommand>& table : CommandTable::tables())
        rows += table.size();
    EXPECT_EQ(rows, all.size());
    QStringList ids = idsOf(all);
    ids.removeDuplicates();
    EXPECT_EQ(ids.size(), all.size());
}

TEST(CommandCatalogTable, GroupsKeepTheirMenuOrder)
{
    EXPECT_EQ(idsOf(CommandCatalog::goItems()),
              QStringList({"back", "forward", "up", "open", "openInNewTab", "goToPath", "projects", "thisMac", "recents", "screenshots",
                           "trashFolder"}));
    EXPECT_EQ(idsOf(CommandCatalog::viewItems()),
              QStringList({"palette", "filter", "dualPane", "splitRight", "splitDown", "closePane", "nextPane", "toggleSidebar",
                           "togglePreview", "expandPreview", "toggleTerminal", "newTerminal", "nextTab",
                           "previousTab", "hiddenFiles", "hideIgnored", "groupByDate", "folderSizes", "reload"}));
    EXPECT_EQ(idsOf(CommandCatalog::viewModeCommands()),
              QStringList({"view.grid", "view.list", "view.columns", "view.table"}));
    EXPECT_EQ(idsOf(CommandCatalog::sortCommands()),
              QStringList({"sort.name", "sort.modified", "sort.size", "sort.kind"}));
    EXPECT_EQ(CommandCatalog::command(u"noSuchCommand"), nullptr);
}

TEST(KeyboardShortcutTest, DisplayStringUsesTheLinuxKeys)
{
    const EventModifiers command = EventModifier::command;
    const EventModifiers shift = EventModifier::shift;
    const EventModifiers option = EventModifier::option;
    const EventModifiers control = EventModifier::control;
    const struct {
        KeyboardShortcut shortcut;
        const char* text;
    } cases[] = {
        {{U'n', command | shift}, "Ctrl+Shift+N"},
        {{U'd', command | option | shift}, "Ctrl+Alt+Shift+D"},
        {{KeyEquivalent::tab, control}, "Ctrl+Tab"},
        {{KeyEquivalent::tab, control | shift}, "Ctrl+Shift+Tab"},
        {{KeyEquivalent::f2}, "F2"},
        {{KeyEquivalent::f5}, "F5"},
        {{KeyEquivalent::f6}, "F6"},
        {{KeyEquivalent::upArrow, command}, "Ctrl+Up"},
        {{KeyEquivalent::downArrow, command}, "Ctrl+Down"},
        {{KeyEquivalent::deleteKey, command}, "Ctrl+Backspace"},
        {{KeyEquivalent::returnKey, command | option}, "Ctrl+Alt+Return"},
        {{U'[', command}, "Ctrl+["},
        {{U',', command}, "Ctrl+,"},
        {{U't', command}, "Ctrl+T"},
        {{U'/', command | shift}, "Ctrl+Shift+/"},
        {{U's', control | command}, "Meta+Ctrl+S"},
        {{U'k', control}, "Meta+K"},
    };
    for (const auto& [shortcut, text] : cases)
        EXPECT_EQ(shortcut.displayString(), QString::fromUtf8(text)) << text;
    // The function keys keep the code points the platform reserves for them.
    EXPECT_EQ(KeyEquivalent::f2.character, char32_t(0xF705));
    EXPECT_EQ(KeyEquivalent::f5.character, char32_t(0xF708));
    EXPECT_EQ(KeyEquivalent::f6.character, char32_t(0xF709));
}

TEST_F(CommandCatalogTest, IsRenamingDuringAnInlineRenameOrTypingOutsideThePalette)
{
    EXPECT_FALSE(CommandCatalog::isRenaming(*window));

    pane().setRenaming(tree.path(QStringLiteral("F/a.txt")));
    window->focusedTarget = FocusTarget::palette();
    EXPECT_TRUE(CommandCatalog::isRenaming(*window));
    pane().setRenaming(std::nullopt);

    window->setIsTyping(true);
    EXPECT_FALSE(CommandCatalog::isRenaming(*window)) << "typing in the palette's field";
    window->focusedTarget = FocusTarget::pane(pane().id());
    EXPECT_TRUE(CommandCatalog::isRenaming(*window)) << "typing in a pane's field";
    window->focusedTarget = std::nullopt;
    EXPECT_TRUE(CommandCatalog::isRenaming(*window)) << "no focus target is not the palette";
}

TEST_F(CommandCatalogTest, SharedTestsReadTheActivePane)
{
    ASSERT_TRUE(loaded(pane()));
    using namespace CommandCatalog::Tests;
    EXPECT_TRUE(inFolder(*window));
    pane().show(Listing{Listing::Kind::thisMac()});
    EXPECT_FALSE(inFolder(*window));
    pane().goBack();
    EXPECT_TRUE(inFolder(*window));

    int flagReads = 0;
    const auto flag = [&flagReads](const WindowState&) {
        ++flagReads;
        return true;
    };
    EXPECT_FALSE(somethingSelected(*window));
    EXPECT_FALSE(somethingSelectedAnd(*window, flag));
    EXPECT_EQ(flagReads, 0);
    select(QStringLiteral("F/a.txt"));
    EXPECT_TRUE(somethingSelected(*window));
    EXPECT_TRUE(somethingSelectedAnd(*window, flag));
    EXPECT_EQ(flagReads, 1);
    pane().setRenaming(tree.path(QStringLiteral("F/a.txt")));
    EXPECT_FALSE(somethingSelected(*window));
    EXPECT_FALSE(noTextEdited(*window));
}

TEST_F(CommandCatalogTest, InAGitRepositoryHoldsInSubfoldersAndUnderAListing)
{
    if (!Git::executable())
        GTEST_SKIP() << "git is not installed";
    GitTestRepo repo;
    QDir().mkpath(repo.path(QStringLiteral("src/deep")));
    WindowState inRepo(repo.path(QStringLiteral("src/deep")));
    EXPECT_TRUE(CommandCatalog::Tests::inGitRepository(inRepo));
    inRepo.activeTab()->activePane()->show(Listing{Listing::Kind::recents()});
    EXPECT_TRUE(CommandCatalog::Tests::inGitRepository(inRepo));
    EXPECT_FALSE(CommandCatalog::Tests::inGitRepository(*window));
}

TEST_F(CommandCatalogTest, TabCommandsFollowTheClosedTabList)
{
    EXPECT_FALSE(enabled("reopenTab", *window));
    run("newTab", *window);
    ASSERT_EQ(window->tabs().size(), 2);
    pane().navigate(tree.path(QStringLiteral("G")));
    run("closeTab", *window);
    EXPECT_EQ(window->tabs().size(), 1);
    EXPECT_TRUE(enabled("reopenTab", *window));
    run("reopenTab", *window);
    EXPECT_EQ(pane().url(), tree.path(QStringLiteral("G")));
    EXPECT_FALSE(enabled("reopenTab", *window));
}

TEST_F(CommandCatalogTest, HistoryAndSelectionCommands)
{
    ASSERT_TRUE(loaded(pane()));
    EXPECT_FALSE(enabled("back", *window));
    EXPECT_FALSE(enabled("forward", *window));
    EXPECT_TRUE(enabled("up", *window));
    EXPECT_TRUE(enabled("selectAll", *window));
    EXPECT_TRUE(enabled("invertSelection", *window));
    EXPECT_FALSE(enabled("selectNone", *window));
    EXPECT_FALSE(enabled("open", *window));

    // A listing with an empty history: Back closes it.
    run("recents", *window);
    ASSERT_TRUE(pane().listing());
    EXPECT_TRUE(enabled("back", *window));
    run("back", *window);
    EXPECT_FALSE(pane().listing());

    run("selectAll", *window);
    EXPECT_EQ(pane().selection().size(), 3);
    EXPECT_TRUE(enabled("selectNone", *window));
    pane().setRenaming(tree.path(QStringLiteral("F/a.txt")));
    EXPECT_FALSE(enabled("selectNone", *window)) << "text is being edited";
    EXPECT_TRUE(enabled("selectAll", *window));
    pane().setRenaming(std::nullopt);
    run("selectNone", *window);
    EXPECT_TRUE(pane().selection().isEmpty());

    WindowState atRoot(QStringLiteral("/"));
    EXPECT_FALSE(enabled("up", atRoot));
}

// The commands on the selected items act on the window's selection; Get
// Info falls back to the pane's folder; transfers to the other pane need a split.
TEST_F(CommandCatalogTest, FileCommandsActOnTheSelection)
{
    ASSERT_TRUE(loaded(pane()));
    EXPECT_TRUE(enabled("getInfo", *window));
    run("getInfo", *window);
    EXPECT_EQ(window->infoFor(), std::optional<WindowState::URLs>(WindowState::URLs{tree.path(QStringLiteral("F"))}));
    window->setInfoFor(std::nullopt);

    for (const char* id : {"rename", "duplicate", "trash", "cut", "copy", "copyToOther", "openInNewTab"})
        EXPECT_FALSE(enabled(id, *window)) << id;
    select(QStringLiteral("F/a.txt"));
    run("getInfo", *window);
    EXPECT_EQ(window->infoFor(), std::optional<WindowState::URLs>(WindowState::URLs{tree.path(QStringLiteral("F/a.txt"))}));
    window->setInfoFor(std::nullopt);
    for (const char* id : {"rename", "duplicate", "trash", "cut", "copy"})
        EXPECT_TRUE(enabled(id, *window)) << id;
    EXPECT_FALSE(enabled("copyToOther", *window)) << "one pane";
    EXPECT_FALSE(enabled("openInNewTab", *window)) << "no folder selected";
    select(QStringLiteral("F/Sub"));
    EXPECT_TRUE(enabled("openInNewTab", *window));

    // Copy puts the selection on the file clipboard, which enables Paste in a folder only.
    select(QStringLiteral("F/a.txt"));
    run("copy", *window);
    EXPECT_TRUE(enabled("paste", *window));
    EXPECT_TRUE(enabled("moveHere", *window));
    pane().show(Listing{Listing::Kind::thisMac()});
    EXPECT_FALSE(enabled("paste", *window));
    EXPECT_TRUE(enabled("moveHere", *window));

    // While a name is being edited Get Info waits.
    pane().setRenaming(tree.path(QStringLiteral("F/a.txt")));
    EXPECT_FALSE(enabled("getInfo", *window));
}

// The Shelf gathers the selection; landing it selects the landed items in
// the pane that was active when the command ran.
TEST_F(CommandCatalogTest, ShelfCommandsGatherAndLandInThePaneThatRanThem)
{
    Shelf& shelf = Shelf::shared();
    shelf.setItems({});
    ASSERT_TRUE(loaded(pane()));
    for (const char* id : {"addToShelf", "copyShelfHere", "moveShelfHere", "clearShelf"})
        EXPECT_FALSE(enabled(id, *window)) << id;

    select(QStringLiteral("F/a.txt"));
    run("addToShelf", *window);
    EXPECT_EQ(shelf.items(), QList<QString>{tree.path(QStringLiteral("F/a.txt"))});
    for (const char* id : {"copyShelfHere", "moveShelfHere", "clearShelf"})
        EXPECT_TRUE(enabled(id, *window)) << id;

    // Over a listing only Clear Shelf stays.
    pane().show(Listing{Listing::Kind::recents()});
    EXPECT_FALSE(enabled("copyShelfHere", *window));
    EXPECT_FALSE(enabled("moveShelfHere", *window));
    EXPECT_TRUE(enabled("clearShelf", *window));
    run("clearShelf", *window);
    EXPECT_TRUE(shelf.items().isEmpty());

    // Move Shelf Here into G, with another pane made active before the move ends.
    shelf.add({tree.path(QStringLiteral("F/a.txt")), tree.path(QStringLiteral("F/b.txt"))});
    pane().navigate(tree.path(QStringLiteral("G")));
    ASSERT_TRUE(loaded(pane()));
    const std::shared_ptr<PaneState> landing = window->activeTab()->activePane();
    run("moveShelfHere", *window);
    run("splitRight", *window);
    ASSERT_NE(window->activeTab()->activePane(), landing);
    const QSet<QString> landed{tree.path(QStringLiteral("G/a.txt")), tree.path(QStringLiteral("G/b.txt"))};
    ASSERT_TRUE(waitUntil([&] { return landing->selection() == landed; }, 15000));
    EXPECT_FALSE(QFileInfo::exists(tree.path(QStringLiteral("F/a.txt"))));
    EXPECT_TRUE(shelf.items().isEmpty());
    EXPECT_TRUE(window->activeTab()->activePane()->selection().isEmpty());
}

TEST_F(CommandCatalogTest, PaneGridAndTabCommands)
{
    for (const char* id : {"closePane", "nextPane", "nextTab", "previousTab"})
        EXPECT_FALSE(enabled(id, *window)) << id;
    EXPECT_TRUE(enabled("splitRight", *window));

    run("splitRight", *window);
    const std::shared_ptr<TabState> tab = window->activeTab();
    ASSERT_EQ(tab->columns().size(), 2);
    EXPECT_EQ(tab->activePane(), tab->columns()[1].first());
    EXPECT_FALSE(enabled("splitRight", *window)) << "two columns already";
    EXPECT_TRUE(enabled("splitDown", *window));
    EXPECT_TRUE(enabled("closePane", *window));
    run("nextPane", *window);
    EXPECT_EQ(tab->activePane(), tab->columns()[0].first());
    run("dualPane", *window);
    EXPECT_EQ(tab->panes().size(), 1);

    window->newTab();
    window->newTab();
    const QList<WindowState::Tab> tabs = window->tabs();
    ASSERT_EQ(tabs.size(), 3);
    EXPECT_EQ(window->selectedTabID(), tabs[2]->id());
    run("nextTab", *window);
    EXPECT_EQ(window->selectedTabID(), tabs[0]->id());
    run("previousTab", *window);
    EXPECT_EQ(window->selectedTabID(), tabs[2]->id());
}

TEST_F(CommandCatalogTest, IconSizesStepWithinTheirBoundsOnlyInTheGrid)
{
    pane().chooseViewMode(ViewMode::list);
    EXPECT_FALSE(enabled("biggerIcons", *window));
    EXPECT_FALSE(enabled("smallerIcons", *window));
    run("view.grid", *window);
    EXPECT_EQ(pane().viewMode(), ViewMode::grid);
    EXPECT_TRUE(enabled("biggerIcons", *window));

    const struct {
        const char* id;
        double from;
        double to;
    } steps[] = {{"biggerIcons", 72, 88}, {"biggerIcons", 216, 224}, {"biggerIcons", 224, 224},
                 {"smallerIcons", 72, 56}, {"smallerIcons", 48, 40}, {"smallerIcons", 40, 40}};
    for (const auto& step : steps) {
        pane().setIconSize(step.from);
        UserDefaults::shared().remove(QStringLiteral("gridIconSize"));
        run(step.id, *window);
        EXPECT_EQ(pane().iconSize(), step.to) << step.id << " from " << step.from;
        EXPECT_EQ(UserDefaults::shared().number(QStringLiteral("gridIconSize")).value_or(-1), step.to) << "stored at every press";
    }
}

TEST_F(CommandCatalogTest, SortAndPreviewCommands)
{
    pane().sort(SortKey::name, false);
    pane().setGroupByDate(true);
    run("sort.name", *window);
    EXPECT_EQ(pane().sortKey(), SortKey::name);
    EXPECT_FALSE(pane().sortAscending());
    EXPECT_FALSE(pane().groupByDate());

    // (shown, expanded) before → after togglePreview, after expandPreview.
    const struct {
        bool shown, expanded;
        bool toggledShown, toggledExpanded;
        bool expandedShown, expandedExpanded;
    } states[] = {{false, false, true, false, true, true},
                  {true, false, false, false, true, true},
                  {true, true, false, false, true, false}};
    for (const auto& state : states) {
        for (const bool expand : {false, true}) {
            window->setShowPreview(state.shown);
            window->setPreviewExpanded(state.expanded);
            run(expand ? "expandPreview" : "togglePreview", *window);
            EXPECT_EQ(window->showPreview(), expand ? state.expandedShown : state.toggledShown);
            EXPECT_EQ(window->previewExpanded(), expand ? state.expandedExpanded : state.toggledExpanded);
        }
    }
}

TEST_F(CommandCatalogTest, HiddenFilesBelongToTheActivePaneAlone)
{
    run("splitRight", *window);
    const std::shared_ptr<TabState> tab = window->activeTab();
    run("hiddenFiles", *window);
    EXPECT_TRUE(tab->columns()[1].first()->showHidden());
    EXPECT_FALSE(tab->columns()[0].first()->showHidden());
    EXPECT_FALSE(UserDefaults::shared().contains(QStringLiteral("showHidden")));
}

TEST_F(CommandCatalogTest, ObservationFollowsTheActiveTabAndPane)
{
    CommandObservation observation(*window);
    QSignalSpy changes(&observation, &CommandObservation::changed);

    select(QStringLiteral("F/a.txt"));
    EXPECT_EQ(changes.size(), 1);

    run("splitRight", *window);
    const std::shared_ptr<TabState> tab = window->activeTab();
    const TabState::Pane left = tab->columns()[0].first();
    changes.clear();
    left->setSelection({});
    EXPECT_EQ(changes.size(), 0) << "the left pane is no longer active";
    pane().setRenaming(tree.path(QStringLiteral("F/b.txt")));
    EXPECT_EQ(changes.size(), 1);

    window->newTab();
    const TabState::Pane leftBehind = tab->activePane();
    changes.clear();
    leftBehind->setRenaming(std::nullopt);
    EXPECT_EQ(changes.size(), 0) << "a pane of a tab not selected";
    window->setIsTyping(true);
    pane().show(Listing{Listing::Kind::trash()});
    EXPECT_GE(changes.size(), 2);

    // The Shelf is shared by every window.
    changes.clear();
    Shelf::shared().setItems({tree.path(QStringLiteral("F/a.txt"))});
    EXPECT_EQ(changes.size(), 1);
    Shelf::shared().setItems({});
}
