#pragma once

#include "model/panels/PanelCatalog.h"

namespace PanelCatalog {
// The command palette.
inline const QString palette = QStringLiteral("palette");
} // namespace PanelCatalog

// The palette's row of the panel catalog: it keeps its own model
// (`PaletteState`) and shows while that is open.
namespace PalettePanels {

PanelRow paletteRow();

} // namespace PalettePanels
