#include "model/connect/ConnectPanels.h"

PanelRow ConnectPanels::connectRow()
{
    return {.id = PanelCatalog::connect,
            .title = QStringLiteral("Connect to Server"),
            .placement = PanelPlacement::sheet,
            .command = QStringLiteral("connectToServer")};
}
