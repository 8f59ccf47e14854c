#include "views/content/viewers/ViewerSlot.h"

#include <QBoxLayout>
#include <QWidget>

namespace ViewerSlot {

void present(QBoxLayout& layout, QPointer<QWidget>& shown, QWidget* view)
{
    if (shown) {
        layout.removeWidget(shown);
        shown->hide();
        shown->deleteLater();
    }
    shown = view;
    layout.addWidget(view, 1);
    view->show();
}

} // namespace ViewerSlot
