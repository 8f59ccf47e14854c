#pragma once

#include "model/commands/AppCommand.h"

#include <QList>

namespace PaletteCommands {

// The command palette and its modes: paths, projects, a destination to move or
// copy to.
QList<AppCommand> table();

} // namespace PaletteCommands
