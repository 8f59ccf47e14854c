#pragma once

#include "model/commands/AppCommand.h"

#include <QList>

namespace FileCommands {

// New folders and files, the commands on the selected items (info, Quick Look,
// rename, duplicate, trash, the other pane), the Shelf and the file clipboard.
QList<AppCommand> table();

} // namespace FileCommands
