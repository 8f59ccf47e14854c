/*
 * Maps theme tokens to fixed colours, and a tint to either its token's colour or its own.
 */
#include "support/TintColors.h"

namespace TintColors {

QColor color(ColorToken token)
{
    switch (token) {
    case ColorToken::accent: return QColor(0x5E, 0x6A, 0xD2);
    case ColorToken::textSecondary: return QColor(0x6B, 0x6F, 0x76);
    case ColorToken::textTertiary: return QColor(0x9C, 0xA0, 0xA8);
    case ColorToken::background: return QColor(0xFF, 0xFF, 0xFF);
    // The fourth value is alpha: 0x0F is 15 of 255, about 6 percent opaque.
    case ColorToken::hover: return QColor(0x1B, 0x1B, 0x1F, 0x0F);
    }
    // Tokens without a case above get this near-black.
    return QColor(0x1B, 0x1B, 0x1F);
}

QColor resolve(const Tint& tint)
{
    return tint.token ? color(*tint.token) : tint.fixed;
}

} // namespace TintColors
