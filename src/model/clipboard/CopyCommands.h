#pragma once

#include "model/commands/AppCommand.h"

#include <QList>

namespace CopyCommands {

// Copying the selection's paths, text and data, and showing it in the
// desktop's file manager.
QList<AppCommand> table();

} // namespace CopyCommands
