#pragma once

#include "model/panels/PanelCatalog.h"

namespace PanelCatalog {
// Connect to Server.
inline const QString connect = QStringLiteral("connect");
} // namespace PanelCatalog

// Connect to Server's row of the panel catalog (a sheet).
namespace ConnectPanels {

PanelRow connectRow();

} // namespace ConnectPanels
