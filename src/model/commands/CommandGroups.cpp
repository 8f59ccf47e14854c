// The computed command groups that turn the user's own things into commands:
// tags, saved searches, workspaces, themes with appearance and accents, and
// the sidebar's favourites; and the three named commands among them.
#include "model/commands/CommandCatalog.h"
#include "model/commands/CommandTable.h"
#include "model/pane/PaneState.h"
#include "model/sidebar/Place.h"
#include "model/sidebar/SidebarStore.h"
#include "model/window/Dialogs.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "model/window/Workspaces.h"
#include "services/tags/FinderTags.h"
#include "services/themes/ThemeStore.h"
#include "services/toasts/Toasts.h"

namespace {

PaneState& groupsActivePane(const WindowState& window)
{
    return *window.activeTab()->activePane();
}

// The active pane shows a search that no saved search matches.
bool unsavedSearchShown(const WindowState& window)
{
    const std::optional<SearchQuery> search = groupsActivePane(window).currentSearch();
    return search && !SidebarStore::shared().savedSearch(*search);
}

AppCommand appearanceCommand(AppearanceMode mode, const QString& id, const QString& title, const QString& symbol)
{
    return {.id = id, .title = title, .symbol = symbol,
            .keywords = QStringLiteral("light dark mode theme night day colors"),
            .isEnabled = [mode](const WindowState&) { return ThemeStore::shared().appearanceMode() != mode; },
            .run = [mode](WindowState&) { ThemeStore::shared().setAppearanceMode(mode); }};
}

} // namespace

namespace CommandTable {

QList<AppCommand> groupCommands()
{
    return {
        {.id = QStringLiteral("saveSearch"), .title = QStringLiteral("Save Search to Sidebar"),
         .symbol = QStringLiteral("magnifyingglass"), .keywords = QStringLiteral("smart folder keep remember query bookmark"),
         .isEnabled = unsavedSearchShown,
         .run = [](WindowState& window) {
             const std::optional<SearchQuery> search = groupsActivePane(window).currentSearch();
             if (!search)
                 return;
             SidebarStore& store = SidebarStore::shared();
             (void)store.save(*search);
             if (!store.lastSaveSucceeded()) {
                 Dialogs::tell(QStringLiteral("Couldn’t save the search"),
                               QStringLiteral("The sidebar’s file couldn’t be written."),
                               QStringLiteral("exclamationmark.triangle"));
                 return;
             }
             Toasts::shared().show(QStringLiteral("Saved to the sidebar"), QStringLiteral("magnifyingglass"));
         }},
        {.id = QStringLiteral("chooseTheme"), .title = QStringLiteral("Choose Theme…"), .symbol = QStringLiteral("paintpalette"),
         .keywords = QStringLiteral("appearance colors look settings"),
         .run = [](WindowState& window) { window.setCustomizing(CustomizeTab::appearance); }},
        {.id = QStringLiteral("openThemesFolder"), .title = QStringLiteral("Open Themes Folder"),
         .symbol = QStringLiteral("folder"), .keywords = QStringLiteral("theme custom colors json override"),
         .run = [](WindowState& window) { groupsActivePane(window).navigate(ThemeStore::shared().prepareFolder()); }},
    };
}

} // namespace CommandTable

