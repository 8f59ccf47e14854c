#pragma once

#include "support/ColorToken.h"
#include "support/RGBA.h"

#include <QColor>

// One of the colours views draw with. It holds no value: each time it is
// turned into a colour it looks its token up in the active theme's light or
// dark palette (the application's appearance decides which), so a theme or
// appearance change reaches every view at its next paint. A token the palette
// lacks draws opaque magenta.
class ThemeColor {
public:
    constexpr explicit ThemeColor(ColorToken token) : m_token(token) {}

    constexpr ColorToken token() const { return m_token; }

    // In the application's current appearance.
    QColor color() const;
    QColor color(bool dark) const;
    operator QColor() const { return color(); }

private:
    ColorToken m_token;
};

// The one place views get their colours from.
namespace Theme {

inline constexpr ThemeColor background{ColorToken::background};
inline constexpr ThemeColor sidebar{ColorToken::sidebar};
inline constexpr ThemeColor elevated{ColorToken::elevated};
inline constexpr ThemeColor hover{ColorToken::hover};
inline constexpr ThemeColor pressed{ColorToken::pressed};
inline constexpr ThemeColor selection{ColorToken::selection};
inline constexpr ThemeColor selectionUnfocused{ColorToken::selectionUnfocused};
inline constexpr ThemeColor border{ColorToken::border};
inline constexpr ThemeColor borderStrong{ColorToken::borderStrong};
inline constexpr ThemeColor text{ColorToken::text};
inline constexpr ThemeColor textSecondary{ColorToken::textSecondary};
inline constexpr ThemeColor textTertiary{ColorToken::textTertiary};
inline constexpr ThemeColor accent{ColorToken::accent};
inline constexpr ThemeColor accentFill{ColorToken::accentFill};

// Drawn for a token that the active palette lacks.
inline constexpr RGBA standBy{1, 0, 1, 1};

// The stored channels of a token in the light or dark palette of the active
// theme, or the stand-by magenta. Any thread.
RGBA color(ColorToken token, bool dark);

// The colour of a tint: fixed, or its token in the current appearance (or the given one).
QColor resolve(const Tint& tint);
QColor resolve(const Tint& tint, bool dark);

// An RGBA as a QColor with the same channels.
QColor toQColor(const RGBA& colour);

} // namespace Theme
