#pragma once

#include <optional>

// Whether the desktop blends windows with what lies under them, so the
// transparent parts of a window (the soft shadow around a popover) show
// through. On X11 that needs a compositing manager (the owner of the
// "_NET_WM_CM_S0" selection); without one those parts turn black, and
// windows cut themselves to their shape instead. Wayland and the offscreen
// platform always blend.
namespace WindowCompositing {

bool isActive();

// Overrides the answer (tests); nothing asks the desktop again.
void setActiveForTesting(std::optional<bool> active);

} // namespace WindowCompositing
