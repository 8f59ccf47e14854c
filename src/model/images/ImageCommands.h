#pragma once

#include "model/commands/AppCommand.h"

#include <QList>

namespace ImageCommands {

// The picture commands: copying images, removing backgrounds and metadata,
// image sets, text from images, combining into a PDF, and one command per
// conversion format and per resize choice.
QList<AppCommand> table();

} // namespace ImageCommands
