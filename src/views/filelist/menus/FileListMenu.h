#pragma once

#include <QString>
#include <functional>

class QAction;
class QMenu;

// What the file list's context menus share with the menus of the file
// views: entries with a symbol beside their title and dividers that never
// stand twice in a row. Entries that stand for a command of the catalog are
// `CommandMenuEntry`s. Main thread only.
namespace FileListMenu {

// Appends an entry of the menu's own that runs `action`.
QAction* add(QMenu& menu, const QString& title, const QString& symbol, std::function<void()> action);

// Appends a divider unless the menu is empty or already ends with one.
void addDivider(QMenu& menu);

} // namespace FileListMenu
