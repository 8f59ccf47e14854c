#include "app/commands/AppCommands.h"

#include "model/commands/CommandCatalog.h"
#include "model/commands/CommandTable.h"

namespace AppCommands {

void registerAll()
{
    // To add a feature's commands: write its table in the feature's own
    // folder (a function returning its rows) and list it here.
    CommandCatalog::addTables({
        CommandTable::tabCommands,
        CommandTable::fileCommands,
        CommandTable::selectionAndNavigationCommands,
        CommandTable::paneAndViewCommands,
        CommandTable::viewModeCommands,
        CommandTable::sortCommands,
        CommandTable::paletteCommands,
        CommandTable::gitCommands,
        CommandTable::imageCommands,
        CommandTable::toolCommands,
        CommandTable::clipboardCommands,
        CommandTable::groupCommands,
        CommandTable::helpCommands,
    });
}

} // namespace AppCommands
