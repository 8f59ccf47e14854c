#pragma once

#include <QList>
#include <QString>

class WindowState;

// What the tool panels (build folders, duplicates, find in files) share.
namespace ToolPanels {

// The path shown for `url` in a panel on `folder`: the rest of the path when
// it lies below the folder, else the whole path with the home folder as "~".
QString relative(const QString& folder, const QString& url);

// Hands the keyboard back to the window's file list (after a panel closed).
void returnFocus(WindowState& window);

// Moves the items to the Trash as one undoable step named `actionName`, with
// a toast, then reloads the window's active pane keeping its selection.
void trashAndReload(WindowState& window, const QList<QString>& urls, const QString& actionName);

} // namespace ToolPanels
