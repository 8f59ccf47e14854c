/*
 * Answers pointer questions from one briefly cached cursor position.
 */
#include "views/controls/layout/PointerPosition.h"

#include <QCursor>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace PointerPosition {

QPoint global()
{
    static std::optional<QPoint> known;
    if (!known) {
        known = QCursor::pos();
        // A zero timer fires only once control returns to the event loop.
        QTimer::singleShot(0, [] { known.reset(); });
    }
    return *known;
}

bool isOver(const QWidget& widget)
{
    return widget.isVisible() && widget.rect().contains(widget.mapFromGlobal(global()));
}

} // namespace PointerPosition
