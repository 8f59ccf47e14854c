#include "views/sidebar/SidebarReorder.h"

#include <QVBoxLayout>

QWidget* sidebarReorderList(const QString& space, int spacing, const QList<SidebarReorderEntry>& entries,
                            SidebarReorderMove move, QWidget* parent)
{
    // Items are laid out in a plain stack for now; dragging them arrives with
    // the shared drag-to-reorder (the space and `move` are kept for it).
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
