#pragma once

#include "model/panels/PanelCatalog.h"

namespace PanelCatalog {
// The settings sheet.
inline const QString customize = QStringLiteral("customize");
} // namespace PanelCatalog

// The settings sheet's row of the panel catalog.
namespace CustomizePanels {

PanelRow customizeRow();

} // namespace CustomizePanels
