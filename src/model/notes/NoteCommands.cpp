// The catalog's note rows.
#include "model/notes/NoteCommands.h"

#include "model/commands/CommandCatalog.h"
#include "model/notes/NoteActions.h"
#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "services/notes/NoteExport.h"

namespace NoteCommands {
namespace {

constexpr EventModifiers commandKey = EventModifier::command;

} // namespace

QList<AppCommand> table()
{
    using CommandCatalog::Tests::inFolder;
    return {
        {.id = u"newNote"_qs, .title = u"New Note"_qs, .symbol = u"square.and.pencil"_qs,
         .shortcut = KeyboardShortcut(U'n', EventModifier::option | EventModifier::shift | EventModifier::command),
         .keywords = u"markdown create write obsidian"_qs, .isEnabled = inFolder,
         .run = [](WindowState& window) { NoteActions::newNote(window); }},
        {.id = u"todaysNote"_qs, .title = u"Today's Note"_qs, .symbol = u"calendar.badge.plus"_qs,
         .shortcut = KeyboardShortcut(U'd', EventModifier::option | EventModifier::shift | EventModifier::command),
         .keywords = u"daily journal date obsidian"_qs,
         .run = [](WindowState& window) { NoteActions::openTodaysNote(window); }},
        {.id = u"toggleEditing"_qs, .title = u"Edit File"_qs, .symbol = u"pencil.line"_qs,
         .shortcut = KeyboardShortcut(U'e', commandKey), .keywords = u"write markdown text editor"_qs,
         .isEnabled = [](const WindowState& window) { return window.activeTab()->activePane()->selection().size() == 1; },
         .run = [](WindowState& window) { NoteActions::toggleEditing(window); }},
        {.id = u"exportPDF"_qs, .title = u"Export Note as PDF"_qs, .symbol = u"doc.richtext"_qs,
         .keywords = u"markdown print save pdf share document"_qs,
         .isEnabled = [](const WindowState& window) { return NoteActions::canExportNote(window); },
         .run = [](WindowState& window) { NoteActions::exportNote(window, NoteExport::Format::pdf); }},
        {.id = u"exportHTML"_qs, .title = u"Export Note as HTML"_qs, .symbol = u"globe"_qs,
         .keywords = u"markdown web page html save publish"_qs,
         .isEnabled = [](const WindowState& window) { return NoteActions::canExportNote(window); },
         .run = [](WindowState& window) { NoteActions::exportNote(window, NoteExport::Format::html); }},
    };
}

} // namespace NoteCommands
