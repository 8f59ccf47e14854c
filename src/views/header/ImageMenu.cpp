#include "views/header/ImageMenu.h"

#include "model/commands/KeyboardShortcut.h"
#include "model/window/WindowState.h"
#include "services/images/ImageConverter.h"
#include "views/header/MenuSymbol.h"

#include <QMenu>

namespace ImageMenu {

QMenu* addTo(QMenu& menu, Run run)
{
    QMenu* image = menu.addMenu(MenuSymbol::icon(QStringLiteral("photo")), QStringLiteral("Image"));
    image->setObjectName(QStringLiteral("imageMenu"));
    const auto entry = [run](QMenu& into, const QString& title, const QIcon& icon, Action action) {
        QAction* item = into.addAction(icon, title);
        QObject::connect(item, &QAction::triggered, &into, [run, action = std::move(action)] { run(action); });
        return item;
    };

    QAction* copy = entry(*image, QStringLiteral("Copy Image"), MenuSymbol::icon(QStringLiteral("photo.on.rectangle")),
                          [](WindowState& window) { window.copyImagesToPasteboard(); });
    // The key is shown beside the entry; the catalog's command answers it.
    copy->setShortcut(KeyboardShortcut(U'c', EventModifier::control | EventModifier::command).keySequence());
    copy->setShortcutContext(Qt::WidgetShortcut);

    QMenu* convert = image->addMenu(MenuSymbol::icon(QStringLiteral("arrow.triangle.2.circlepath")), QStringLiteral("Convert to"));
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
    entry(*image, QStringLiteral("Remove Background"), MenuSymbol::icon(QStringLiteral("person.crop.rectangle")),
          [](WindowState& window) { window.removeBackgroundFromSelection(); });
    entry(*image, QStringLiteral("Copy Text"), MenuSymbol::icon(QStringLiteral("text.viewfinder")),
          [](WindowState& window) { window.copyTextFromSelection(); });
    entry(*image, QStringLiteral("Combine into PDF"), MenuSymbol::icon(QStringLiteral("doc.on.doc")),
          [](WindowState& window) { window.combineSelectionIntoPDF(); });
    image->addSeparator();
    entry(*image, QStringLiteral("Remove Location"), MenuSymbol::icon(QStringLiteral("location.slash")),
          [](WindowState& window) { window.removeMetadataFromSelection(false); });
    entry(*image, QStringLiteral("Remove All Metadata"), MenuSymbol::icon(QStringLiteral("eye.slash")),
          [](WindowState& window) { window.removeMetadataFromSelection(true); });
    return image;
}

} // namespace ImageMenu
