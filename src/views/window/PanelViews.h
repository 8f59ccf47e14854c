#pragma once

// Installs the views of the panel catalog's rows that the program has
// (palette, Get Info, batch rename, the settings sheet, the in-window
// dialog, the preview, the terminal). Safe to call more than once; the
// window's overlay stack and layout call it before they build a panel.
namespace PanelViews {

void install();

} // namespace PanelViews
