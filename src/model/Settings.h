#pragma once

#include "platform/Setting.h"

#include <QList>

// Every declared setting of the program, gathered from the lists of their
// owners, in a fixed order: the view preferences, the window, the pane, the
// sidebar, git, themes, folder sizes, link updates, web content in notes, the session, the
// launch argument and the outside applications. Each key is declared once.
namespace Settings {

QList<SettingBase*> all();

} // namespace Settings
