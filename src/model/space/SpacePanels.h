#pragma once

#include "model/panels/PanelCatalog.h"

namespace PanelCatalog {
// Show Space Used.
inline const QString space = QStringLiteral("space");
} // namespace PanelCatalog

// The space panel's row of the panel catalog.
namespace SpacePanels {

PanelRow spaceRow();

} // namespace SpacePanels
