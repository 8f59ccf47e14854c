/*
 * Pins the order and the exact spelling of the color token keys by converting each token to its
 * key and back.
 */
#include "support/ColorToken.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorToken, KeysRoundTripInOrderAndMatchExactly)
{
    const QStringList expected{
        "background", "sidebar", "elevated", "text", "textSecondary", "textTertiary", "accent",
        "hover", "pressed", "selection", "selectionUnfocused", "border", "borderStrong", "accentFill",
    };
    // A size mismatch has to stop the test here, because the loop indexes expected by positions in
    // all.
    ASSERT_EQ(ColorTokens::all.size(), size_t(expected.size()));
    for (size_t i = 0; i < ColorTokens::all.size(); ++i) {
        EXPECT_EQ(ColorTokens::key(ColorTokens::all[i]), expected[qsizetype(i)]);
        EXPECT_EQ(ColorTokens::fromKey(expected[qsizetype(i)]), ColorTokens::all[i]);
    }
    // Lookup neither folds case nor trims blanks.
    EXPECT_FALSE(ColorTokens::fromKey(QStringLiteral("Background")));
    EXPECT_FALSE(ColorTokens::fromKey(QStringLiteral("accent ")));
    EXPECT_FALSE(ColorTokens::fromKey(QString()));
}

} // namespace
