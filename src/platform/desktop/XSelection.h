#pragma once

#include <QByteArrayView>
#include <optional>

// The X server's selections (the clipboard, a compositing manager's claim).
namespace XSelection {

// Whether some window owns the selection named `name` ("CLIPBOARD",
// "_NET_WM_CM_S0"); nothing when the display is not an X server.
std::optional<bool> hasOwner(QByteArrayView name);

} // namespace XSelection
