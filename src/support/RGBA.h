#pragma once

#include <QString>
#include <optional>

// A colour as four sRGB-encoded channels in 0...1, exactly as written in hex
// text: no colour-space conversion, no premultiplied alpha. Pure value; any
// thread may use it.
struct RGBA {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    // "#RRGGBB" or "#RRGGBBAA" (the "#" optional, blanks around allowed);
    // nothing when the text is not a colour.
    static std::optional<RGBA> fromHex(const QString& hex);

    // "rgba(R,G,B,A)" with the channels as bytes and alpha to three decimals.
    QString css() const;

    // Relative luminance, 0...1; alpha plays no part.
    double luminance() const;

    // Contrast ratio of two colours, 1...21, in either order; alpha plays no part.
    static double contrast(const RGBA& a, const RGBA& b);

    // Red, green and blue moved toward the target by the fraction t; alpha kept.
    RGBA mixed(const RGBA& toward, double by) const;

    bool operator==(const RGBA&) const = default;
};
