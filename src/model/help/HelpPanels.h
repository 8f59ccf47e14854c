#pragma once

#include "model/panels/PanelCatalog.h"
#include "platform/settings/Setting.h"

#include <QList>

namespace PanelCatalog {
// The welcome sheet.
inline const QString welcome = QStringLiteral("welcome");
// About Tollin.
inline const QString about = QStringLiteral("about");
} // namespace PanelCatalog

// The help sheets' rows of the panel catalog, and the welcome sheet's setting.
namespace HelpPanels {

PanelRow welcomeRow();
PanelRow aboutRow();

// Whether the welcome sheet has been shown ("welcomeSeen", false when absent).
Setting<bool>& welcomeSeen();
QList<SettingBase*> settings();

} // namespace HelpPanels
