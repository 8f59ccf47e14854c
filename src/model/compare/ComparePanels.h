#pragma once

#include "model/panels/PanelCatalog.h"

namespace PanelCatalog {
// Compare.
inline const QString compare = QStringLiteral("compare");
} // namespace PanelCatalog

// The comparison's row of the panel catalog: it shows only a pair of items,
// though a request for fewer holds the window's slot.
namespace ComparePanels {

PanelRow compareRow();

} // namespace ComparePanels
