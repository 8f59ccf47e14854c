#pragma once

#include "services/themes/ThemeDefinition.h"

#include <QList>

// The six themes that ship with the program, each built once on first use.
// "Tollin" is the base theme every other theme builds on.
namespace BuiltInThemes {

// The name of the base theme, "Tollin".
QString baseName();

const ThemeDefinition& tollin();
const ThemeDefinition& paper();
const ThemeDefinition& nord();
const ThemeDefinition& dracula();
const ThemeDefinition& solarized();
const ThemeDefinition& catppuccin();

// The six, in the order above.
const QList<ThemeDefinition>& all();

} // namespace BuiltInThemes
