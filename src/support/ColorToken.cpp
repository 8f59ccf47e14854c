/*
 * Maps tokens to their theme file names and back, with the switch as the one table for both
 * directions.
 */
#include "support/ColorToken.h"

namespace ColorTokens {

QString key(ColorToken token)
{
    // With no default case, compilers can warn when a new token lacks a name. A value outside the
    // enum falls through to the empty string.
    switch (token) {
    case ColorToken::background: return QStringLiteral("background");
    case ColorToken::sidebar: return QStringLiteral("sidebar");
    case ColorToken::elevated: return QStringLiteral("elevated");
    case ColorToken::text: return QStringLiteral("text");
    case ColorToken::textSecondary: return QStringLiteral("textSecondary");
    case ColorToken::textTertiary: return QStringLiteral("textTertiary");
    case ColorToken::accent: return QStringLiteral("accent");
    case ColorToken::hover: return QStringLiteral("hover");
    case ColorToken::pressed: return QStringLiteral("pressed");
    case ColorToken::selection: return QStringLiteral("selection");
    case ColorToken::selectionUnfocused: return QStringLiteral("selectionUnfocused");
    case ColorToken::border: return QStringLiteral("border");
    case ColorToken::borderStrong: return QStringLiteral("borderStrong");
    case ColorToken::accentFill: return QStringLiteral("accentFill");
    }
    return {};
}

std::optional<ColorToken> fromKey(const QString& key)
{
    // Searches `all`, so a new token must be added there as well as to the switch, or its name
    // will not be found. The parameter hides the function `key`, hence the qualified call.
    for (const ColorToken token : all) {
        if (ColorTokens::key(token) == key)
            return token;
    }
    return std::nullopt;
}

} // namespace ColorTokens
