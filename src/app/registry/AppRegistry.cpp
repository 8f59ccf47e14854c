#include "app/registry/AppRegistry.h"

#include "app/commands/AppCommands.h"
#include "model/GlobalHotKey.h"
#include "model/Servers.h"
#include "model/Settings.h"
#include "model/ViewPreferences.h"
#include "model/compare/ComparePanels.h"
#include "model/connect/ConnectPanels.h"
#include "model/customize/CustomizePanels.h"
#include "model/help/GuideBrowsing.h"
#include "model/help/HelpPanels.h"
#include "model/info/InfoPanels.h"
#include "model/palette/PalettePanels.h"
#include "model/pane/PaneState.h"
#include "model/panels/PanelCatalog.h"
#include "model/preview/PreviewPanels.h"
#include "model/rename/RenamePanels.h"
#include "model/review/ReviewPanels.h"
#include "model/sidebar/SidebarStore.h"
#include "model/space/SpaceBreakdown.h"
#include "model/space/SpacePanels.h"
#include "model/terminal/TerminalPanels.h"
#include "model/tools/ToolPanels.h"
#include "model/window/DialogPanels.h"
#include "model/window/WindowState.h"
#include "platform/desktop/LaunchArguments.h"
#include "records/Session.h"
#include "services/apps/ExternalApps.h"
#include "services/folders/FolderSizes.h"
#include "services/git/Git.h"
#include "services/notes/LinkUpdater.h"
#include "services/notes/RemoteContent.h"
#include "services/themes/ThemeStore.h"

namespace AppRegistry {

void registerAll()
{
    AppCommands::registerAll();

    // To add a panel or sheet: declare its row and id in the feature's model
    // folder, list the row here, and its view's factory in `AppPanelViews`.
    // The order is the order they lie on each other: a later row above an
    // earlier one.
    PanelCatalog::addRows({
        PreviewPanels::previewRow(),
        TerminalPanels::terminalRow(),
        PalettePanels::paletteRow(),
        InfoPanels::infoRow(),
        RenamePanels::batchRenameRow(),
        ConnectPanels::connectRow(),
        ReviewPanels::reviewRow(),
        ToolPanels::cleanUpRow(),
        SpacePanels::spaceRow(),
        ToolPanels::duplicatesRow(),
        ToolPanels::findInFilesRow(),
        ComparePanels::compareRow(),
        HelpPanels::welcomeRow(),
        HelpPanels::aboutRow(),
        CustomizePanels::customizeRow(),
        DialogPanels::dialogRow(),
    });

    // To add a setting: declare it with its owner, in the owner's list of
    // settings, and list that list here once.
    Settings::addLists({
        ViewPreferences::settings,
        WindowState::settings,
        PaneState::settings,
        SidebarStore::settings,
        Git::settings,
        ThemeStore::settings,
        FolderSizes::settings,
        LinkUpdater::settings,
        RemoteContent::settings,
        Session::settings,
        LaunchArguments::settings,
        ExternalApps::settings,
        GlobalHotKey::settings,
        Servers::settings,
        SpaceBreakdown::settings,
        HelpPanels::settings,
        GuideBrowsing::settings,
    });
}

} // namespace AppRegistry
