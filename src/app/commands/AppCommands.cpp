#include "app/commands/AppCommands.h"

#include "model/commands/CommandCatalog.h"
#include "model/clipboard/CopyCommands.h"
#include "model/commands/CommandTable.h"
#include "model/compare/CompareCommands.h"
#include "model/fileops/FileCommands.h"
#include "model/git/GitCommands.h"
#include "model/help/HelpCommands.h"
#include "model/images/ImageCommands.h"
#include "model/notes/NoteCommands.h"
#include "model/palette/PaletteCommands.h"
#include "model/terminal/TerminalCommands.h"
#include "model/tools/ToolCommands.h"

namespace AppCommands {

void registerAll()
{
    // To add a feature's commands: write its table in the feature's own
    // folder (a function returning its rows) and list it here.
    CommandCatalog::addTables({
        CommandTable::tabCommands,
        FileCommands::table,
        NoteCommands::table,
        CompareCommands::table,
        CommandTable::selectionAndNavigationCommands,
        CommandTable::paneAndViewCommands,
        TerminalCommands::table,
        CommandTable::viewModeCommands,
        CommandTable::sortCommands,
        PaletteCommands::table,
        GitCommands::table,
        ImageCommands::table,
        ToolCommands::table,
        CopyCommands::table,
        CommandTable::groupCommands,
        HelpCommands::table,
    });
}

} // namespace AppCommands