namespace CommandCatalog {

QList<AppCommand> tagCommands()
{
    QList<AppCommand> commands;
    for (const FinderTag& tag : FinderTags::standard()) {
        commands.append({.id = QStringLiteral("tag.") + tag.name, .title = QStringLiteral("Tag: ") + tag.name,
                         .symbol = QStringLiteral("tag"), .keywords = QStringLiteral("label color finder tags"),
                         .isEnabled = Tests::somethingSelected,
                         .run = [tag](WindowState& window) {
                             FinderTags::shared().apply(tag, window.selectedURLs(), false);
                         }});
    }
    commands.append({.id = QStringLiteral("tag.new"), .title = QStringLiteral("New Tag…"), .symbol = QStringLiteral("tag"),
                     .keywords = QStringLiteral("label finder tags add"), .isEnabled = Tests::somethingSelected,
                     .run = [](WindowState& window) { FinderTags::shared().addNewTag(window.selectedURLs()); }});
    return commands;
}

QList<AppCommand> searchCommands()
{
    QList<AppCommand> commands;
    for (const SavedSearch& saved : SidebarStore::shared().searches()) {
        commands.append({.id = QStringLiteral("savedSearch.") + saved.id.toString(QUuid::WithoutBraces).toUpper(),
                         .title = QStringLiteral("Search: ") + saved.name, .symbol = QStringLiteral("magnifyingglass"),
                         .keywords = QStringLiteral("saved smart folder ") + saved.detail(),
                         .run = [saved](WindowState& window) { groupsActivePane(window).open(saved); }});
    }
    if (const AppCommand* save = command(u"saveSearch"))
        commands.append(*save);
    return commands;
}

QList<AppCommand> workspaceCommands()
{
    QList<Workspaces::Workspace> workspaces = Workspaces::shared().all();
    std::stable_sort(workspaces.begin(), workspaces.end(), [](const auto& a, const auto& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    QList<AppCommand> commands;
    for (const Workspaces::Workspace& workspace : workspaces) {
        commands.append({.id = QStringLiteral("workspace.") + workspace.name,
                         .title = QStringLiteral("Workspace: ") + workspace.name, .symbol = QStringLiteral("square.stack"),
                         .keywords = QStringLiteral("open tabs set layout"),
                         .run = [workspace](WindowState& window) { Workspaces::shared().open(workspace, window); }});
    }
    commands.append({.id = QStringLiteral("saveWorkspace"), .title = QStringLiteral("Save Workspace…"),
                     .symbol = QStringLiteral("square.stack"), .keywords = QStringLiteral("tabs set layout remember"),
                     .run = [](WindowState& window) { Workspaces::shared().saveCurrent(window); }});
    return commands;
}

QList<AppCommand> themeCommands()
{
    QList<AppCommand> commands;
    for (const ThemeDefinition& theme : ThemeStore::shared().themes()) {
        commands.append({.id = QStringLiteral("theme.") + theme.name, .title = QStringLiteral("Theme: ") + theme.name,
                         .symbol = QStringLiteral("paintpalette"), .keywords = QStringLiteral("appearance colors look"),
                         .run = [name = theme.name](WindowState&) { ThemeStore::shared().select(name); }});
    }
    commands.append(appearanceCommand(AppearanceMode::system, QStringLiteral("appearance.system"),
                                      QStringLiteral("Appearance: Match System"), QStringLiteral("circle.lefthalf.filled")));
    commands.append(appearanceCommand(AppearanceMode::light, QStringLiteral("appearance.light"),
                                      QStringLiteral("Appearance: Light"), QStringLiteral("sun.max")));
    commands.append(appearanceCommand(AppearanceMode::dark, QStringLiteral("appearance.dark"),
                                      QStringLiteral("Appearance: Dark"), QStringLiteral("moon")));
    commands.append({.id = QStringLiteral("accent.theme"), .title = QStringLiteral("Accent: Theme's Own"),
                     .symbol = QStringLiteral("paintpalette"), .keywords = QStringLiteral("accent color highlight tint default"),
                     .isEnabled = [](const WindowState&) { return ThemeStore::shared().accentOverride().has_value(); },
                     .run = [](WindowState&) { ThemeStore::shared().setAccent(std::nullopt); }});
    for (const ThemeStore::AccentChoice& choice : ThemeStore::accentChoices()) {
        const QString lower = choice.name.toLower();
        commands.append({.id = QStringLiteral("accent.") + lower, .title = QStringLiteral("Accent: ") + choice.name,
                         .symbol = QStringLiteral("paintbrush.pointed"),
                         .keywords = QStringLiteral("accent color highlight tint ") + lower,
                         .isEnabled = [hex = choice.hex](const WindowState&) {
                             const std::optional<QString>& chosen = ThemeStore::shared().accentOverride();
                             return !chosen || *chosen != hex;
                         },
                         .run = [hex = choice.hex](WindowState&) { ThemeStore::shared().setAccent(hex); }});
    }
    // The look of the whole program: in sight over any panel.
    for (AppCommand& look : commands)
        look.overPanels = true;
    for (QStringView id : {u"chooseTheme", u"openThemesFolder"}) {
        if (const AppCommand* named = command(id))
            commands.append(*named);
    }
    return commands;
}

QList<AppCommand> favorites()
{
    const QList<Place> builtIn = Place::favorites();
    QList<AppCommand> commands;
    for (const Place& place : SidebarStore::shared().favorites()) {
        const auto same = std::find_if(builtIn.cbegin(), builtIn.cend(), [&](const Place& p) { return p.url == place.url; });
        const bool isBuiltIn = same != builtIn.cend();
        std::optional<KeyboardShortcut> shortcut;
        if (isBuiltIn && same->shortcut)
            shortcut = KeyboardShortcut::fromKeys(*same->shortcut);
        commands.append({.id = QStringLiteral("go.") + (isBuiltIn ? same->name : place.url),
                         .title = QStringLiteral("Go to ") + place.name,
                         .symbol = isBuiltIn ? place.symbol : QStringLiteral("folder"), .shortcut = shortcut,
                         .run = [url = place.url](WindowState& window) { groupsActivePane(window).navigate(url); }});
    }
    return commands;
}

} // namespace CommandCatalog
