#pragma once

#include <QPointer>

class QBoxLayout;
class QWidget;

// The one view a viewer shows at a time in its layout (a spinner while it
// reads, then the contents or a message).
namespace ViewerSlot {

// Shows `view` in `layout` in place of `shown` (which goes), and keeps it as `shown`.
void present(QBoxLayout& layout, QPointer<QWidget>& shown, QWidget* view);

} // namespace ViewerSlot
