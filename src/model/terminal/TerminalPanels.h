#pragma once

#include "model/panels/PanelCatalog.h"

namespace PanelCatalog {
// The terminal under the panes.
inline const QString terminal = QStringLiteral("terminal");
} // namespace PanelCatalog

// The terminal's row of the panel catalog: shown while the active tab shows
// one of its sessions; each tab gets a panel of its own.
namespace TerminalPanels {

PanelRow terminalRow();

} // namespace TerminalPanels
