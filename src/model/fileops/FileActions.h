#pragma once

#include "records/BatchRename.h"
#include "records/TransferMode.h"

#include <QList>
#include <QString>

class PaneState;
class WindowState;

// The window's actions on the files of its active pane: duplicate, trash,
// transfer to the other pane, paste, new items, renames, and ejecting a
// volume. The file work goes through `FileOperations` with the window's undo
// manager; the asynchronous actions remember the pane active at the call,
// return at once and leave the work to the window's task owner, which selects
// the results in that pane while the window lives.
namespace FileActions {

// Copies each selected item beside itself and selects the copies.
void duplicateSelection(WindowState& window);
// Trashes the selection and, once it has gone, selects the nearest item left
// (below first, then above, as the pane showed them).
void trashSelection(WindowState& window);
// Copies or moves the selection into the folder of the tab's other pane and selects the results there.
void transferSelectionToOtherPane(WindowState& window, TransferMode mode);
// Takes the file clipboard into the active pane's folder: moves what was cut (or everything with `forceMove`).
void paste(WindowState& window, bool forceMove);
// Shows `url` selected in the active pane, going to its parent folder when the pane shows another.
void reveal(WindowState& window, const QString& url);
// Opens every selected folder in a new tab, in order.
void openSelectionInNewTabs(WindowState& window);

// "untitled folder" (or the next free name), selected and renaming inline
// once it is made.
void newFolder(WindowState& window);
// An empty "untitled.txt" (or the next free name), selected and renaming
// inline once it is made.
void newFile(WindowState& window);
// One item selected: renames it inline; more: opens the batch-rename panel.
void beginRename(WindowState& window);
// Ends the inline rename in `pane` at once, renames the item and, once the
// disk has answered, selects it under its new name.
void commitRename(WindowState& window, const QString& url, const QString& to, PaneState& pane);
// Closes the batch-rename panel and hands the keyboard back to the file
// list, applies the plan (every entry, changed or not) with the window's undo
// manager and, once it is done, selects the renamed items in the active pane
// (the entries' own items when nothing was renamed).
void commitBatchRename(WindowState& window, const QList<BatchRename::Entry>& entries);

// Sends every pane of the window showing a folder on the volume mounted at
// `url` to the home folder, then unmounts and ejects the volume in the
// background: a toast "Ejected “NAME”" on success, a message saying why on failure.
void eject(WindowState& window, const QString& url);

} // namespace FileActions
