#pragma once

#include "platform/settings/Setting.h"

#include <QList>
#include <initializer_list>

// Every declared setting of the program, gathered from the lists of their
// owners (each owner's `settings()`, in its own folder) in the order the
// program's one list (`AppRegistry`, src/app) adds them. Each key is declared
// once. Main thread only.
namespace Settings {

// An owner's list of its declared settings.
using List = QList<SettingBase*> (*)();

// Adds owners' lists after those added before; a list added already is left
// out, so adding the same lists again changes nothing.
void addLists(std::initializer_list<List> lists);

// The settings of every list added, in their order.
QList<SettingBase*> all();

} // namespace Settings
