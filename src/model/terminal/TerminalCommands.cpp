// The catalog's terminal rows.
#include "model/terminal/TerminalCommands.h"

#include "model/terminal/TerminalActions.h"

namespace TerminalCommands {
namespace {

constexpr EventModifiers commandKey = EventModifier::command;
constexpr EventModifiers shiftCommand = EventModifier::shift | EventModifier::command;

} // namespace

QList<AppCommand> table()
{
    return {
        {.id = u"toggleTerminal"_qs, .title = u"Toggle Terminal"_qs, .symbol = u"terminal"_qs,
         .shortcut = KeyboardShortcut(U'j', commandKey), .keywords = u"shell console bottom panel"_qs,
         .run = [](WindowState& window) { TerminalActions::toggleTerminal(window); }},
        {.id = u"newTerminal"_qs, .title = u"New Terminal"_qs, .symbol = u"plus.rectangle"_qs,
         .shortcut = KeyboardShortcut(U'j', shiftCommand), .keywords = u"shell console tab another"_qs,
         .run = [](WindowState& window) { TerminalActions::newTerminal(window); }},
    };
}

} // namespace TerminalCommands
