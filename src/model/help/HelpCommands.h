#pragma once

#include "model/commands/AppCommand.h"

#include <QList>

namespace HelpCommands {

// Updates, About, the support mails, the guide and the welcome sheet.
QList<AppCommand> table();

} // namespace HelpCommands
