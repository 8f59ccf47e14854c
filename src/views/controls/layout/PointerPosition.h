#pragma once

#include <QPoint>

class QWidget;

// Where the pointer is on the screen, for widgets that check after a layout
// whether it rests on them (the window system sends no enter or leave when a
// widget moves under a still pointer). Asking is a round trip to the X
// server: the answer is kept until the event loop's next turn, so a list of
// rows laid out at once asks once. Main thread only.
namespace PointerPosition {

QPoint global();
// Whether the pointer rests on `widget`, which is shown.
bool isOver(const QWidget& widget);

} // namespace PointerPosition
