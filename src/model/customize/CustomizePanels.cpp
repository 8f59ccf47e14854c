#include "model/customize/CustomizePanels.h"

PanelRow CustomizePanels::customizeRow()
{
    // The sheet follows the theme in place: built again, it would lose its
    // scroll position and the colour panel's target with each choice made in it.
    return {.id = PanelCatalog::customize,
            .title = QStringLiteral("Customize"),
            .placement = PanelPlacement::sheet,
            .command = QStringLiteral("customize")};
}
