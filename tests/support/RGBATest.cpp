/*
 * Checks RGBA from hex text through to CSS output, then its colour arithmetic. Channels are
 * doubles from 0 to 1, and fromHex yields an optional that is empty for text it rejects. A byte n
 * is held as n / 255.0 and has to come back as n in css().
 */
#include "support/RGBA.h"

#include <gtest/gtest.h>

namespace {

TEST(RGBA, ParsesSixAndEightDigitHexWithBlanksAround)
{
    const RGBA expected{1.0, 122 / 255.0, 89 / 255.0, 1.0};
    // Letter case and the "#" are optional, and blanks around the text include the no-break space
    // and the em space.
    for (const QString& text : {QStringLiteral("#FF7A59"), QStringLiteral("ff7a59"), QStringLiteral("  FF7A59  "),
                                QStringLiteral("\t#ff7A59\u00A0"), QStringLiteral("\u2003#FF7A59")}) {
        SCOPED_TRACE(text.toStdString());
        ASSERT_EQ(RGBA::fromHex(text), expected);
    }
    EXPECT_EQ(expected.css(), QStringLiteral("rgba(255,122,89,1.000)"));

    // The last pair is alpha: 0x80 is 128, and 128 / 255 prints as 0.502.
    const auto translucent = RGBA::fromHex(QStringLiteral("#FF7A5980\t"));
    ASSERT_TRUE(translucent);
    EXPECT_EQ(*translucent, (RGBA{1.0, 122 / 255.0, 89 / 255.0, 128 / 255.0}));
    EXPECT_TRUE(translucent->css().endsWith(QStringLiteral("0.502)")));
}

TEST(RGBA, RejectsTextThatIsNotAColour)
{
    // A newline is not among the blanks that are dropped, though a tab is. The signed and "0x"
    // texts have six characters, so a length check followed by a lenient number parser would let
    // them in.
    for (const QString& text : {QStringLiteral("#FFF"), QStringLiteral("FF7A5"), QStringLiteral("FF7A591"),
                                QStringLiteral("##FF7A59"), QStringLiteral("#FF7A59\n"), QStringLiteral("#FF7A5G"),
                                QStringLiteral(""), QStringLiteral("#"), QStringLiteral("+F7A59"), QStringLiteral("-F7A59"),
                                QStringLiteral("#FF 7A59"), QStringLiteral("0xFF7A")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(RGBA::fromHex(text));
    }
}

TEST(RGBA, CssGivesEveryByteBackExactly)
{
    for (int n = 0; n < 256; ++n) {
        // Each %1 takes the same two-digit value, so 10 gives "0a0a0a".
        const QString hex = QStringLiteral("%1%1%1").arg(n, 2, 16, QLatin1Char('0'));
        const auto colour = RGBA::fromHex(hex);
        ASSERT_TRUE(colour);
        EXPECT_EQ(colour->css(), QStringLiteral("rgba(%1,%1,%1,1.000)").arg(n));
    }
}

TEST(RGBA, LuminanceContrastAndMixing)
{
    const RGBA white{1, 1, 1, 1};
    const RGBA black{0, 0, 0, 1};
    // Luminances 1 and 0 give (1 + 0.05) / (0 + 0.05) = 21, whichever colour comes first.
    EXPECT_DOUBLE_EQ(RGBA::contrast(white, black), 21.0);
    EXPECT_DOUBLE_EQ(RGBA::contrast(black, white), 21.0);
    const RGBA colour{0.3, 0.6, 0.2, 1};
    EXPECT_DOUBLE_EQ(RGBA::contrast(colour, colour), 1.0);

    // Alpha plays no part in luminance or contrast.
    RGBA clear = colour;
    clear.alpha = 0;
    EXPECT_DOUBLE_EQ(clear.luminance(), colour.luminance());
    EXPECT_DOUBLE_EQ(RGBA::contrast(clear, white), RGBA::contrast(colour, white));

    // The threshold of the linear segment is 0.03928.
    EXPECT_DOUBLE_EQ((RGBA{0.03928, 0, 0, 1}).luminance(), 0.2126 * 0.03928 / 12.92);

    const RGBA target{0.9, 0.1, 0.5, 0.2};
    const RGBA translucent{0.3, 0.6, 0.2, 0.7};
    EXPECT_EQ(translucent.mixed(target, 0), translucent);
    // A full mix takes the target's red, green and blue but keeps its own alpha, 0.7 and not 0.2.
    const RGBA end = translucent.mixed(target, 1);
    EXPECT_DOUBLE_EQ(end.red, 0.9);
    EXPECT_DOUBLE_EQ(end.green, 0.1);
    EXPECT_DOUBLE_EQ(end.blue, 0.5);
    EXPECT_EQ(end.alpha, 0.7);
}

} // namespace
