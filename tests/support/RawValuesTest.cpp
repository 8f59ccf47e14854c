/*
 * Checks lookups in both directions between enum cases and their stored strings, using a small
 * constexpr table. The completeness rules are tested with static_assert, so breaking one stops the
 * build rather than failing at run time.
 */
#include "support/RawValues.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The fixed underlying type makes the out-of-table value 7 below a valid one to cast to.
enum class RawValuesTestShade : quint8 { light, dark, sepia };

constexpr RawValueTable<RawValuesTestShade, 3> rawValuesTestShades{{
    {RawValuesTestShade::light, u"Light"},
    {RawValuesTestShade::dark, u"Dark"},
    {RawValuesTestShade::sepia, u"sépia"},
}};

TEST(RawValues, LooksCasesUpByTheirExactStoredString)
{
    QStringList raw;
    for (const RawValuesTestShade shade : RawValues::allCases(rawValuesTestShades)) {
        raw.append(RawValues::rawValue(rawValuesTestShades, shade));
        EXPECT_EQ(RawValues::caseWithRawValue(rawValuesTestShades, RawValues::rawValue(rawValuesTestShades, shade)), shade);
    }
    EXPECT_EQ(raw, (QStringList{"Light", "Dark", "sépia"}));

    // Matching is exact: other case, a trailing space, a null string and "é" spelled as e plus a
    // combining accent all find nothing.
    for (const QString& text : {QStringLiteral("light"), QStringLiteral("Dark "), QString(), QStringLiteral("se\u0301pia")})
        EXPECT_FALSE(RawValues::caseWithRawValue(rawValuesTestShades, text)) << text.toStdString();
    // A value outside the table has no raw value.
    EXPECT_TRUE(RawValues::rawValue(rawValuesTestShades, RawValuesTestShade(7)).isEmpty());
}

TEST(RawValues, ACompleteTableListsEveryCaseOnceInOrder)
{
    static_assert(RawValues::isComplete(rawValuesTestShades));
    // Each table breaks one rule: cases out of enum order, two cases sharing a text, and a case
    // with an empty text.
    constexpr RawValueTable<RawValuesTestShade, 2> outOfOrder{{{RawValuesTestShade::dark, u"Dark"}, {RawValuesTestShade::light, u"Light"}}};
    constexpr RawValueTable<RawValuesTestShade, 2> sameText{{{RawValuesTestShade::light, u"Light"}, {RawValuesTestShade::dark, u"Light"}}};
    constexpr RawValueTable<RawValuesTestShade, 2> noText{{{RawValuesTestShade::light, u"Light"}, {RawValuesTestShade::dark, u""}}};
    static_assert(!RawValues::isComplete(outOfOrder));
    static_assert(!RawValues::isComplete(sameText));
    static_assert(!RawValues::isComplete(noText));
}

} // namespace
