#pragma once

#include "model/commands/AppCommand.h"

#include <QList>

namespace NoteCommands {

// New notes, today's note, editing the previewed document and exporting the
// previewed note.
QList<AppCommand> table();

} // namespace NoteCommands
