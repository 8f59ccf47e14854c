#pragma once

#include "model/commands/AppCommand.h"

#include <QList>

// The rows of the catalog: each named command with its test and action, one
// table per kind of command. Adding a command is one row here (and its id in
// the group that lists it, when it belongs to one).
namespace CommandTable {

// Tabs and new items.
QList<AppCommand> tabCommands();
// New items, the commands on the selected items and the file clipboard.
QList<AppCommand> fileCommands();
// Selection, history, places and the filter.
QList<AppCommand> selectionAndNavigationCommands();
// The pane grid, tabs, side panels and the display of the active pane.
QList<AppCommand> paneAndViewCommands();
// One command per view mode and per sort key.
QList<AppCommand> viewModeCommands();
QList<AppCommand> sortCommands();
// The command palette and its modes: paths, projects, a destination to move or copy to.
QList<AppCommand> paletteCommands();

// The picture commands: copying images, image sets, and one command per
// conversion format and per resize choice.
QList<AppCommand> imageCommands();

// Every table above.
QList<QList<AppCommand>> tables();

} // namespace CommandTable
