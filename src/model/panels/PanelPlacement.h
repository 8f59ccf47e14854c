#pragma once

// Where a panel or sheet stands in its window.
enum class PanelPlacement {
    coversPanes, // laid over the whole window, the panes dimmed below it
    besidePanes, // a column beside the pane grid (the preview)
    bottom,      // a row under the pane grid (the terminal)
    sheet,       // a card over the window that the user finishes or dismisses
};

// Whether a panel at `placement` lies over the window (over the panes or as a
// sheet), so that the panes beneath it do not take the keyboard.
constexpr bool coversWindow(PanelPlacement placement)
{
    return placement == PanelPlacement::coversPanes || placement == PanelPlacement::sheet;
}
