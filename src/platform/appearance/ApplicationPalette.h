#pragma once

#include <QPalette>
#include <optional>

// The application palette that Qt's style draws its own widgets with (scroll
// bars, menus, tool tips): the desktop's, or the program's own in its place.
// The program's palette is never taken for the desktop's: `desktop()` is
// what `ApplicationAppearance` reads the desktop's lightness from. Main thread.
namespace ApplicationPalette {

// Sets the program's own application palette; nothing puts the desktop's
// back. Does nothing without a GUI application.
void set(const std::optional<QPalette>& palette);

// The desktop's palette: the application palette, or while the program's own
// is set, the one it replaced.
QPalette desktop();

// Whether the application palette is being changed by `set` right now.
bool isSettingOwn();

// Someone else set the application palette: it counts as the desktop's again.
void replacedByOthers();

} // namespace ApplicationPalette
