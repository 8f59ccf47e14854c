#pragma once

#include "model/commands/AppCommand.h"

#include <QList>

namespace CompareCommands {

// Comparing the two items the selection offers.
QList<AppCommand> table();

} // namespace CompareCommands
