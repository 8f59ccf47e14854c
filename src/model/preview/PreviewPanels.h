#pragma once

#include "model/panels/PanelCatalog.h"

namespace PanelCatalog {
// The preview beside the panes.
inline const QString preview = QStringLiteral("preview");
} // namespace PanelCatalog

// The preview's row of the panel catalog: it keeps its own flags in the
// window (`showPreview`, `previewExpanded`) rather than the panel slot.
namespace PreviewPanels {

PanelRow previewRow();

} // namespace PreviewPanels
