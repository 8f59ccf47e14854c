// The catalog's storage, its groups and the shared enabled tests. The
// commands themselves are rows of the tables in CommandCatalogCommands.cpp.
#include "model/commands/CommandCatalog.h"

#include "model/commands/CommandTable.h"
#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "services/apps/ExternalApps.h"
#include "services/git/Git.h"

#include <QHash>
#include <QKeySequence>

namespace CommandCatalog {
namespace {

QList<Table>& addedTables()
{
    // Created on first use, so addTables() works whatever the order in which the program's other
    // statics are set up.
    static QList<Table> added;
    return added;
}

// Every named command and stored-group member, by id; built once.
const QHash<QString, AppCommand>& commandsByID()
{
    // The map is frozen at the first lookup. A table added later still appears in tables(), but
    // command() never finds its rows, so all tables have to be added before anything asks for a
    // command.
    static const QHash<QString, AppCommand> commands = [] {
        Q_ASSERT_X(!addedTables().isEmpty(), "CommandCatalog", "no table of commands was added");
        QHash<QString, AppCommand> byID;
        for (const QList<AppCommand>& table : tables()) {
            for (const AppCommand& command : table) {
                Q_ASSERT_X(!byID.contains(command.id), "CommandCatalog", "two commands share an id");
                // In a release build, where the assertion is gone, a repeated id replaces the
                // earlier row.
                byID.insert(command.id, command);
            }
        }
        return byID;
    }();
    return commands;
}

// The commands this platform has no counterpart for (docs/platform.md): the
// groups still name them, so that each group reads in its full order.
[[maybe_unused]] bool lackedHere(QStringView id)
{
    // Called only inside an assertion, which release builds leave out; without the maybe_unused
    // mark they could warn about an unused function.
    return id == u"airDrop" || id == u"downloadNow" || id == u"removeDownload";
}

// The commands of `ids` that the catalog holds, in that order. A group lists
// every id it is meant to hold; only a command this platform lacks is left
// out, and any other id without a row stops a debug build.
QList<AppCommand> catalogCommands(std::initializer_list<QStringView> ids)
{
    QList<AppCommand> commands;
    for (QStringView id : ids) {
        if (const AppCommand* command = CommandCatalog::command(id))
            commands.append(*command);
        else
            Q_ASSERT_X(lackedHere(id), "CommandCatalog", qPrintable(QStringLiteral("no command has the id ") + id.toString()));
    }
    return commands;
}

void appendAll(QList<AppCommand>& to, const QList<AppCommand>& commands)
{
    to.append(commands);
}

} // namespace

void addTables(std::initializer_list<Table> tables)
{
    for (Table table : tables) {
        // Compares function pointers. A table listed twice would bring each of its ids twice and
        // trip the duplicate check in commandsByID().
        if (!addedTables().contains(table))
            addedTables().append(table);
    }
}

QList<QList<AppCommand>> tables()
{
    QList<QList<AppCommand>> made;
    // Runs every table function again, so each call returns newly built rows, separate from the
    // copies that command() points to.
    for (Table table : addedTables())
        made.append(table());
    return made;
}

const AppCommand* command(QStringView id)
{
    const QHash<QString, AppCommand>& commands = commandsByID();
    const auto found = commands.constFind(id.toString());
    // Points into a static map that is not modified once built, so callers may keep the pointer
    // while the program runs.
    return found == commands.cend() ? nullptr : &found.value();
}

// False for an unknown id and for a command without a shortcut. Only an exact match counts; a key
// press that merely begins a longer sequence does not.
bool isShortcutOf(QStringView id, QKeyCombination pressed)
{
    const AppCommand* named = command(id);
    return named && named->shortcut
           && named->shortcut->keySequence().matches(QKeySequence(pressed)) == QKeySequence::ExactMatch;
}

const QList<AppCommand>& goItems()
{
    // Built once, at the first call, and through command(), so this too must not happen before the
    // tables are added. The same holds for the other static groups below.
    static const QList<AppCommand> items = catalogCommands({
        u"back", u"forward", u"up", u"open", u"openInNewTab", u"goToPath", u"projects", u"findInFiles",
        u"thisMac", u"recents", u"screenshots", u"trashFolder", u"connectToServer",
    });
    return items;
}

const QList<AppCommand>& viewItems()
{
    static const QList<AppCommand> items = catalogCommands({
        u"palette", u"filter", u"dualPane", u"splitRight", u"splitDown", u"closePane", u"nextPane",
        u"toggleSidebar", u"togglePreview", u"expandPreview", u"toggleTerminal", u"newTerminal",
        u"reviewChanges", u"nextTab", u"previousTab", u"hiddenFiles", u"hideIgnored", u"groupByDate",
        u"folderSizes", u"reload",
    });
    return items;
}

const QList<AppCommand>& viewModeCommands()
{
    static const QList<AppCommand> items = CommandTable::viewModeCommands();
    return items;
}

const QList<AppCommand>& sortCommands()
{
    static const QList<AppCommand> items = CommandTable::sortCommands();
    return items;
}

const QList<AppCommand>& imageCommands()
{
    // Eight commands by name, then every conversion and resizing row in table order. The second
    // part walks tables() because the map by id keeps no order.
    static const QList<AppCommand> items = [] {
        QList<AppCommand> commands = catalogCommands({
            u"removeBackground", u"removeLocation", u"removeMetadata", u"exportPDF", u"exportHTML", u"imageSets",
            u"copyText", u"combinePDF",
        });
        for (const QList<AppCommand>& table : tables()) {
            for (const AppCommand& command : table) {
                // Rows join by the prefix of their id, so a new "convert." or "resize." row
                // appears in this group without being named here.
                if (command.id.startsWith(u"convert.") || command.id.startsWith(u"resize."))
                    commands.append(command);
            }
        }
        return commands;
    }();
    return items;
}

// While the desktop's applications are still being looked up (the window's
// first menu bar is built then), the commands take their general titles
// instead of waiting, and the editor's stays disabled until an editor is
// known to be there (`ExternalApps::events` tells when to ask again).
namespace {
std::optional<ExternalApps::App> chosenIfKnown(ExternalApps::Role role)
{
    // An empty result means either that the lookup is still running or that it ended without an
    // application; the callers treat both alike.
    return ExternalApps::isKnown(role) ? ExternalApps::chosen(role) : std::nullopt;
}
} // namespace

// Made anew on each call because the title names the chosen editor. The title is fixed when the
// row is built, whereas the enabled test asks again each time: a row built early can become
// enabled while it still reads "Open in Code Editor".
AppCommand openInEditor()
{
    const std::optional<ExternalApps::App> editor = chosenIfKnown(ExternalApps::Role::editor);
    return {.id = QStringLiteral("openInEditor"),
            .title = QStringLiteral("Open in ") + (editor ? editor->name : QStringLiteral("Code Editor")),
            .symbol = QStringLiteral("chevron.left.forwardslash.chevron.right"),
            .shortcut = KeyboardShortcut(U'e', EventModifier::shift | EventModifier::command),
            .keywords = QStringLiteral("code editor ide vscode cursor zed xcode project"),
            .isEnabled = [](const WindowState&) { return chosenIfKnown(ExternalApps::Role::editor).has_value(); },
            .run = [](WindowState& window) {
                QList<QString> targets = window.selectedURLs();
                if (targets.isEmpty())
                    targets = {window.activeTab()->activePane()->url()};
                ExternalApps::open(targets, ExternalApps::Role::editor);
            }};
}

// Unlike the editor's row, this one has no test of its own, so it stays enabled when no terminal
// application is known.
AppCommand openInTerminal()
{
    const std::optional<ExternalApps::App> terminal = chosenIfKnown(ExternalApps::Role::terminal);
    return {.id = QStringLiteral("openInTerminal"),
            .title = QStringLiteral("Open in ") + (terminal ? terminal->name : QStringLiteral("Terminal App")),
            .symbol = QStringLiteral("macwindow.badge.plus"),
            .keywords = QStringLiteral("shell console external terminal app"),
            .run = [](WindowState& window) { window.openInTerminal(); }};
}

// Returned by value and not kept in a static like goItems(), since the editor and terminal titles
// can change between calls.
QList<AppCommand> fileItems()
{
    QList<AppCommand> items = catalogCommands({
        u"getInfo", u"quickLook", u"compare", u"rename", u"duplicate", u"trash", u"putBack", u"compress",
        u"extract", u"moveTo", u"copyTo", u"airDrop", u"addToShelf", u"copyShelfHere", u"moveShelfHere",
        u"clearShelf", u"downloadNow", u"removeDownload", u"copyToOther", u"moveToOther", u"copyPath",
        u"copyRelativePath", u"copyContents", u"copyDataURI", u"pin", u"newSidebarGroup", u"showInFinder",
    });
    items.append(openInEditor());
    items.append(openInTerminal());
    appendAll(items, catalogCommands({u"tidyUp", u"cleanUp", u"findDuplicates", u"showSpace"}));
    return items;
}

// The shorter list lacks gitSwitchBranch and gitHistory. The first of these belongs in the middle
// of the group, so both orders are written out in full instead of appending the extra commands.
QList<AppCommand> gitCommands()
{
    // A command that opens a panel whose view is not there would do nothing.
    if (!WindowState::canReview())
        return catalogCommands({u"gitPull", u"gitPush", u"gitFetch", u"gitNewBranch", u"gitStash", u"gitPopStash"});
    return catalogCommands({u"gitPull", u"gitPush", u"gitFetch", u"gitSwitchBranch", u"gitNewBranch", u"gitStash",
                            u"gitPopStash", u"gitHistory"});
}

// Joins the groups in a fixed order, anew on each call because fileItems() and gitCommands() can
// change. Nothing removes duplicates: an id named in two groups would be listed twice.
QList<AppCommand> all()
{
    QList<AppCommand> commands = catalogCommands({
        u"newWindow", u"newTab", u"newFolder", u"newFile", u"newNote", u"todaysNote", u"toggleEditing",
        u"reopenTab", u"closeTab",
    });
    appendAll(commands, fileItems());
    appendAll(commands, catalogCommands({
        u"cut", u"copy", u"copyImage", u"paste", u"moveHere", u"selectAll", u"selectNone", u"invertSelection",
    }));
    appendAll(commands, goItems());
    appendAll(commands, viewModeCommands());
    appendAll(commands, catalogCommands({u"biggerIcons", u"smallerIcons"}));
    appendAll(commands, viewItems());
    appendAll(commands, catalogCommands({
        u"customize", u"checkForUpdates", u"about", u"contactSupport", u"reportProblem", u"guide", u"welcome",
    }));
    appendAll(commands, sortCommands());
    appendAll(commands, imageCommands());
    appendAll(commands, tagCommands());
    appendAll(commands, gitCommands());
    appendAll(commands, searchCommands());
    appendAll(commands, workspaceCommands());
    appendAll(commands, themeCommands());
    appendAll(commands, favorites());
    appendAll(commands, CommandTable::learnCommands());
    return commands;
}

} // namespace CommandCatalog

