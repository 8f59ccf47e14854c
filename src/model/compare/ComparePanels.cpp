#include "model/compare/ComparePanels.h"

namespace {

bool isPair(const PanelRequest& request)
{
    return request.urls.size() == 2;
}

} // namespace

PanelRow ComparePanels::compareRow()
{
    return {.id = PanelCatalog::compare,
            .title = QStringLiteral("Compare"),
            .placement = PanelPlacement::coversPanes,
            .command = QStringLiteral("compare"),
            .shows = isPair};
}
