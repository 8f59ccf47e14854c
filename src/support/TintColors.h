#pragma once

#include "support/ColorToken.h"

#include <QColor>

// Turns tints into the colours to draw with. Every view resolves its token
// colours here, so the active theme's colours take effect in one place.
// Thread-safe.
namespace TintColors {

// The colour of a theme token (for now the light colours of the default theme).
QColor color(ColorToken token);

// A fixed tint's colour, or its token's.
QColor resolve(const Tint& tint);

} // namespace TintColors
