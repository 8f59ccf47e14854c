#pragma once

#include "model/sidebar/Place.h"

#include <QList>
#include <QString>

// The context menu of a place row of the Recent, Cloud and Locations
// sections, as data: the view shows the entries and carries out their actions
// (a new tab on the place, revealing it in the desktop's file manager) and
// puts the Add to Sidebar entries for the place's folder in the last slot.
namespace PlaceMenu {

enum class Action { openInNewTab, reveal, divider, addToSidebar };

struct Entry {
    Action action;
    QString title;  // empty for the divider and the Add to Sidebar slot
    QString symbol;
    bool operator==(const Entry&) const = default;
};

// "Open in New Tab", "Show in File Manager", a divider, then the Add to
// Sidebar entries for the place's folder. The same for every place.
QList<Entry> entries(const Place& place);

} // namespace PlaceMenu
