#pragma once

#include "model/sidebar/SidebarStore.h"
#include "views/sidebar/SidebarRows.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

// Puts the shared sidebar store back to its defaults (the tests share one process).
inline void resetSidebarStore()
{
    SidebarStore& store = SidebarStore::shared();
    store.setGroups({});
    store.setSearches({});
    store.setSectionOrder({});
    store.setCustomFavorites({});
    store.setFavoriteOrder({});
    store.setFavoriteNames({});
    store.setHiddenFavorites({});
    store.setCollapsed({});
    store.setRenamingGroup(std::nullopt);
    store.setRenamingSearch(std::nullopt);
    store.setShowFavorites(true);
    store.setShowRecent(true);
    store.setShowLocations(true);
    store.setShowCloud(true);
    store.setShowTags(true);
    store.save();
}

// Drags local files onto `target` and drops them there; returns whether the drop was accepted.
inline bool dropFiles(QWidget* target, const QList<QString>& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// The first child of `root` of type T whose accessible name is `name`.
template <typename T>
T* findNamed(QWidget* root, const QString& name)
{
    for (T* child : root->findChildren<T*>()) {
        if (child->accessibleName() == name && child->isVisibleTo(root))
            return child;
    }
    return nullptr;
}
