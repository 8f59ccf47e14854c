// The catalog's rows that open the command palette.
#include "model/palette/PaletteCommands.h"

#include "model/commands/CommandCatalog.h"
#include "model/window/WindowState.h"
#include "model/palette/PaletteState.h"

namespace PaletteCommands {
namespace {

// Sets the palette's destination to the selected items, then opens it; nothing without a selection.
AppCommand::Action chooseDestination(TransferMode mode)
{
    return [mode](WindowState& window) {
        const WindowState::URLs urls = window.selectedURLs();
        if (urls.isEmpty())
            return;
        window.palette().setDestination(PaletteState::Destination{urls, mode});
        window.palette().open(window, false);
    };
}

} // namespace

QList<AppCommand> table()
{
    constexpr EventModifiers command = EventModifier::command;
    constexpr EventModifiers shiftCommand = EventModifier::shift | EventModifier::command;
    using CommandCatalog::Tests::somethingSelected;
    return {
        {.id = u"goToPath"_qs, .title = u"Go to Path…"_qs, .symbol = u"arrow.turn.down.right"_qs,
         .shortcut = KeyboardShortcut(U'l', command), .keywords = u"location folder"_qs,
         .run = [](WindowState& window) { window.palette().open(window, true); }},
        {.id = u"palette"_qs, .title = u"Command Palette"_qs, .symbol = u"command"_qs,
         .shortcut = KeyboardShortcut(U'k', command), .keywords = u"search jump"_qs,
         .run = [](WindowState& window) {
             if (window.palette().isOpen())
                 window.palette().close();
             else
                 window.palette().open(window, false);
         }},
        {.id = u"projects"_qs, .title = u"Projects…"_qs, .symbol = u"chevron.left.forwardslash.chevron.right"_qs,
         .shortcut = KeyboardShortcut(U'p', shiftCommand), .keywords = u"git repositories repos code switch open"_qs,
         .run = [](WindowState& window) {
             window.palette().setIsProjects(true);
             window.palette().open(window, false);
         }},
        {.id = u"moveTo"_qs, .title = u"Move to…"_qs, .symbol = u"folder.badge.gearshape"_qs,
         .shortcut = KeyboardShortcut(U'm', shiftCommand), .keywords = u"send relocate destination"_qs,
         .isEnabled = somethingSelected, .run = chooseDestination(TransferMode::move)},
        {.id = u"copyTo"_qs, .title = u"Copy to…"_qs, .symbol = u"doc.on.doc"_qs,
         .keywords = u"send duplicate destination"_qs, .isEnabled = somethingSelected,
         .run = chooseDestination(TransferMode::copy)},
    };
}

} // namespace PaletteCommands
