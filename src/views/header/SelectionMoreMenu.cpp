/*
 * Turns a list of selected items into the rows of a menu in two stages: entries() decides from the
 * items alone which rows apply and in what order, and build() drops those isAvailable() refuses
 * and makes Qt actions or submenus of the rest. moreMenuEntry() is the one table behind titles,
 * symbols and key hints, so the text queries and the built menu agree. Ordinary commands and the
 * image submenu share one runner that activates first and then acts on the window, while the Open
 * With and tags helpers receive the item URLs instead. No state is kept between calls.
 */
#include "views/header/SelectionMoreMenu.h"

#include "model/commands/CommandCatalog.h"
#include "support/Paths.h"
#include "views/controls/menus/CommandMenuEntry.h"
#include "views/controls/menus/MenuSymbol.h"
#include "views/header/ImageMenu.h"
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
    // Lower case only, so callers must lower the extension before the lookup. Being a
    // function-local static, the set is built once, on the first call.
    static const QSet<QString> extensions{
        QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
        QStringLiteral("heic"), QStringLiteral("webp"), QStringLiteral("avif"), QStringLiteral("svg"),
        QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("bmp"),
    };
    return extensions;
}

// What the menu shows for an entry: the command of the catalog it stands
// for, under this menu's own title where it has one. The submenus and the
// entries this desktop has no counterpart for are the menu's own.
CommandMenuEntry moreMenuEntry(Entry entry)
{
    // An id ties the row to a catalog command, and a title beside it replaces the command's own.
    // Rows without an id are those build() handles in a case of their own or skips as unavailable;
    // a new row meant for its default branch needs an id here to have a command to run.
    switch (entry) {
    case Entry::openWith: return {.title = u"Open With"_qs, .symbol = u"square.grid.2x2"_qs};
    case Entry::quickLook: return {.id = u"quickLook"_qs};
    case Entry::getInfo: return {.id = u"getInfo"_qs};
    case Entry::compare: return {.id = u"compare"_qs};
    case Entry::tags: return {.title = u"Tags"_qs, .symbol = u"tag"_qs};
    case Entry::divider: return {};
    case Entry::duplicate: return {.id = u"duplicate"_qs};
    case Entry::cut: return {.id = u"cut"_qs};
    case Entry::copy: return {.id = u"copy"_qs};
    case Entry::imageMenu: return {.title = u"Image"_qs, .symbol = u"photo"_qs};
    case Entry::combineIntoPDF: return {.id = u"combinePDF"_qs};
    case Entry::makeImageSets: return {.id = u"imageSets"_qs, .title = u"Make Image Sets"_qs};
    case Entry::copyText: return {.id = u"copyText"_qs, .title = u"Copy Text"_qs};
    case Entry::compress: return {.id = u"compress"_qs};
    case Entry::airDrop: return {.title = u"AirDrop…"_qs, .symbol = u"dot.radiowaves.left.and.right"_qs};
    case Entry::copyPath: return {.id = u"copyPath"_qs};
    case Entry::copyAs: return {.title = u"Copy As"_qs, .symbol = u"doc.on.clipboard"_qs};
    case Entry::downloadNow: return {.title = u"Download Now"_qs, .symbol = u"icloud.and.arrow.down"_qs};
    case Entry::removeDownload: return {.title = u"Remove Download"_qs, .symbol = u"icloud.slash"_qs};
    }
    return {};
}

} // namespace

