#include "model/preview/PreviewPanels.h"

#include "model/window/WindowState.h"

namespace {

// Shown while the window shows the preview, or has it expanded.
std::optional<PanelRequest> previewShown(const QString& id, const WindowState& window)
{
    return window.showPreview() || window.previewExpanded() ? std::optional(PanelRequest{id, {}, {}}) : std::nullopt;
}

} // namespace

PanelRow PreviewPanels::previewRow()
{
    return {.id = PanelCatalog::preview,
            .title = QStringLiteral("Preview"),
            .placement = PanelPlacement::besidePanes,
            .command = QStringLiteral("togglePreview"),
            .request = previewShown};
}
