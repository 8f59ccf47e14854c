/*
 * Assembles the Image submenu from two kinds of entry. Catalog commands are added by id through
 * CommandMenuEntry, while the Convert to and Resize choices are plain actions made by a local
 * helper. Both kinds receive the caller's run, so the menu never picks a window itself.
 */
#include "views/header/ImageMenu.h"

#include "model/window/WindowState.h"
#include "services/images/ImageConverter.h"
#include "views/controls/menus/CommandMenuEntry.h"
#include "views/controls/menus/MenuSymbol.h"

#include <QMenu>

namespace ImageMenu {

QMenu* addTo(QMenu& menu, Run run)
{
    QMenu* image = menu.addMenu(MenuSymbol::icon(QStringLiteral("photo")), QStringLiteral("Image"));
    image->setObjectName(QStringLiteral("imageMenu"));
    // Convert to and Resize show each choice by its own name, without a symbol.
    const auto entry = [run](QMenu& into, const QString& title, const QIcon& icon, Action action) {
        QAction* item = into.addAction(icon, title);
        // The submenu is the connection's context, so the handler goes when the submenu does. run
        // and action are held by value because they must outlive this call.
        QObject::connect(item, &QAction::triggered, &into, [run, action = std::move(action)] { run(action); });
        return item;
    };

    // The key is shown beside Copy Image; the catalog's command answers it.
    CommandMenuEntry{.id = QStringLiteral("copyImage")}.addTo(*image, run, CommandMenuEntry::Keys::shown);

    QMenu* convert = image->addMenu(MenuSymbol::icon(QStringLiteral("arrow.triangle.2.circlepath")), QStringLiteral("Convert to"));
    // A conversion entry sets the format and leaves the size as nullopt; the Resize entries below
    // do the reverse. One click therefore changes one of the two.
    for (const ImageConverter::Format format : ImageConverter::Format::available()) {
        entry(*convert, format.title(), {},
              [format](WindowState& window) { window.convertSelectedImages(format, std::nullopt); });
    }
    QMenu* resize =
        image->addMenu(MenuSymbol::icon(QStringLiteral("arrow.down.right.and.arrow.up.left")), QStringLiteral("Resize"));
    for (const ImageConverter::Resize& choice : ImageConverter::Resize::choices()) {
        entry(*resize, choice.title(), {},
              [choice](WindowState& window) { window.convertSelectedImages(std::nullopt, choice); });
    }
    image->addSeparator();
    // The array order is the menu order. An entry without a title here leaves that field at its
    // default.
    const CommandMenuEntry tools[] = {
        {.id = QStringLiteral("removeBackground")},
        {.id = QStringLiteral("copyText"), .title = QStringLiteral("Copy Text")},
        {.id = QStringLiteral("combinePDF")},
    };
    for (const CommandMenuEntry& tool : tools)
        tool.addTo(*image, run);
    image->addSeparator();
    const CommandMenuEntry metadata[] = {
        {.id = QStringLiteral("removeLocation"), .title = QStringLiteral("Remove Location")},
        {.id = QStringLiteral("removeMetadata"), .title = QStringLiteral("Remove All Metadata")},
    };
    for (const CommandMenuEntry& removal : metadata)
        removal.addTo(*image, run);
    return image;
}

} // namespace ImageMenu
