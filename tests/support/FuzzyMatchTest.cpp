#include "support/FuzzyMatch.h"

#include <gtest/gtest.h>

namespace {

struct FuzzyCase {
    const char16_t* query;
    const char16_t* text;
    std::optional<qint64> expected;
};

void PrintTo(const FuzzyCase& c, std::ostream* os)
{
    *os << '\'' << QString::fromUtf16(c.query).toStdString() << "' in '" << QString::fromUtf16(c.text).toStdString()
        << '\'';
}

class FuzzyMatchScore : public testing::TestWithParam<FuzzyCase> {};

TEST_P(FuzzyMatchScore, MatchesTheWorkedExamples)
{
    const FuzzyCase& c = GetParam();
    EXPECT_EQ(FuzzyMatch::score(QString::fromUtf16(c.query), QString::fromUtf16(c.text)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Ascii, FuzzyMatchScore, testing::Values(
    FuzzyCase{u"", u"anything", 0},
    FuzzyCase{u"", u"", 0},
    FuzzyCase{u" \t\n", u"", 0},
    FuzzyCase{u"a", u"", std::nullopt},
    FuzzyCase{u"ab", u"ba", std::nullopt},
    FuzzyCase{u"d o c", u"Documents", 5491},
    FuzzyCase{u"doc", u"Documents", 5491},
    FuzzyCase{u"DOC", u"documents", 5491},
    FuzzyCase{u"doc", u"/Users/me/Documents", 5481},
    FuzzyCase{u"dl", u"Downloads", 3091},
    FuzzyCase{u"src", u"/src/main.c", 3089},
    FuzzyCase{u"fb", u"FooBar", 3894},
    FuzzyCase{u"fb", u"foo_bar", 3893},
    FuzzyCase{u"fb", u"foobar", 3094},
    FuzzyCase{u"fb", u"FOOBAR", 3094},
    FuzzyCase{u"ob", u"foobar", 794},
    FuzzyCase{u"x", u"x", 2699},
    // Separators other than the listed ones give no word start.
    FuzzyCase{u"b", u"a+b", 1 * 100 + 3 * 100 - 3},
    // A CR LF pair is one character: 'b' follows 'a' after one character, and n is 3.
    FuzzyCase{u"ab", u"a\r\nb", 3097}));

INSTANTIATE_TEST_SUITE_P(Unicode, FuzzyMatchScore, testing::Values(
    // Canonically equivalent forms match: precomposed query, decomposed text (4 characters).
    FuzzyCase{u"\u00e9", u"Cafe\u0301", 396},
    FuzzyCase{u"e\u0301", u"CAF\u00c9", 396},
    // A base letter alone is not the accented character.
    FuzzyCase{u"e", u"caf\u00e9", std::nullopt},
    // Cyrillic, with a camel-case step and an ideographic space in the query.
    FuzzyCase{u"\u0434\u043a", u"\u0414\u043e\u043a\u0443\u043c\u0435\u043d\u0442\u044b", 3091},
    FuzzyCase{u"\u0434\u3000\u043a", u"\u0414\u043e\u043a\u0443\u043c\u0435\u043d\u0442\u044b", 3091},
    FuzzyCase{u"\u0434\u043f", u"\u0414\u043e\u043a\u0443\u043c\u0435\u043d\u0442\u044b\u041f\u0430\u043f\u043a\u0430", 3886},
    // Emoji are single characters; one with a skin tone is another character.
    FuzzyCase{u"\U0001F44D", u"a\U0001F44Db.txt", 393},
    FuzzyCase{u"\U0001F44D", u"\U0001F44D\U0001F3FD", std::nullopt},
    FuzzyCase{u"\U0001F44D\U0001F3FDx", u"\U0001F44D\U0001F3FDx", 27 * 100 + 14 * 100 - 2},
    // KELVIN SIGN lowercases to an ASCII 'k'.
    FuzzyCase{u"\u212a", u"kitten", 2694},
    // Non-ASCII query against an ASCII text, and a name after a non-ASCII folder.
    FuzzyCase{u"\u00e9", u"cafe", std::nullopt},
    FuzzyCase{u"doc", u"/h\u00f6me/Documents", 5485}));

TEST(FuzzyMatch, LongAndOddInputsGiveSoundScores)
{
    const QString longText = QString(200'000, u'a') + QStringLiteral("/zz");
    const auto oneLetter = FuzzyMatch::score(QStringLiteral("z"), longText);
    ASSERT_TRUE(oneLetter.has_value());
    EXPECT_LT(*oneLetter, 0); // one match in a long text
    EXPECT_EQ(*oneLetter, (1 + 8 + 3 + 15) * 100 - longText.size());

    const QString longQuery(300, u'a');
    EXPECT_TRUE(FuzzyMatch::score(longQuery, longText).has_value());
    EXPECT_FALSE(FuzzyMatch::score(longQuery + u'b', longText).has_value());

    // Lone surrogates, combining marks without a base and control characters do not break the walk.
    const QString odd = QString(QChar(0xd800)) + QChar(0x0301) + u'x' + QChar(0) + u'y';
    EXPECT_TRUE(FuzzyMatch::score(QStringLiteral("xy"), odd).has_value());
    EXPECT_TRUE(FuzzyMatch::score(QString(QChar(0xdc00)), odd + QChar(0xdc00)).has_value());
}

} // namespace
