#pragma once

#include "model/panels/PanelCatalog.h"

namespace PanelCatalog {
// The in-window dialog.
inline const QString dialog = QStringLiteral("dialog");
} // namespace PanelCatalog

// The in-window dialog's row of the panel catalog: shown while the window
// holds a dialog (`WindowState::dialog`), each request in a view of its own.
namespace DialogPanels {

PanelRow dialogRow();

} // namespace DialogPanels
