#pragma once

#include "model/commands/AppCommand.h"

#include <QKeyCombination>
#include <QList>
#include <QStringView>

#include <initializer_list>

class PaneState;
class WindowState;

// Every named command of the program, defined once for the menu bar, the
// palette and the guide. It keeps no state: its tests read and its actions
// change the window's models, looked up afresh on each call (the active tab,
// then its active pane). Named commands and stored groups are built once, on
// first use from any thread; the computed groups and `all` are built on each
// read, on the main thread.
namespace CommandCatalog {

// One table of named commands: a feature's rows, made on each call.
using Table = QList<AppCommand> (*)();
// Adds the tables of the named commands, in order. The program and the test
// programs add every table once, before the first look-up
// (`AppCommands::registerAll`, src/app/commands); a table added twice counts once.
void addTables(std::initializer_list<Table> tables);
// The named commands of every table added, table by table.
QList<QList<AppCommand>> tables();

// The named command with this id; null for an id the catalog does not hold.
const AppCommand* command(QStringView id);
// Whether `pressed` is the key of the named command (false when it has none).
bool isShortcutOf(QStringView id, QKeyCombination pressed);

// Stored groups, in their menu order.
const QList<AppCommand>& goItems();
const QList<AppCommand>& viewItems();
const QList<AppCommand>& viewModeCommands();
const QList<AppCommand>& sortCommands();
// The image and note commands, then one conversion per available format and
// one resize per choice.
const QList<AppCommand>& imageCommands();

// Computed commands, built anew on each read: their titles name the
// application chosen for the role ("Open in " and its name).
AppCommand openInEditor();
AppCommand openInTerminal();

// Computed groups.
QList<AppCommand> fileItems();
// gitPull, gitPush, gitFetch, gitSwitchBranch, gitNewBranch, gitStash,
// gitPopStash and gitHistory; the two that open the review panel only once
// its view is installed.
QList<AppCommand> gitCommands();

// The standard tags, then "tag.new".
QList<AppCommand> tagCommands();
// The sidebar's saved searches, then "saveSearch".
QList<AppCommand> searchCommands();
// The saved workspaces by name, then "saveWorkspace".
QList<AppCommand> workspaceCommands();
// The themes, the three appearance modes, the theme's own accent and the
// accent presets, then "chooseTheme" and "openThemesFolder".
QList<AppCommand> themeCommands();
// One "Go to" command per favourite the sidebar shows, in its order, with
// the built-in favourites' keys.
QList<AppCommand> favorites();

// Every command, in the palette's order.
QList<AppCommand> all();

// An inline rename in the active pane, or typing outside the palette while
// the palette is closed.
bool isRenaming(const WindowState& window);

// The shared enabled tests.
namespace Tests {
bool always(const WindowState& window);
bool inFolder(const WindowState& window);
bool noTextEdited(const WindowState& window);
bool somethingSelected(const WindowState& window);
// As `somethingSelected`; only then is `flag` asked.
bool somethingSelectedAnd(const WindowState& window, const std::function<bool(const WindowState&)>& flag);
bool inGitRepository(const WindowState& window);
} // namespace Tests

// Grid icon sizes, in points.
inline constexpr double iconSizeStep = 16;
inline constexpr double largestIconSize = 224;
inline constexpr double smallestIconSize = 40;

} // namespace CommandCatalog
