#include "model/space/SpacePanels.h"

PanelRow SpacePanels::spaceRow()
{
    return {.id = PanelCatalog::space,
            .title = QStringLiteral("Show Space Used"),
            .placement = PanelPlacement::coversPanes,
            .command = QStringLiteral("showSpace")};
}
