#pragma once

#include "model/commands/AppCommand.h"

#include <QList>

namespace TerminalCommands {

// Showing the terminal panel and starting a session.
QList<AppCommand> table();

} // namespace TerminalCommands
