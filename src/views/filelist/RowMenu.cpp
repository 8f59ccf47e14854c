/*
 * Fills the context menu of one clicked item during construction, so its conditions and captured
 * target lists are those of that moment. The actions run later; those wrapped by `prepared` first
 * focus the list and select the targets. Window commands then work on that selection, while
 * others, such as the shelf and the palette transfer, use the URLs captured while building. The
 * window is captured by reference and has to outlive the actions, whereas the pane is held by
 * shared ownership.
 */
#include "views/filelist/RowMenu.h"

#include "model/commands/CommandCatalog.h"
#include "model/window/QuickLook.h"
#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "model/palette/PaletteState.h"
#include "model/sidebar/SidebarStore.h"
#include "platform/ShowInFinder.h"
#include "services/ExternalApps.h"
#include "services/TrashLog.h"
#include "services/fileops/FileOperations.h"
#include "support/Paths.h"
#include "services/fileops/Clipboard.h"
#include "services/fileops/Shelf.h"
#include "views/filelist/FileListMenu.h"
#include "views/header/ImageMenu.h"
#include "views/header/OpenWithItems.h"
#include "views/sidebar/AddToSidebarMenu.h"
#include "views/tags/TagsMenu.h"

#include <algorithm>
#include <tuple>
#include <utility>

RowMenu::RowMenu(FileListContext context, FileItem item, QWidget* parent)
    : QMenu(parent), m_context(std::move(context)), m_item(std::move(item))
{
    build();
}

// The targets come as a set, which has no dependable order, so they are sorted: items the pane
// shows by their position, then the others by URL. With b at position 4, a at position 1, and y
// and x not shown, the result is a, b, x, y. Without a targets callback the list is the clicked
// item alone.
QList<QString> RowMenu::targetList() const
{
    const QSet<QString> targets = m_context.targets ? m_context.targets(m_item) : QSet<QString>{m_item.url};
    QList<QString> shown;
    QList<QString> rest;
    for (const QString& url : targets) {
        if (m_context.pane->positions().contains(url))
            shown.append(url);
        else
            rest.append(url);
    }
    const PaneState::Positions& positions = m_context.pane->positions();
    std::sort(shown.begin(), shown.end(),
              [&](const QString& a, const QString& b) { return positions.value(a) < positions.value(b); });
    std::sort(rest.begin(), rest.end());
    return shown + rest;
}

