#pragma once

#include "model/commands/AppCommand.h"

#include <QList>

// The rows of the catalog that belong to the window and its panes rather
// than to one feature: each named command with its test and action. A
// feature's own rows live in its folder (model/<feature>/<Feature>Commands);
// src/app/commands lists every table. Adding a command is one row in its
// table (and its id in the group that lists it, when it belongs to one).
namespace CommandTable {

// New windows and tabs.
QList<AppCommand> tabCommands();
// Selection, history, places and the filter.
QList<AppCommand> selectionAndNavigationCommands();
// The pane grid, tabs, side panels and the display of the active pane.
QList<AppCommand> paneAndViewCommands();
// One command per view mode and per sort key.
QList<AppCommand> viewModeCommands();
QList<AppCommand> sortCommands();

// The named commands of the computed groups: saving a search to the sidebar,
// choosing a theme and opening the themes folder.
QList<AppCommand> groupCommands();

// One command per guide article, in the guide's order: it opens the settings
// sheet's Learn page on that article. Not a table: built on each read.
QList<AppCommand> learnCommands();

} // namespace CommandTable
