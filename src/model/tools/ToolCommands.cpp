// The catalog's rows for the tool panels, tidying, archives, putting back
// and sidebar pins.
#include "model/tools/ToolCommands.h"

#include "model/commands/CommandCatalog.h"
#include "model/pane/PaneState.h"
#include "model/sidebar/SidebarStore.h"
#include "model/tools/ToolActions.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"

#include <QDir>

namespace ToolCommands {
namespace {

constexpr EventModifiers toolOptionCommand = EventModifier::option | EventModifier::command;
constexpr EventModifiers toolControlCommand = EventModifier::control | EventModifier::command;

QString activeFolder(const WindowState& window)
{
    return window.activeTab()->activePane()->url();
}

// Opens a tool panel on the active pane's folder.
AppCommand::Action openOnFolder(void (WindowState::*setter)(const std::optional<QString>&))
{
    return [setter](WindowState& window) { (window.*setter)(activeFolder(window)); };
}

} // namespace

QList<AppCommand> table()
{
    using namespace CommandCatalog::Tests;
    return {
        {.id = QStringLiteral("putBack"), .title = QStringLiteral("Put Back"), .symbol = QStringLiteral("arrow.uturn.backward"),
         .keywords = QStringLiteral("restore trash undelete"),
         .isEnabled = [](const WindowState& window) {
             return somethingSelectedAnd(window, [](const WindowState& w) { return ToolActions::selectionCanBePutBack(w); });
         },
         .run = [](WindowState& window) { ToolActions::putBackSelection(window); }},
        {.id = QStringLiteral("compress"), .title = QStringLiteral("Compress to Zip"), .symbol = QStringLiteral("archivebox"),
         .keywords = QStringLiteral("zip archive"), .isEnabled = somethingSelected,
         .run = [](WindowState& window) { ToolActions::compressSelection(window); }},
        {.id = QStringLiteral("extract"), .title = QStringLiteral("Extract Here"), .symbol = QStringLiteral("archivebox.circle"),
         .keywords = QStringLiteral("unzip decompress expand untar"),
         .isEnabled = [](const WindowState& window) {
             return somethingSelectedAnd(window, [](const WindowState& w) { return ToolActions::selectionIsArchives(w); });
         },
         .run = [](WindowState& window) { ToolActions::extractSelection(window); }},
        {.id = QStringLiteral("findInFiles"), .title = QStringLiteral("Find in Files…"),
         .symbol = QStringLiteral("text.magnifyingglass"), .shortcut = KeyboardShortcut(U'f', toolOptionCommand),
         .keywords = QStringLiteral("grep search contents text code ripgrep inside"),
         .run = [](WindowState& window) {
             const TabState::Pane pane = window.activeTab()->activePane();
             window.setFindingInFiles(pane->listing() ? QDir::homePath() : pane->url());
         }},
        {.id = QStringLiteral("tidyUp"), .title = QStringLiteral("Tidy Up Folder…"), .symbol = QStringLiteral("tray.2"),
         .keywords = QStringLiteral("organize sort downloads desktop clean messy files into folders"), .isEnabled = inFolder,
         .run = [](WindowState& window) { ToolActions::tidyUp(window); }},
        {.id = QStringLiteral("cleanUp"), .title = QStringLiteral("Clean Up Build Folders…"), .symbol = QStringLiteral("sparkles"),
         .keywords = QStringLiteral("node_modules deriveddata disk space junk cache free up delete build"),
         .isEnabled = inFolder, .run = openOnFolder(&WindowState::setCleaningUp)},
        {.id = QStringLiteral("findDuplicates"), .title = QStringLiteral("Find Duplicates…"),
         .symbol = QStringLiteral("square.on.square"),
         .keywords = QStringLiteral("duplicate same identical copies files photos disk space free up dedupe"),
         .isEnabled = inFolder, .run = openOnFolder(&WindowState::setFindingDuplicates)},
        {.id = QStringLiteral("showSpace"), .title = QStringLiteral("Show Space Used…"), .symbol = QStringLiteral("chart.pie"),
         .keywords = QStringLiteral("disk usage size treemap daisydisk storage big files what's taking space free up"),
         .isEnabled = inFolder, .run = openOnFolder(&WindowState::setShowingSpace)},
        {.id = QStringLiteral("pin"), .title = QStringLiteral("Add to or Remove from Sidebar"),
         .symbol = QStringLiteral("sidebar.left"), .shortcut = KeyboardShortcut(U't', toolControlCommand),
         .keywords = QStringLiteral("pin quick access favorite"),
         .run = [](WindowState& window) { ToolActions::toggleSidebarSelection(window); }},
        {.id = QStringLiteral("newSidebarGroup"), .title = QStringLiteral("New Sidebar Group"),
         .symbol = QStringLiteral("folder.badge.plus"), .keywords = QStringLiteral("section pin quick access"),
         .run = [](WindowState& window) {
             QList<QString> folders = window.selectedFolders();
             if (folders.isEmpty())
                 folders = {activeFolder(window)};
             SidebarStore::shared().newGroup(QStringLiteral("New Group"), folders, true);
         }},
    };
}

} // namespace ToolCommands
