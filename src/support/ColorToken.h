#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <optional>

// The theme's 14 colour slots, in this order; each one's key in theme files
// is its name. Views draw with them through `Theme`, which resolves a token in
// the active theme's light or dark palette when it is drawn.
enum class ColorToken {
    background,
    sidebar,
    elevated,
    text,
    textSecondary,
    textTertiary,
    accent,
    hover,
    pressed,
    selection,
    selectionUnfocused,
    border,
    borderStrong,
    accentFill,
};

namespace ColorTokens {

inline constexpr std::array<ColorToken, 14> all{
    ColorToken::background, ColorToken::sidebar, ColorToken::elevated, ColorToken::text,
    ColorToken::textSecondary, ColorToken::textTertiary, ColorToken::accent, ColorToken::hover,
    ColorToken::pressed, ColorToken::selection, ColorToken::selectionUnfocused, ColorToken::border,
    ColorToken::borderStrong, ColorToken::accentFill,
};

// The token's key in theme files ("textSecondary").
QString key(ColorToken token);

// Exact, case-sensitive match of one of the 14 keys.
std::optional<ColorToken> fromKey(const QString& key);

} // namespace ColorTokens

// A colour that is either fixed or one of the theme's tokens; `Theme::resolve`
// turns it into a colour when it is drawn.
struct Tint {
    std::optional<ColorToken> token;
    QColor fixed;

    static Tint ofToken(ColorToken t) { return {t, {}}; }
    static Tint rgb(double r, double g, double b) { return {std::nullopt, QColor::fromRgbF(float(r), float(g), float(b))}; }
    bool operator==(const Tint&) const = default;
};
