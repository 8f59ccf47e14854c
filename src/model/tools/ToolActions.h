#pragma once

class WindowState;

// Put back, tidy up, archives and sidebar pins on the window's active pane.
// The file work goes through `FileOperations` with the window's undo manager;
// the asynchronous actions remember the pane active at the call, return at
// once and leave the work to the window's task owner. Main thread only.
namespace ToolActions {

// At least one selected item has an entry in the trash log.
bool selectionCanBePutBack(const WindowState& window);
// Moves the selected logged items back to where they were trashed from
// (never onto something that stands there now), with undo and a toast.
void putBackSelection(WindowState& window);
// Plans sorting the folder's loose files into category folders, asks, and tidies.
void tidyUp(WindowState& window);
// Zips the selection into one archive beside it and selects the archive.
void compressSelection(WindowState& window);
// Something is selected and every selected item is an archive.
bool selectionIsArchives(const WindowState& window);
// Extracts each selected archive in turn and selects what came out.
void extractSelection(WindowState& window);
// Pins or unpins each selected folder (or the pane's folder) in the sidebar.
void toggleSidebarSelection(WindowState& window);

} // namespace ToolActions
