#include "views/header/SelectionMoreMenu.h"

#include "model/commands/CommandCatalog.h"
#include "model/window/QuickLook.h"
#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "services/fileops/Clipboard.h"
#include "support/Paths.h"
#include "views/header/ImageMenu.h"
#include "views/header/MenuSymbol.h"
#include "views/header/OpenWithItems.h"
#include "views/tags/TagsMenu.h"

#include <QKeySequence>
#include <QMenu>
#include <QSet>
#include <utility>

namespace SelectionMoreMenu {

namespace {

// NoteAttachments' picture extensions.
const QSet<QString>& pictureExtensions()
{
    static const QSet<QString> extensions{
        QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
        QStringLiteral("heic"), QStringLiteral("webp"), QStringLiteral("avif"), QStringLiteral("svg"),
        QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("bmp"),
    };
    return extensions;
}

QString moreMenuKeys(QKeyCombination keys)
{
    return QKeySequence(keys).toString(QKeySequence::NativeText);
}

} // namespace

ImageSection imageSection(const QList<FileItem>& items)
{
    if (std::all_of(items.cbegin(), items.cend(), [](const FileItem& item) { return item.category == FileCategory::image; }))
        return ImageSection::imageMenu;
    if (std::none_of(items.cbegin(), items.cend(), [](const FileItem& item) { return item.category == FileCategory::pdf; }))
        return ImageSection::none;
    for (const FileItem& item : items) {
        if (item.isFolder)
            return ImageSection::none;
        const QString extension = Paths::extension(item.url).toLower();
        if (extension == QLatin1String("pdf"))
            continue;
        if (extension != QLatin1String("svg") && pictureExtensions().contains(extension))
            continue;
        return ImageSection::none;
    }
    return ImageSection::mixed;
}

QList<Entry> entries(const QList<FileItem>& items)
{
    QList<Entry> result{Entry::openWith, Entry::quickLook, Entry::getInfo};
    if (items.size() == 2 && items[0].isFolder == items[1].isFolder)
        result.append(Entry::compare);
    result.append({Entry::tags, Entry::divider, Entry::duplicate, Entry::cut, Entry::copy});
    switch (imageSection(items)) {
    case ImageSection::imageMenu:
        result.append(Entry::imageMenu);
        break;
    case ImageSection::mixed:
        if (items.size() != 1)
            result.append(Entry::combineIntoPDF);
        result.append({Entry::makeImageSets, Entry::copyText});
        break;
    case ImageSection::none:
        break;
    }
    result.append({Entry::compress, Entry::airDrop, Entry::copyPath});
    if (items.size() == 1 && !items[0].isFolder)
        result.append(Entry::copyAs);
    if (std::any_of(items.cbegin(), items.cend(), [](const FileItem& item) { return item.cloud.has_value(); }))
        result.append({Entry::divider, Entry::downloadNow, Entry::removeDownload});
    return result;
}

QString title(Entry entry)
{
    switch (entry) {
    case Entry::openWith: return QStringLiteral("Open With");
    case Entry::quickLook: return QStringLiteral("Quick Look");
    case Entry::getInfo: return QStringLiteral("Get Info");
    case Entry::compare: return QStringLiteral("Compare");
    case Entry::tags: return QStringLiteral("Tags");
    case Entry::divider: return {};
    case Entry::duplicate: return QStringLiteral("Duplicate");
    case Entry::cut: return QStringLiteral("Cut");
    case Entry::copy: return QStringLiteral("Copy");
    case Entry::imageMenu: return QStringLiteral("Image");
    case Entry::combineIntoPDF: return QStringLiteral("Combine into PDF");
    case Entry::makeImageSets: return QStringLiteral("Make Image Sets");
    case Entry::copyText: return QStringLiteral("Copy Text");
    case Entry::compress: return QStringLiteral("Compress to Zip");
    case Entry::airDrop: return QStringLiteral("AirDrop…");
    case Entry::copyPath: return QStringLiteral("Copy Path");
    case Entry::copyAs: return QStringLiteral("Copy As");
    case Entry::downloadNow: return QStringLiteral("Download Now");
    case Entry::removeDownload: return QStringLiteral("Remove Download");
    }
    return {};
}

QString symbol(Entry entry)
{
    switch (entry) {
    case Entry::openWith: return QStringLiteral("square.grid.2x2");
    case Entry::quickLook: return QStringLiteral("eye");
    case Entry::getInfo: return QStringLiteral("info.circle");
    case Entry::compare: return QStringLiteral("rectangle.split.2x1");
    case Entry::tags: return QStringLiteral("tag");
    case Entry::divider: return {};
    case Entry::duplicate: return QStringLiteral("plus.square.on.square");
    case Entry::cut: return QStringLiteral("scissors");
    case Entry::copy: return QStringLiteral("doc.on.doc");
    case Entry::imageMenu: return QStringLiteral("photo");
    case Entry::combineIntoPDF: return QStringLiteral("doc.on.doc");
    case Entry::makeImageSets: return QStringLiteral("square.stack.3d.up");
    case Entry::copyText: return QStringLiteral("text.viewfinder");
    case Entry::compress: return QStringLiteral("archivebox");
    case Entry::airDrop: return QStringLiteral("dot.radiowaves.left.and.right");
    case Entry::copyPath: return QStringLiteral("link");
    case Entry::copyAs: return QStringLiteral("doc.on.clipboard");
    case Entry::downloadNow: return QStringLiteral("icloud.and.arrow.down");
    case Entry::removeDownload: return QStringLiteral("icloud.slash");
    }
    return {};
}

QString keys(Entry entry)
{
    switch (entry) {
    case Entry::quickLook: return moreMenuKeys(Qt::CTRL | Qt::Key_Y);
    case Entry::getInfo: return moreMenuKeys(Qt::CTRL | Qt::Key_I);
    case Entry::duplicate: return moreMenuKeys(Qt::CTRL | Qt::Key_D);
    case Entry::cut: return moreMenuKeys(Qt::CTRL | Qt::Key_X);
    case Entry::copy: return moreMenuKeys(Qt::CTRL | Qt::Key_C);
    case Entry::copyPath: return moreMenuKeys(Qt::ALT | Qt::CTRL | Qt::Key_C);
    default: return {};
    }
}

bool isAvailable(Entry entry)
{
    switch (entry) {
    case Entry::openWith:
    case Entry::quickLook:
    case Entry::getInfo:
    case Entry::compare:
    case Entry::tags:
    case Entry::divider:
    case Entry::duplicate:
    case Entry::cut:
    case Entry::copy:
    case Entry::imageMenu:
    case Entry::combineIntoPDF:
    case Entry::makeImageSets:
    case Entry::copyText:
    case Entry::compress:
    case Entry::copyPath:
    case Entry::copyAs:
        return true;
    default:
        return false;
    }
}

QMenu* build(const QList<FileItem>& items, WindowState& window, std::function<void()> activate)
{
    auto* menu = new QMenu;
    QStringList urls;
    for (const FileItem& item : items)
        urls.append(item.url);
    WindowState* target = &window;
    const auto run = [activate, target](std::function<void(WindowState&)> action) {
        return [activate, target, action] {
            if (activate)
                activate();
            action(*target);
        };
    };
    for (const Entry entry : entries(items)) {
        if (!isAvailable(entry))
            continue;
        if (entry == Entry::divider) {
            menu->addSeparator();
            continue;
        }
        if (entry == Entry::openWith) {
            QMenu* openWith = menu->addMenu(MenuSymbol::icon(symbol(entry)), title(entry));
            OpenWithItems::addTo(*openWith, urls);
            continue;
        }
        if (entry == Entry::imageMenu) {
            ImageMenu::addTo(*menu, [activate, target](const ImageMenu::Action& action) {
                if (activate)
                    activate();
                action(*target);
            });
            continue;
        }
        if (entry == Entry::copyAs) {
            // The catalog's content commands, titled after what they copy, without symbols.
            QMenu* copyAs = menu->addMenu(MenuSymbol::icon(symbol(entry)), title(entry));
            for (const auto& [itemTitle, id] :
                 {std::pair{QStringLiteral("Contents (text)"), QStringLiteral("copyContents")},
                  std::pair{QStringLiteral("Data URI (base64)"), QStringLiteral("copyDataURI")}}) {
                const AppCommand* command = CommandCatalog::command(id);
                if (!command || !command->run)
                    continue;
                QObject::connect(copyAs->addAction(itemTitle), &QAction::triggered, menu, run(command->run));
            }
            continue;
        }
        if (entry == Entry::tags) {
            QAction* tags = TagsMenu::addTo(*menu, urls);
            tags->setIcon(MenuSymbol::icon(symbol(entry)));
            continue;
        }
        std::function<void(WindowState&)> action;
        switch (entry) {
        case Entry::getInfo:
            action = [](WindowState& w) {
                WindowState::URLs selected = w.selectedURLs();
                if (selected.isEmpty())
                    selected = {w.activeTab()->activePane()->url()};
                w.setInfoFor(selected);
            };
            break;
        case Entry::quickLook:
            action = [](WindowState& w) { toggleQuickLook(w); };
            break;
        case Entry::compare:
            action = [](WindowState& w) { w.compareCandidates(); };
            break;
        case Entry::duplicate:
            action = [](WindowState& w) { w.duplicateSelection(); };
            break;
        case Entry::combineIntoPDF:
            action = [](WindowState& w) { w.combineSelectionIntoPDF(); };
            break;
        case Entry::makeImageSets:
            action = [](WindowState& w) { w.makeImageSetsFromSelection(); };
            break;
        case Entry::copyText:
            action = [](WindowState& w) { w.copyTextFromSelection(); };
            break;
        case Entry::compress:
            action = [](WindowState& w) { w.compressSelection(); };
            break;
        case Entry::cut:
            action = [](WindowState& w) { Clipboard::shared().cut(w.selectedURLs()); };
            break;
        case Entry::copy:
            action = [](WindowState& w) { Clipboard::shared().copy(w.selectedURLs()); };
            break;
        case Entry::copyPath:
            action = [](WindowState& w) { w.copyPaths(false); };
            break;
        default:
            continue;
        }
        QAction* item = menu->addAction(MenuSymbol::icon(symbol(entry)), title(entry));
        const QString hint = keys(entry);
        if (!hint.isEmpty())
            item->setShortcut(QKeySequence(hint, QKeySequence::NativeText));
        item->setShortcutContext(Qt::WidgetShortcut);
        QObject::connect(item, &QAction::triggered, menu, run(action));
    }
    return menu;
}

} // namespace SelectionMoreMenu
