#pragma once

#include "model/panels/PanelCatalog.h"

namespace PanelCatalog {
// Get Info.
inline const QString info = QStringLiteral("info");
} // namespace PanelCatalog

// Get Info's row of the panel catalog: a fresh panel for each list of items.
namespace InfoPanels {

PanelRow infoRow();

} // namespace InfoPanels
