#include "model/window/DialogPanels.h"

#include "model/window/DialogRequest.h"
#include "model/window/WindowState.h"

namespace {

std::optional<PanelRequest> dialogShown(const QString& id, const WindowState& window)
{
    return window.dialog() ? std::optional(PanelRequest{id, {}, window.dialog()->id}) : std::nullopt;
}

// Each dialog request gets a view of its own.
QVariant requestIdentity(const PanelRequest& request)
{
    return request.argument;
}

} // namespace

PanelRow DialogPanels::dialogRow()
{
    return {.id = PanelCatalog::dialog,
            .title = QStringLiteral("Dialog"),
            .placement = PanelPlacement::sheet,
            .command = QString(), // no command: the window's code sets a dialog
            .identity = requestIdentity,
            .request = dialogShown};
}