void RowMenu::build()
{
    WindowState& window = m_context.window;
    PaneState& pane = *m_context.pane;
    const bool isFolder = m_item.isFolder;
    // Actions run after the menu has closed; they hold what they use.
    const auto prepared = [this](std::function<void()> action) {
        // Captures copies rather than `this`, so the action does not need the menu object to exist
        // any more.
        return [context = m_context, item = m_item, action = std::move(action)] {
            if (context.focus)
                context.focus();
            // Has to come before action(), because commands such as trashSelection() are given no
            // URLs and act on what is selected. With no callback the selection stays as it was.
            if (context.targets)
                context.pane->setSelection(context.targets(item));
            action();
        };
    };
    const std::shared_ptr<PaneState> panePointer = m_context.pane;

    FileListMenu::add(*this, QStringLiteral("Open"), QStringLiteral("arrow.up.forward.square"),
                      prepared([panePointer] { panePointer->openSelection(); }));
    if (isFolder) {
        FileListMenu::add(*this, QStringLiteral("Open in New Tab"), QStringLiteral("plus.square.on.square"),
                          prepared([&window] { window.openSelectionInNewTabs(); }));
        // The clicked item decides whether this group appears, but the targets can include files
        // too, so only those the pane has loaded as folders are kept, each by its destination.
        QList<QString> folders;
        for (const QString& url : targetList()) {
            const std::optional<FileItem> loaded = pane.item(url);
            if (loaded && loaded->isFolder)
                folders.append(loaded->destination);
        }
        AddToSidebarMenu::append(*this, folders, SidebarStore::shared());
    }
    QMenu* openWith = addMenu(FileListMenu::icon(QStringLiteral("square.grid.2x2")), QStringLiteral("Open With"));
    OpenWithItems::addTo(*openWith, targetList());
    FileListMenu::add(*this, QStringLiteral("Quick Look"), QStringLiteral("eye"),
                      prepared([&window] { toggleQuickLook(window); }));
    FileListMenu::add(*this, QStringLiteral("Get Info"), QStringLiteral("info.circle"),
                      prepared([&window] { FileListMenu::runCommand(window, QStringLiteral("getInfo")); }));
    // Compare: the clicked item is one of exactly two selected items.
    if (pane.selection().size() == 2 && pane.selection().contains(m_item.url)) {
        FileListMenu::add(*this, QStringLiteral("Compare"), QStringLiteral("rectangle.split.2x1"),
                          prepared([&window] { window.compareCandidates(); }));
    }
    TagsMenu::addTo(*this, targetList());
    // Move to… and Copy to… pick their destination in the palette.
    for (const auto& [title, symbol, mode] :
         {std::tuple{QStringLiteral("Move to…"), QStringLiteral("folder.badge.gearshape"), TransferMode::move},
          std::tuple{QStringLiteral("Copy to…"), QStringLiteral("doc.on.doc"), TransferMode::copy}}) {
        // The targets are fixed here, while the menu is built; the request carries this list
        // rather than a selection that may have changed by the time a destination is picked.
        FileListMenu::add(*this, title, symbol, prepared([&window, urls = targetList(), mode] {
                              if (urls.isEmpty())
                                  return;
                              window.palette().setDestination(PaletteState::Destination{urls, mode});
                              window.palette().open(window, false);
                          }));
    }
    FileListMenu::add(*this, QStringLiteral("Add to Shelf"), QStringLiteral("tray.and.arrow.down"),
                      prepared([urls = targetList()] { Shelf::shared().add(urls); }));
    if (pane.listing()) {
        // Left unwrapped: it reveals the clicked item alone, without focusing the list or changing
        // its selection first.
        FileListMenu::add(*this, QStringLiteral("Show in Enclosing Folder"), QStringLiteral("folder"),
                          [&window, url = m_item.url] { window.reveal(url); });
    }
    // The clicked item alone decides whether the entry appears, while the action covers the
    // selection.
    if (TrashLog::shared().original(m_item.url)) {
        FileListMenu::add(*this, QStringLiteral("Put Back"), QStringLiteral("arrow.uturn.backward"),
                          prepared([&window] { window.putBackSelection(); }));
    }
    FileListMenu::add(*this, QStringLiteral("Show in File Manager"), QStringLiteral("macwindow"),
                      [urls = targetList()] { ShowInFinder::reveal(urls); });
    // There is no entry without a chosen editor; its name goes into the title now.
    if (const std::optional<ExternalApps::App> editor = ExternalApps::chosen(ExternalApps::Role::editor)) {
        FileListMenu::add(*this, QStringLiteral("Open in ") + editor->name,
                          QStringLiteral("chevron.left.forwardslash.chevron.right"), prepared([&window] {
                              // Read when the action runs, after `prepared` has set the selection.
                              // If nothing is selected, the active pane's folder is opened
                              // instead.
                              QList<QString> targets = window.selectedURLs();
                              if (targets.isEmpty())
                                  targets = {window.activeTab()->activePane()->url()};
                              ExternalApps::open(targets, ExternalApps::Role::editor);
                          }));
    }

    FileListMenu::addDivider(*this);
    FileListMenu::add(*this, QStringLiteral("Rename"), QStringLiteral("pencil"),
                      prepared([&window] { window.beginRename(); }));
    FileListMenu::add(*this, QStringLiteral("Duplicate"), QStringLiteral("plus.square.on.square"),
                      prepared([&window] { window.duplicateSelection(); }));
    FileListMenu::add(*this, QStringLiteral("Cut"), QStringLiteral("scissors"),
                      prepared([&window] { Clipboard::shared().cut(window.selectedURLs()); }));
    FileListMenu::add(*this, QStringLiteral("Copy"), QStringLiteral("doc.on.doc"),
                      prepared([&window] { Clipboard::shared().copy(window.selectedURLs()); }));
    if (m_item.category == FileCategory::image) {
        // Repeats the steps of `prepared`, whose wrapper takes no argument, because these actions
        // arrive later as a parameter and need the window passed to them.
        ImageMenu::addTo(*this, [context = m_context, item = m_item](const ImageMenu::Action& action) {
            if (context.focus)
                context.focus();
            if (context.targets)
                context.pane->setSelection(context.targets(item));
            action(context.window);
        });
    } else if (m_item.category == FileCategory::pdf) {
        FileListMenu::add(*this, QStringLiteral("Combine into PDF"), QStringLiteral("doc.on.doc"),
                          prepared([&window] { window.combineSelectionIntoPDF(); }));
        FileListMenu::add(*this, QStringLiteral("Copy Text"), QStringLiteral("text.viewfinder"),
                          prepared([&window] { window.copyTextFromSelection(); }));
    }

    FileListMenu::addDivider(*this);
    FileListMenu::add(*this, QStringLiteral("Compress to Zip"), QStringLiteral("archivebox"),
                      prepared([&window] { window.compressSelection(); }));
    // Only the last path component is examined, so a dot in a parent folder's name does not count,
    // and lower-casing lets "Backup.ZIP" match like "backup.zip".
    if (FileOperations::archiveExtensions().contains(Paths::extension(Paths::fileName(m_item.url)).toLower())) {
        FileListMenu::add(*this, QStringLiteral("Extract Here"), QStringLiteral("archivebox.circle"),
                          prepared([&window] { window.extractSelection(); }));
    }
    // There may be no active tab, hence the null test before isSplit(). The divider is added
    // inside the branch so that an unsplit tab gets no empty group.
    if (const WindowState::Tab tab = window.activeTab(); tab && tab->isSplit()) {
        FileListMenu::addDivider(*this);
        FileListMenu::add(*this, QStringLiteral("Copy to Other Pane"),
                          QStringLiteral("rectangle.righthalf.inset.filled.arrow.right"),
                          prepared([&window] { window.transferSelectionToOtherPane(TransferMode::copy); }));
        FileListMenu::add(*this, QStringLiteral("Move to Other Pane"), QStringLiteral("arrow.right.square"),
                          prepared([&window] { window.transferSelectionToOtherPane(TransferMode::move); }));
    }

    // The catalog's path commands, under this menu's own symbols and without their keys.
    FileListMenu::addDivider(*this);
    for (const auto& [id, symbol] : {std::pair{QStringLiteral("copyPath"), QStringLiteral("link")},
                                     std::pair{QStringLiteral("copyRelativePath"), QStringLiteral("link.badge.plus")}}) {
        // An id the catalog does not know gives no entry. The action copies the id, since the list
        // it is read from ends with the loop.
        if (const AppCommand* command = CommandCatalog::command(id)) {
            FileListMenu::add(*this, command->title, symbol,
                              prepared([&window, id] { FileListMenu::runCommand(window, id); }));
        }
    }

    FileListMenu::addDivider(*this);
    FileListMenu::add(*this, QStringLiteral("Move to Trash"), QStringLiteral("trash"),
                      prepared([&window] { window.trashSelection(); }));
}
