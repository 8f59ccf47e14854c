#pragma once

#include "model/panels/PanelCatalog.h"

namespace PanelCatalog {
// Batch rename.
inline const QString batchRename = QStringLiteral("batchRename");
} // namespace PanelCatalog

// Batch rename's row of the panel catalog.
namespace RenamePanels {

PanelRow batchRenameRow();

} // namespace RenamePanels
