#include "views/sidebar/SidebarReorder.h"

#include <QVBoxLayout>

QWidget* sidebarReorderList(const QString& space, int spacing, const QList<SidebarReorderEntry>& entries,
                            SidebarReorderMove move, QWidget* parent)
{
    // A plain stack; the shared drag-to-reorder container goes here, fed with
    // `space`, the entries' ids and handles, and `move`.
    auto* list = new QWidget(parent);
    list->setObjectName(space);
    list->setProperty("reorderSpace", space);
    auto* stack = new QVBoxLayout(list);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    for (const SidebarReorderEntry& entry : entries) {
        entry.item->setProperty("reorderID", entry.id);
        stack->addWidget(entry.item);
    }
    (void)move;
    return list;
}
