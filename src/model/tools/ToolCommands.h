#pragma once

#include "model/commands/AppCommand.h"

#include <QList>

namespace ToolCommands {

// The tool panels (find in files, duplicates, build folders, space), tidying,
// archives, putting back and sidebar pins.
QList<AppCommand> table();

} // namespace ToolCommands
