#include "model/help/HelpPanels.h"

PanelRow HelpPanels::welcomeRow()
{
    return {.id = PanelCatalog::welcome,
            .title = QStringLiteral("Welcome to Tollin"),
            .placement = PanelPlacement::sheet,
            .command = QStringLiteral("welcome")};
}

PanelRow HelpPanels::aboutRow()
{
    return {.id = PanelCatalog::about,
            .title = QStringLiteral("About Tollin"),
            .placement = PanelPlacement::sheet,
            .command = QStringLiteral("about")};
}

Setting<bool>& HelpPanels::welcomeSeen()
{
    static Setting<bool> seen(QStringLiteral("welcomeSeen"), false);
    return seen;
}

QList<SettingBase*> HelpPanels::settings()
{
    return {&welcomeSeen()};
}
