/*
 * Fills a menu with actions that change the sidebar store for a list of folder paths. What the
 * store holds is read once, while the menu is being built, and decides which entries appear. The
 * actions run later and work on their own copies of the paths, reaching the store through a
 * pointer, so the store has to outlive the menu.
 */
#include "views/sidebar/AddToSidebarMenu.h"

#include "model/sidebar/SidebarStore.h"
#include "support/Symbols.h"

#include <QIcon>
#include <QMenu>

QIcon sidebarMenuIcon(const QString& symbol)
{
    if (symbol.isEmpty())
        return {};
    const QString path = Symbols::resourcePath(symbol);
    return path.isEmpty() ? QIcon() : QIcon(path);
}

void AddToSidebarMenu::append(QMenu& menu, const QList<QString>& urls, SidebarStore& store)
{
    // Set only for a list of exactly one path. With none or several it stays empty, so neither
    // Remove entry appears and the submenu offers Favorites without asking the store.
    const std::optional<QString> single = urls.size() == 1 ? std::optional<QString>(urls.first()) : std::nullopt;
    SidebarStore* target = &store;
    if (single && store.isFavorite(*single)) {
        menu.addAction(sidebarMenuIcon(QStringLiteral("star.slash")), QStringLiteral("Remove from Favorites"),
                       [target, url = *single] { target->removeFavorite(url); });
    }
    if (single && store.contains(*single)) {
        menu.addAction(sidebarMenuIcon(QStringLiteral("sidebar.left")), QStringLiteral("Remove from Sidebar"),
                       [target, url = *single] { target->toggle(url); });
        return;
    }
    QMenu* submenu = menu.addMenu(sidebarMenuIcon(QStringLiteral("sidebar.left")), QStringLiteral("Add to Sidebar"));
    if (!single || !store.isFavorite(*single)) {
        submenu->addAction(sidebarMenuIcon(QStringLiteral("star")), QStringLiteral("Favorites"),
                           [target, urls] { target->addFavorites(urls); });
        submenu->addSeparator();
    }
    const QList<SidebarGroup> groups = store.groups();
    for (const SidebarGroup& group : groups) {
        // The action keeps the group's id, not its name or a reference into `groups`, which is
        // gone by the time the entry is chosen. A group named "A & B" gets the text "A && B",
        // which the menu shows as "A & B".
        QAction* action = submenu->addAction(group.name, [target, urls, id = group.id] { target->add(urls, id); });
        // Names are shown as stored: no "&" mnemonics.
        action->setText(QString(group.name).replace(QLatin1Char('&'), QStringLiteral("&&")));
    }
    if (!groups.isEmpty())
        submenu->addSeparator();
    submenu->addAction(sidebarMenuIcon(QStringLiteral("plus.rectangle.on.folder")), QStringLiteral("New Group…"),
                       [target, urls] { target->newGroup(QStringLiteral("New Group"), urls, true); });
}
