#pragma once

#include <QColor>
#include <optional>

// The theme's colour slots that views draw with; the theme resolves each one
// for the light or dark appearance when it is drawn.
enum class ColorToken {
    accent,
    textSecondary,
};

// A colour that is either fixed or one of the theme's tokens.
struct Tint {
    std::optional<ColorToken> token;
    QColor fixed;

    static Tint ofToken(ColorToken t) { return {t, {}}; }
    static Tint rgb(double r, double g, double b) { return {std::nullopt, QColor::fromRgbF(float(r), float(g), float(b))}; }
    bool operator==(const Tint&) const = default;
};
