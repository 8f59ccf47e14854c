/*
 * Reads colours from hex text, writes them as CSS, and measures and mixes them. `contrast` rests
 * on `luminance`, which first passes each channel through `linear` to undo the sRGB curve; mixing
 * works on the encoded channels directly.
 */
#include "support/RGBA.h"

#include "support/Blanks.h"

#include <algorithm>
#include <cmath>

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

double linear(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

std::optional<RGBA> RGBA::fromHex(const QString& hex)
{
    const QString trimmed = Blanks::trimmed(hex);
    qsizetype begin = 0;
    const qsizetype end = trimmed.size();
    if (begin < end && trimmed.at(begin) == u'#')
        ++begin;
    const qsizetype length = end - begin;
    // Counted without the "#". Eight digits at most also means that the value fits easily in 64
    // bits.
    if (length != 6 && length != 8)
        return std::nullopt;

    quint64 value = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const int digit = hexDigit(trimmed.at(i));
        if (digit < 0)
            return std::nullopt;
        value = value << 4 | quint64(digit);
    }

    RGBA colour;
    if (length == 8) {
        // Alpha is the lowest byte; shifting it out leaves RRGGBB in place for both lengths.
        // "#FF000080" gives alpha 128/255 and then FF0000.
        colour.alpha = double(value & 0xFF) / 255.0;
        value >>= 8;
    }
    colour.red = double((value >> 16) & 0xFF) / 255.0;
    colour.green = double((value >> 8) & 0xFF) / 255.0;
    colour.blue = double(value & 0xFF) / 255.0;
    return colour;
}

QString RGBA::css() const
{
    // The conversion to int cuts the fraction off: 0.5 becomes 127.
    return QString::asprintf("rgba(%d,%d,%d,%.3f)", int(red * 255), int(green * 255), int(blue * 255), alpha);
}

double RGBA::luminance() const
{
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

double RGBA::contrast(const RGBA& a, const RGBA& b)
{
    const double la = a.luminance();
    const double lb = b.luminance();
    // The added 0.05 keeps the divisor above zero for black; white on black gives 1.05 / 0.05 =
    // 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

RGBA RGBA::mixed(const RGBA& toward, double by) const
{
    return {red + (toward.red - red) * by, green + (toward.green - green) * by, blue + (toward.blue - blue) * by, alpha};
}
