#include "model/palette/PalettePanels.h"

#include "model/palette/PaletteState.h"
#include "model/window/WindowState.h"

namespace {

std::optional<PanelRequest> paletteShown(const QString& id, const WindowState& window)
{
    return window.palette().isOpen() ? std::optional(PanelRequest{id, {}, {}}) : std::nullopt;
}

} // namespace

PanelRow PalettePanels::paletteRow()
{
    return {.id = PanelCatalog::palette,
            .title = QStringLiteral("Command Palette"),
            .placement = PanelPlacement::coversPanes,
            .command = QStringLiteral("palette"),
            .request = paletteShown};
}
