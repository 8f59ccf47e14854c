/*
 * Fills a context menu for a pane's folder while the menu is constructed. Command entries get a
 * wrapper that prepares the pane and then runs the command's action with the context's window; the
 * reveal and sidebar entries work from the pane's URL instead. What is offered and enabled is
 * decided once, from the state of the pane, the clipboard and the chosen applications at that
 * moment.
 */
#include "views/filelist/menus/BackgroundMenu.h"

#include "model/commands/CommandCatalog.h"
#include "model/pane/PaneState.h"
#include "model/sidebar/SidebarStore.h"
#include "platform/desktop/ShowInFinder.h"
#include "services/apps/ExternalApps.h"
#include "services/fileops/Clipboard.h"
#include "views/controls/menus/CommandMenuEntry.h"
#include "views/filelist/menus/FileListMenu.h"
#include "views/sidebar/AddToSidebarMenu.h"

BackgroundMenu::BackgroundMenu(FileListContext context, QWidget* parent)
    : QMenu(parent), m_context(std::move(context))
{
    build();
}

void BackgroundMenu::build()
{
    const std::shared_ptr<PaneState> pane = m_context.pane;
    // The commands run on this pane: focused first, and for the entries that
    // act on the folder itself, with its selection emptied.
    const auto onThisPane = [context = m_context](bool emptySelection) -> CommandMenuEntry::Run {
        // The wrapper holds its own copy of the context, including the shared pointer to the pane,
        // so it does not reach back into the menu. The action receives only the window, so the
        // pane has to be prepared before it runs.
        return [context, emptySelection](const AppCommand::Action& action) {
            if (context.focus)
                context.focus();
            if (emptySelection)
                context.pane->setSelection({});
            action(context.window);
        };
    };
    const CommandMenuEntry::Run focused = onThisPane(false);
    const CommandMenuEntry::Run onFolder = onThisPane(true);

    // While listing() is set, the entries for creating and pasting are left out, whereas the tidy
    // entry below stays but is disabled.
    if (!pane->listing()) {
        CommandMenuEntry{.id = u"newFolder"_qs}.addTo(*this, focused);
        CommandMenuEntry{.id = u"newFile"_qs}.addTo(*this, focused);
        CommandMenuEntry{.id = u"newNote"_qs, .symbol = u"note.text.badge.plus"_qs}.addTo(*this, focused);
        FileListMenu::addDivider(*this);
        if (QAction* paste = CommandMenuEntry{.id = u"paste"_qs}.addTo(*this, focused))
            paste->setEnabled(Clipboard::shared().hasFiles());
    }
    if (QAction* tidy = CommandMenuEntry{.id = u"tidyUp"_qs}.addTo(*this, focused))
        tidy->setEnabled(!pane->listing());
    FileListMenu::addDivider(*this);
    CommandMenuEntry{.id = u"getInfo"_qs}.addTo(*this, onFolder);
    // The folder in the chosen terminal application and editor.
    if (const std::optional<ExternalApps::App> terminal = ExternalApps::chosen(ExternalApps::Role::terminal)) {
        // The title contains the application's name, so it is put together here and the action is
        // passed in, instead of both following from an id.
        CommandMenuEntry{.title = u"Open in "_qs + terminal->name, .symbol = u"terminal"_qs}
            .addTo(*this, CommandCatalog::openInTerminal(), onFolder);
    }
    if (const std::optional<ExternalApps::App> editor = ExternalApps::chosen(ExternalApps::Role::editor))
        CommandMenuEntry{.title = u"Open in "_qs + editor->name}.addTo(*this, CommandCatalog::openInEditor(), onFolder);
    // This pane's folder, without focusing the pane.
    CommandMenuEntry{.id = u"showInFinder"_qs}.addTo(*this, [url = pane->url()] { ShowInFinder::reveal({url}); });
    AddToSidebarMenu::append(*this, {pane->url()}, SidebarStore::shared());
}
