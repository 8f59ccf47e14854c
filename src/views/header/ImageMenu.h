#pragma once

#include <functional>

class QMenu;
class WindowState;

// The "Image" submenu of picture tools for a selection of pictures: Copy
// Image, Convert to (one entry per available format), Resize (one entry per
// size choice). It has no conditions of its own: the menus that place it
// decide when it shows, and every entry hands its window action to `run`,
// which decides the window and what happens first. Main thread only.
namespace ImageMenu {

using Action = std::function<void(WindowState&)>;
using Run = std::function<void(const Action&)>;

// Appends the submenu to `menu` and returns it (owned by `menu`).
QMenu* addTo(QMenu& menu, Run run);

} // namespace ImageMenu
