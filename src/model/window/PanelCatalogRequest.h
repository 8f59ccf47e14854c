#pragma once

#include "model/panels/PanelRequest.h"

#include <QString>
#include <optional>

class WindowState;

namespace PanelCatalog {

// What the window asks of the row `id` now: the row's own answer for the
// rows that keep their state elsewhere (the palette while it is open, the
// dialog while one is set, the preview while it shows, the terminal while
// the active tab shows one of its sessions); else its slot, for the panels
// it keeps there, when the row shows the request; else none.
std::optional<PanelRequest> request(const QString& id, const WindowState& window);

} // namespace PanelCatalog
