#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

// One entry of a reorderable sidebar list: the item, its id and the widget
// whose drag moves it (the item itself, or a section's header).
struct SidebarReorderEntry {
    QWidget* item = nullptr;
    QString id;
    QWidget* handle = nullptr;
};

// Stores the outcome of a drag: the dragged id and the target id.
using SidebarReorderMove = std::function<void(const QString& dragged, const QString& onto)>;

// The stack of one reorderable list of the sidebar, in the coordinate space
// `space` ("sidebar-sections", "favorites", "saved-searches", "group-<UUID>"):
// the items one under the other, `spacing` apart. Every list of the sidebar
// is made here, so dragging to reorder is wired in this one place.
QWidget* sidebarReorderList(const QString& space, int spacing, const QList<SidebarReorderEntry>& entries,
                            SidebarReorderMove move, QWidget* parent = nullptr);
