#pragma once

#include <QList>
#include <QString>

class QMenu;
class SidebarStore;

// The Add to Sidebar entries for folders, embedded in other menus: for a
// single folder, "Remove from Favorites" when it is a favorite and "Remove
// from Sidebar" when a group holds it (then nothing more); otherwise the
// "Add to Sidebar" submenu: "Favorites" (unless the single folder is one
// already), one entry per group, "New Group…". Every action goes to the store.
namespace AddToSidebarMenu {

// Appends the entries for `urls` to `menu`.
void append(QMenu& menu, const QList<QString>& urls, SidebarStore& store);

} // namespace AddToSidebarMenu

// An icon for a menu entry from a symbol name (empty: none).
class QIcon;
QIcon sidebarMenuIcon(const QString& symbol);
