/*
 * Builds one constant catalog row tying the panel's id to its title, placement and command.
 */
#include "model/review/ReviewPanels.h"

PanelRow ReviewPanels::reviewRow()
{
    return {.id = PanelCatalog::review,
            .title = QStringLiteral("Review Changes"),
            .placement = PanelPlacement::coversPanes,
            .command = QStringLiteral("reviewChanges")};
}
