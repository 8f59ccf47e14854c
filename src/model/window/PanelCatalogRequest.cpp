#include "model/window/PanelCatalogRequest.h"

#include "model/panels/PanelCatalog.h"
#include "model/window/WindowState.h"

namespace PanelCatalog {

std::optional<PanelRequest> request(const QString& id, const WindowState& window)
{
    const PanelRow* shown = row(id);
    if (shown && shown->request)
        return shown->request(id, window);
    const std::optional<PanelRequest>& open = window.panel();
    if (!open || open->id != id)
        return std::nullopt;
    if (!shown || (shown->shows && !shown->shows(*open)))
        return std::nullopt;
    return open;
}

} // namespace PanelCatalog
