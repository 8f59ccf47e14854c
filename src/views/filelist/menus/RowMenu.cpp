#include "views/filelist/menus/RowMenu.h"

#include "model/commands/CommandCatalog.h"
#include "model/palette/PaletteState.h"
#include "model/pane/PaneState.h"
#include "model/sidebar/SidebarStore.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "platform/desktop/ShowInFinder.h"
#include "services/apps/ExternalApps.h"
#include "services/fileops/FileOperations.h"
#include "services/fileops/Shelf.h"
#include "services/folders/TrashLog.h"
#include "support/Paths.h"
#include "views/controls/menus/CommandMenuEntry.h"
#include "views/controls/menus/MenuSymbol.h"
#include "views/filelist/menus/FileListMenu.h"
#include "views/header/ImageMenu.h"
#include "views/header/OpenWithItems.h"
#include "views/sidebar/AddToSidebarMenu.h"
#include "views/tags/TagsMenu.h"

#include <algorithm>
#include <utility>

RowMenu::RowMenu(FileListContext context, FileItem item, QWidget* parent)
    : QMenu(parent), m_context(std::move(context)), m_item(std::move(item))
{
    build();
}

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
    // Actions run after the menu has closed; they hold what they use. Most
    // first focus the pane and make the targets its selection.
    const auto prepare = [](const FileListContext& context, const FileItem& item) {
        if (context.focus)
            context.focus();
        if (context.targets)
            context.pane->setSelection(context.targets(item));
    };
    const auto prepared = [this, prepare](std::function<void()> action) {
        return [context = m_context, item = m_item, prepare, action = std::move(action)] {
            prepare(context, item);
            action();
        };
    };
    const CommandMenuEntry::Run preparedCommand = [context = m_context, item = m_item,
                                                   prepare](const AppCommand::Action& action) {
        prepare(context, item);
        action(context.window);
    };
    const auto add = [this, &preparedCommand](const CommandMenuEntry& entry) { entry.addTo(*this, preparedCommand); };

    add({.id = u"open"_qs, .symbol = u"arrow.up.forward.square"_qs});
    if (isFolder) {
        add({.id = u"openInNewTab"_qs, .symbol = u"plus.square.on.square"_qs});
        QList<QString> folders;
        for (const QString& url : targetList()) {
            const std::optional<FileItem> loaded = pane.item(url);
            if (loaded && loaded->isFolder)
                folders.append(loaded->destination);
        }
        AddToSidebarMenu::append(*this, folders, SidebarStore::shared());
    }
    QMenu* openWith = addMenu(MenuSymbol::icon(QStringLiteral("square.grid.2x2")), QStringLiteral("Open With"));
    OpenWithItems::addTo(*openWith, targetList());
    add({.id = u"quickLook"_qs});
    add({.id = u"getInfo"_qs});
    // Compare: the clicked item is one of exactly two selected items.
    if (pane.selection().size() == 2 && pane.selection().contains(m_item.url))
        add({.id = u"compare"_qs});
    TagsMenu::addTo(*this, targetList());
    // Move to…, Copy to… and Add to Shelf take the targets in display order,
    // also those the pane no longer lists; Move to… and Copy to… pick their
    // destination in the palette.
    for (const auto& [id, mode] : {std::pair{u"moveTo"_qs, TransferMode::move}, std::pair{u"copyTo"_qs, TransferMode::copy}}) {
        CommandMenuEntry{.id = id}.addTo(*this, prepared([&window, urls = targetList(), mode] {
            if (urls.isEmpty())
                return;
            window.palette().setDestination(PaletteState::Destination{urls, mode});
            window.palette().open(window, false);
        }));
    }
    CommandMenuEntry{.id = u"addToShelf"_qs}.addTo(*this, prepared([urls = targetList()] { Shelf::shared().add(urls); }));
    if (pane.listing()) {
        FileListMenu::add(*this, QStringLiteral("Show in Enclosing Folder"), QStringLiteral("folder"),
                          [&window, url = m_item.url] { window.reveal(url); });
    }
    if (TrashLog::shared().original(m_item.url))
        add({.id = u"putBack"_qs});
    // The targets, without focusing the pane or changing its selection.
    CommandMenuEntry{.id = u"showInFinder"_qs}.addTo(*this, [urls = targetList()] { ShowInFinder::reveal(urls); });
    if (const std::optional<ExternalApps::App> editor = ExternalApps::chosen(ExternalApps::Role::editor))
        CommandMenuEntry{.title = u"Open in "_qs + editor->name}.addTo(*this, CommandCatalog::openInEditor(), preparedCommand);

    FileListMenu::addDivider(*this);
    add({.id = u"rename"_qs});
    add({.id = u"duplicate"_qs});
    add({.id = u"cut"_qs});
    add({.id = u"copy"_qs});
    if (m_item.category == FileCategory::image) {
        ImageMenu::addTo(*this, preparedCommand);
    } else if (m_item.category == FileCategory::pdf) {
        add({.id = u"combinePDF"_qs});
        add({.id = u"copyText"_qs, .title = u"Copy Text"_qs});
    }

    FileListMenu::addDivider(*this);
    add({.id = u"compress"_qs});
    if (FileOperations::archiveExtensions().contains(Paths::extension(Paths::fileName(m_item.url)).toLower()))
        add({.id = u"extract"_qs});
    if (const WindowState::Tab tab = window.activeTab(); tab && tab->isSplit()) {
        FileListMenu::addDivider(*this);
        add({.id = u"copyToOther"_qs, .symbol = u"rectangle.righthalf.inset.filled.arrow.right"_qs});
        add({.id = u"moveToOther"_qs});
    }

    FileListMenu::addDivider(*this);
    add({.id = u"copyPath"_qs});
    add({.id = u"copyRelativePath"_qs, .symbol = u"link.badge.plus"_qs});

    FileListMenu::addDivider(*this);
    add({.id = u"trash"_qs});
}
