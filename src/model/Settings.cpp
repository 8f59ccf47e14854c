#include "model/Settings.h"

#include "model/GlobalHotKey.h"
#include "model/Servers.h"
#include "model/ViewPreferences.h"
#include "model/space/SpaceBreakdown.h"
#include "model/pane/PaneState.h"
#include "model/sidebar/SidebarStore.h"
#include "model/window/WindowState.h"
#include "platform/LaunchArguments.h"
#include "records/Session.h"
#include "services/ExternalApps.h"
#include "services/FolderSizes.h"
#include "services/git/Git.h"
#include "services/notes/LinkUpdater.h"
#include "services/notes/RemoteContent.h"
#include "services/themes/ThemeStore.h"

QList<SettingBase*> Settings::all()
{
    return ViewPreferences::settings() + WindowState::settings() + PaneState::settings() + SidebarStore::settings()
        + Git::settings() + ThemeStore::settings() + FolderSizes::settings() + LinkUpdater::settings() + RemoteContent::settings()
        + Session::settings() + LaunchArguments::settings() + ExternalApps::settings() + GlobalHotKey::settings()
        + Servers::settings() + SpaceBreakdown::settings();
}
