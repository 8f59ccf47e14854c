#include "views/filelist/menus/FileListMenu.h"

#include "views/controls/menus/CommandMenuEntry.h"

#include <QAction>
#include <QMenu>

namespace FileListMenu {

QAction* add(QMenu& menu, const QString& title, const QString& symbol, std::function<void()> action)
{
    return CommandMenuEntry{.title = title, .symbol = symbol}.addTo(menu, std::move(action));
}

void addDivider(QMenu& menu)
{
    const QList<QAction*> entries = menu.actions();
    if (entries.isEmpty() || entries.last()->isSeparator())
        return;
    menu.addSeparator();
}

} // namespace FileListMenu
