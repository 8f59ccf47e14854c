#pragma once

// Whether this program is the desktop's default file manager: the default
// application for folders ("inode/directory") in the user's mimeapps.list, as
// GIO reads and writes it (the same list `xdg-mime` edits). Other programs'
// requests to show items in their folder reach this program through the
// desktop's file-manager service on D-Bus (see `InstanceBus`). Main thread.
namespace FileViewer {

// True when the default application for folders is this program's desktop
// entry.
bool isTollin();

// True makes this program's desktop entry the default for folders (nothing
// happens while the entry is not installed); false gives the role back to the
// desktop's own default by removing the user's choices for folders (only while
// this program is the default). Reports
// nothing: read `isTollin` back to see what holds.
void setTollin(bool tollin);

} // namespace FileViewer
