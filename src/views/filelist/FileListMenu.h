#pragma once

#include <QString>
#include <functional>

class QAction;
class QIcon;
class QMenu;
class WindowState;

// What the file list's context menus share: entries with a symbol beside
// their title, dividers that never stand twice in a row, and running a
// command of the catalog. Main thread only.
namespace FileListMenu {

// The symbol `name` as a menu icon in the theme's text colour; none for an unknown name.
QIcon icon(const QString& symbol);

// Appends an entry that runs `action`.
QAction* add(QMenu& menu, const QString& title, const QString& symbol, std::function<void()> action);

// Appends a divider unless the menu is empty or already ends with one.
void addDivider(QMenu& menu);

// Runs the catalog command `id` on the window (without asking its enabled test).
void runCommand(WindowState& window, const QString& id);

} // namespace FileListMenu
