#pragma once

// Where a panel or sheet stands in its window.
enum class PanelPlacement {
    coversPanes, // laid over the whole window, the panes dimmed below it
    besidePanes, // a column beside the pane grid (the preview)
    bottom,      // a row under the pane grid (the terminal)
    sheet,       // a card over the window that the user finishes or dismisses
};
