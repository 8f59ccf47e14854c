#pragma once

#include "model/commands/AppCommand.h"

#include <QList>
#include <optional>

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
// The git commands on the active pane's repository (two of them open the
// review panel).
QList<AppCommand> gitCommands();
// The path, relative to `root`, of the one selected file of the active pane,
// for its history; none for no file, several items, a folder, or a file
// outside `root`.
std::optional<QString> gitHistoryPath(const WindowState& window, const QString& root);

// The tool panels (find in files, duplicates, build folders), tidying,
// archives, putting back and sidebar pins.
QList<AppCommand> toolCommands();

// Copying the selection's paths, text and data, and showing it in the
// desktop's file manager.
QList<AppCommand> clipboardCommands();

// The named commands of the computed groups: saving a search to the sidebar,
// choosing a theme and opening the themes folder.
QList<AppCommand> groupCommands();

// Updates, About, the support mails, the guide and the welcome sheet.
QList<AppCommand> helpCommands();
// One command per guide article, in the guide's order: it opens the settings
// sheet's Learn page on that article. Not a table: built on each read.
QList<AppCommand> learnCommands();

} // namespace CommandTable
