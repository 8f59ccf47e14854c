#pragma once

#include "model/panels/PanelCatalog.h"

namespace PanelCatalog {
// Review Changes.
inline const QString review = QStringLiteral("review");
} // namespace PanelCatalog

// The review panel's row of the panel catalog.
namespace ReviewPanels {

PanelRow reviewRow();

} // namespace ReviewPanels
