/*
 * Builds the popup menu of a pane's empty area once, in the constructor, so its entries and their
 * enabled states show the pane and the clipboard as they were at that moment. Entries that act
 * through the window are wrapped so that this pane takes the focus first, because those window
 * calls name no pane. Entries meant for the folder itself also clear the selection before they
 * run. What is offered depends on whether the pane shows a folder or a listing, and on which
 * external applications are chosen.
 */
#include "views/filelist/BackgroundMenu.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "model/sidebar/SidebarStore.h"
#include "platform/ShowInFinder.h"
#include "services/ExternalApps.h"
#include "services/fileops/Clipboard.h"
#include "views/filelist/FileListMenu.h"
#include "views/sidebar/AddToSidebarMenu.h"

BackgroundMenu::BackgroundMenu(FileListContext context, QWidget* parent)
    : QMenu(parent), m_context(std::move(context))
{
    build();
}

void BackgroundMenu::build()
{
    // The actions keep this reference to the window, so the window has to outlive the menu. The
    // pane is held by shared pointer, and the actions that copy it keep it alive themselves.
    WindowState& window = m_context.window;
    const std::shared_ptr<PaneState> pane = m_context.pane;
    const std::function<void()> focus = m_context.focus;
    // Captures the focus callback by value, since the returned action runs long after build() has
    // ended. An empty callback is allowed and skipped.
    const auto focused = [focus](std::function<void()> action) {
        return [focus, action = std::move(action)] {
            if (focus)
                focus();
            action();
        };
    };

    // A listing such as the Trash, Recents or a search has no folder of its own to create in or
    // paste into, so these entries are left out entirely, while Tidy Up below stays in view but
    // disabled.
    if (!pane->listing()) {
        FileListMenu::add(*this, QStringLiteral("New Folder"), QStringLiteral("folder.badge.plus"),
                          focused([&window] { window.newFolder(); }));
        FileListMenu::add(*this, QStringLiteral("New File"), QStringLiteral("doc.badge.plus"),
                          focused([&window] { window.newFile(); }));
        FileListMenu::add(*this, QStringLiteral("New Note"), QStringLiteral("note.text.badge.plus"),
                          focused([&window] { window.newNote(); }));
        FileListMenu::addDivider(*this);
        QAction* paste = FileListMenu::add(*this, QStringLiteral("Paste"), QStringLiteral("doc.on.clipboard"),
                                           focused([&window] { window.paste(false); }));
        paste->setEnabled(Clipboard::shared().hasFiles());
    }
    QAction* tidy = FileListMenu::add(*this, QStringLiteral("Tidy Up Folder…"), QStringLiteral("tray.2"),
                                      focused([&window] { window.tidyUp(); }));
    tidy->setEnabled(!pane->listing());
    FileListMenu::addDivider(*this);
    FileListMenu::add(*this, QStringLiteral("Get Info"), QStringLiteral("info.circle"), focused([&window, pane] {
                          // With the selection cleared, the command cannot pick up items that
                          // happened to be selected in the pane.
                          pane->setSelection({});
                          FileListMenu::runCommand(window, QStringLiteral("getInfo"));
                      }));
    // The folder in the chosen terminal application and editor.
    if (const std::optional<ExternalApps::App> terminal = ExternalApps::chosen(ExternalApps::Role::terminal)) {
        FileListMenu::add(*this, QStringLiteral("Open in ") + terminal->name, QStringLiteral("terminal"),
                          focused([&window, pane] {
                              pane->setSelection({});
                              window.openInTerminal();
                          }));
    }
    if (const std::optional<ExternalApps::App> editor = ExternalApps::chosen(ExternalApps::Role::editor)) {
        FileListMenu::add(*this, QStringLiteral("Open in ") + editor->name,
                          QStringLiteral("chevron.left.forwardslash.chevron.right"), focused([&window, pane] {
                              pane->setSelection({});
                              QList<QString> targets = window.selectedURLs();
                              // The selection was cleared just above, so an empty list is the
                              // expected case here, and the folder of the active pane is opened
                              // instead.
                              if (targets.isEmpty())
                                  targets = {window.activeTab()->activePane()->url()};
                              ExternalApps::open(targets, ExternalApps::Role::editor);
                          }));
    }
    // Runs without taking the focus: the path is copied when the menu is built, so neither the
    // window nor the pane is needed later.
    FileListMenu::add(*this, QStringLiteral("Show in File Manager"), QStringLiteral("macwindow"),
                      [url = pane->url()] { ShowInFinder::reveal({url}); });
    AddToSidebarMenu::append(*this, {pane->url()}, SidebarStore::shared());
}
