/*
 * Builds the shared parts of context menus: entries get a symbol drawn in the theme's text colour,
 * and commands are looked up by id when they run.
 */
#include "views/filelist/FileListMenu.h"

#include "model/commands/CommandCatalog.h"
#include "services/themes/Theme.h"
#include "support/Symbols.h"
#include "views/icons/SymbolImage.h"

#include <QAction>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>

namespace {

constexpr qreal fileListMenuIconSize = 16;

} // namespace

namespace FileListMenu {

QIcon icon(const QString& symbol)
{
    if (Symbols::resourcePath(symbol).isEmpty())
        return {};
    // Without an application object the pixel ratio falls back to 1.0.
    const QPixmap image =
        SymbolImage::pixmap(symbol, fileListMenuIconSize, Theme::text.color(), qApp ? qApp->devicePixelRatio() : 1.0);
    return image.isNull() ? QIcon() : QIcon(image);
}

QAction* add(QMenu& menu, const QString& title, const QString& symbol, std::function<void()> action)
{
    QAction* entry = menu.addAction(icon(symbol), title);
    // Overrides platforms and styles that hide icons in menus.
    entry->setIconVisibleInMenu(true);
    // With the menu as context, the connection ends when the menu is destroyed. An empty action
    // leaves an entry that does nothing.
    QObject::connect(entry, &QAction::triggered, &menu, [action = std::move(action)] {
        if (action)
            action();
    });
    return entry;
}

void addDivider(QMenu& menu)
{
    const QList<QAction*> entries = menu.actions();
    if (entries.isEmpty() || entries.last()->isSeparator())
        return;
    menu.addSeparator();
}

void runCommand(WindowState& window, const QString& id)
{
    // An unknown id, or a command with nothing to run, is passed over silently.
    const AppCommand* command = CommandCatalog::command(id);
    if (command && command->run)
        command->run(window);
}

} // namespace FileListMenu