// Tests run from the widest answer to the narrowest. An empty list satisfies all_of and so gets
// imageMenu; a.png with b.png does too. A list without a single PDF ends at none, so a.png with
// notes.txt stops there. What remains holds at least one PDF and is checked item by item.
ImageSection imageSection(const QList<FileItem>& items)
{
    if (std::all_of(items.cbegin(), items.cend(), [](const FileItem& item) { return item.category == FileCategory::image; }))
        return ImageSection::imageMenu;
    if (std::none_of(items.cbegin(), items.cend(), [](const FileItem& item) { return item.category == FileCategory::pdf; }))
        return ImageSection::none;
    // Here the extension decides, not the category. One PDF alone, or a.pdf with b.JPG, reaches
    // mixed; a.pdf with c.svg does not, because svg is turned down although the picture set
    // contains it. One folder or one foreign file is enough for none.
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

// The order of the appends is the order in the menu. Two PDFs without cloud state give openWith,
// quickLook, getInfo, compare, tags, divider, duplicate, cut, copy, combineIntoPDF, makeImageSets,
// copyText, compress, airDrop, copyPath. Rows that cannot run here are still listed; build()
// filters them.
QList<Entry> entries(const QList<FileItem>& items)
{
    QList<Entry> result{Entry::openWith, Entry::quickLook, Entry::getInfo};
    // Comparing needs exactly two items of the same kind: two files or two folders, not one of
    // each.
    if (items.size() == 2 && items[0].isFolder == items[1].isFolder)
        result.append(Entry::compare);
    result.append({Entry::tags, Entry::divider, Entry::duplicate, Entry::cut, Entry::copy});
    switch (imageSection(items)) {
    case ImageSection::imageMenu:
        result.append(Entry::imageMenu);
        break;
    case ImageSection::mixed:
        // A single PDF also counts as mixed, but there is nothing to combine it with, so it gets
        // only the other two entries.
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
    // One item with cloud state is enough, even if the others have none.
    if (std::any_of(items.cbegin(), items.cend(), [](const FileItem& item) { return item.cloud.has_value(); }))
        result.append({Entry::divider, Entry::downloadNow, Entry::removeDownload});
    return result;
}

QString title(Entry entry)
{
    return moreMenuEntry(entry).shownTitle();
}

QString symbol(Entry entry)
{
    return moreMenuEntry(entry).shownSymbol();
}

QString keys(Entry entry)
{
    return moreMenuEntry(entry).keys().toString(QKeySequence::NativeText);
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
    // Catches airDrop, downloadNow and removeDownload. A new Entry also lands here and stays out
    // of the built menu until it is listed above.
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
    // The actions keep a plain pointer to the window, so the window must outlive the menu.
    // `activate` is copied into the runner and may be empty.
    WindowState* target = &window;
    const CommandMenuEntry::Run run = [activate, target](const AppCommand::Action& action) {
        if (activate)
            activate();
        action(*target);
    };
    for (const Entry entry : entries(items)) {
        if (!isAvailable(entry))
            continue;
        switch (entry) {
        case Entry::divider:
            menu->addSeparator();
            break;
        case Entry::openWith: {
            QMenu* openWith = menu->addMenu(MenuSymbol::icon(symbol(entry)), title(entry));
            OpenWithItems::addTo(*openWith, urls);
            break;
        }
        case Entry::imageMenu:
            ImageMenu::addTo(*menu, run);
            break;
        case Entry::copyAs: {
            // The catalog's content commands, titled after what they copy, without symbols.
            QMenu* copyAs = menu->addMenu(MenuSymbol::icon(symbol(entry)), title(entry));
            for (const auto& [itemTitle, id] :
                 {std::pair{QStringLiteral("Contents (text)"), QStringLiteral("copyContents")},
                  std::pair{QStringLiteral("Data URI (base64)"), QStringLiteral("copyDataURI")}}) {
                const AppCommand* command = CommandCatalog::command(id);
                // A command the catalog lacks, or one without a run function, gets no row.
                if (!command || !command->run)
                    continue;
                // The menu is the connection's context, so the connection ends with it. The lambda
                // holds its own copy of the command's function and does not go back to the catalog
                // on a click.
                QObject::connect(copyAs->addAction(itemTitle), &QAction::triggered, menu,
                                 [run, action = command->run] { run(action); });
            }
            break;
        }
        case Entry::tags: {
            QAction* tags = TagsMenu::addTo(*menu, urls);
            tags->setIcon(MenuSymbol::icon(symbol(entry)));
            break;
        }
        default:
            moreMenuEntry(entry).addTo(*menu, run, CommandMenuEntry::Keys::shown);
            break;
        }
    }
    return menu;
}

} // namespace SelectionMoreMenu
