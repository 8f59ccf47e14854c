#include "views/controls/PointerPosition.h"

#include <QCursor>
#include <QTimer>

#include <optional>

namespace PointerPosition {

QPoint global()
{
    static std::optional<QPoint> known;
    if (!known) {
        known = QCursor::pos();
        QTimer::singleShot(0, [] { known.reset(); });
    }
    return *known;
}

} // namespace PointerPosition
