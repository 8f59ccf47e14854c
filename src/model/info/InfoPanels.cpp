#include "model/info/InfoPanels.h"

namespace {

QVariant itemsIdentity(const PanelRequest& request)
{
    return QStringList(request.urls);
}

} // namespace

PanelRow InfoPanels::infoRow()
{
    return {.id = PanelCatalog::info,
            .title = QStringLiteral("Get Info"),
            .placement = PanelPlacement::coversPanes,
            .command = QStringLiteral("getInfo"),
            .identity = itemsIdentity};
}