bool AppCommand::isAvailable(const WindowState& window) const
{
    // The panel check comes first, so a command's own test does not run while the panes it would
    // look at are hidden. `isEnabled` must hold a function, because calling an empty std::function
    // throws.
    return (overPanels || !window.hidesPanes()) && isEnabled(window);
}

namespace CommandCatalog {

// Covers more than its name says: true while the active pane has a renaming in progress, and also
// while the window reports typing outside the palette. noTextEdited() and somethingSelected() both
// rest on it.
bool isRenaming(const WindowState& window)
{
    if (window.activeTab()->activePane()->renaming())
        return true;
    // Typing into the command palette's own field never counts as editing
    // text: neither while the palette holds the focus nor while it is open.
    const bool paletteFocused = window.focusedTarget && *window.focusedTarget == FocusTarget::palette();
    return window.isTyping() && !paletteFocused && !window.isPaletteOpen();
}

namespace Tests {

bool always(const WindowState& window)
{
    return AppCommand::always(window);
}

bool inFolder(const WindowState& window)
{
    return !window.activeTab()->activePane()->listing();
}

bool noTextEdited(const WindowState& window)
{
    return !isRenaming(window);
}

bool somethingSelected(const WindowState& window)
{
    if (window.activeTab()->activePane()->selection().isEmpty())
        return false;
    // A selection alone is not enough: while text is being edited, commands such as Copy Path stay
    // disabled even though items are still selected.
    return !isRenaming(window);
}

bool somethingSelectedAnd(const WindowState& window, const std::function<bool(const WindowState&)>& flag)
{
    // `flag` is called only once something is known to be selected, so it may count on a selection
    // that is not empty.
    return somethingSelected(window) && flag(window);
}

bool inGitRepository(const WindowState& window)
{
    if (!Git::executable())
        return false;
    // Asks about the pane's folder itself, whereas copyPaths() asks about the parent of each item.
    return Git::shared().root(window.activeTab()->activePane()->url()).has_value();
}

} // namespace Tests

} // namespace CommandCatalog
