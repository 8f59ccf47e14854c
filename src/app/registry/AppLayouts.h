#pragma once

// The views of the pane layouts that live outside the file list: each brings
// its own constructor, and this one list installs them with
// `FileListLayouts`, for the program and the view tests.
namespace AppLayouts {

// Installs the view of every such layout; calling it again changes nothing.
void registerAll();

} // namespace AppLayouts
