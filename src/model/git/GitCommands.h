#pragma once

#include "model/commands/AppCommand.h"

#include <QList>
#include <QString>
#include <optional>

namespace GitCommands {

// The git commands on the active pane's repository (two of them open the
// review panel).
QList<AppCommand> table();
// The path, relative to `root`, of the one selected file of the active pane,
// for its history; none for no file, several items, a folder, or a file
// outside `root`.
std::optional<QString> gitHistoryPath(const WindowState& window, const QString& root);

} // namespace GitCommands
