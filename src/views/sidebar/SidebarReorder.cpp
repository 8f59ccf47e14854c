/*
 * Builds a vertical list whose items can be dragged to a new place, tying the container, a shared
 * Reorderer and one handle per entry together. A finished drag is only reported through `move`;
 * nothing here changes the order itself.
 */
#include "views/sidebar/SidebarReorder.h"

#include "support/Reorderer.h"
#include "views/controls/layout/ReorderContainer.h"

QWidget* sidebarReorderList(const QString& space, int spacing, const QList<SidebarReorderEntry>& entries,
                            SidebarReorderMove move, QWidget* parent)
{
    auto* list = new ReorderContainer(ReorderAxis::vertical, spacing, parent);
    list->setFillsAcross(true);
    list->setObjectName(space);
    list->setProperty("reorderSpace", space);
    // The list owns the drag state its handles and layout refer to.
    auto* reorderer = new Reorderer<QString>(ReorderAxis::vertical, space, list);
    reorderContainer(list, *reorderer);
    QList<QWidget*> items;
    for (const SidebarReorderEntry& entry : entries) {
        reorderItem(entry.item, entry.id);
        // An entry without a handle of its own is dragged by the item itself.
        reorderHandle<QString>(entry.handle ? entry.handle : entry.item, list, entry.id, *reorderer,
                               [move](const QString& dragged, const QString& onto) {
                                   // A drop onto the dragged item itself changes nothing and is
                                   // not reported. Dragging "a" onto "c" calls move("a", "c").
                                   if (move && dragged != onto)
                                       move(dragged, onto);
                               });
        items.append(entry.item);
    }
    list->setItems(items);
    return list;
}
