#pragma once

// Makes assistive technologies read the program's switches and checkboxes
// with the value "On" or "Off". Installed once, by the first toggle made.
namespace ToggleAccessibility {

void install();

} // namespace ToggleAccessibility
