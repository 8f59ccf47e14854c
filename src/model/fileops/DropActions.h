#pragma once

#include "records/PaneEdge.h"
#include "records/TransferMode.h"

#include <QList>
#include <QString>
#include <Qt>

class PaneState;
class WindowState;

// Files dropped on a window: into a folder (copied or moved there), or on a
// pane's edge (opened in a new pane beside it).
namespace DropActions {

// Opens dropped items in a new pane split off `beside` at `edge` in the
// active tab: a dropped folder itself, else the first item's folder with
// the dropped items of that folder selected. Nothing for an empty list or
// when the tab refuses the split.
void openDropped(WindowState& window, const QList<QString>& urls, const PaneState& beside, PaneEdge edge);
// Copies or moves dropped items into the folder `into` through the file
// operations, with the window's task owner; returns at once. The transfer
// follows `dropMode` for the keys held now. When the transfer is done and
// `pane` still shows that folder, it reloads with the transferred items selected.
void drop(WindowState& window, const QList<QString>& urls, const QString& into, PaneState& pane);
// The transfer a drop makes for these modifier keys: Ctrl held copies, Shift
// held moves, otherwise the items move when every one is on the folder's
// volume and are copied when not.
// Asks the disk about the volumes: off the main thread.
TransferMode dropMode(const QList<QString>& urls, const QString& into, Qt::KeyboardModifiers modifiers);

} // namespace DropActions
