#pragma once

#include "model/panels/PanelCatalog.h"

#include <QList>
#include <QString>

class WindowState;

namespace PanelCatalog {
// Clean Up Build Folders.
inline const QString cleanUp = QStringLiteral("cleanUp");
// Find Duplicates.
inline const QString duplicates = QStringLiteral("duplicates");
// Find in Files.
inline const QString findInFiles = QStringLiteral("findInFiles");
} // namespace PanelCatalog

// What the tool panels (build folders, duplicates, find in files) share, and
// their rows of the panel catalog.
namespace ToolPanels {

PanelRow cleanUpRow();
PanelRow duplicatesRow();
PanelRow findInFilesRow();

// The path shown for `url` in a panel on `folder`: the rest of the path when
// it lies below the folder, else the whole path with the home folder as "~".
QString relative(const QString& folder, const QString& url);

// Hands the keyboard back to the window's file list (after a panel closed).
void returnFocus(WindowState& window);

// Moves the items to the Trash as one undoable step named `actionName`, with
// a toast, then (once they have gone) reloads the window's active pane
// keeping its selection.
void trashAndReload(WindowState& window, const QList<QString>& urls, const QString& actionName);

} // namespace ToolPanels
