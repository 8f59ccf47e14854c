/*
 * Checks a value that holds text, a number, a boolean or a list, and the rules that turn it into
 * other forms. The value tests read it through its text, number, list and date views, then test
 * the sort keys, equality and hashing that build on those readings. The type tests cover how a
 * column type is guessed from a set of values. The last two tests cover the ways in and out: a
 * front matter entry and JSON. No state is shared, so the tests can run in any order.
 */
#include "services/properties/PropertyValue.h"
#include "services/properties/PropertyValueJSON.h"

#include "QtPrinters.h"

#include <QJsonDocument>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

using PV = PropertyValue;

TEST(PropertyValue, TextViewFollowsTheNumberToTextRule)
{
    // Negative zero loses its sign, and whole numbers of up to fifteen digits print in full. A
    // list joins its items with a comma and a blank, so an empty list and an empty text look alike
    // here.
    const QList<std::pair<PV, QString>> cases = {
        {PV::number(3), "3"},
        {PV::number(-0.0), "0"},
        {PV::number(2.5), "2.5"},
        {PV::number(0.1), "0.1"},
        {PV::number(999999999999999), "999999999999999"},
        {PV::number(std::numeric_limits<double>::infinity()), "inf"},
        {PV::number(-std::numeric_limits<double>::infinity()), "-inf"},
        {PV::number(std::nan("")), "nan"},
        {PV::boolean(true), "true"},
        {PV::list({"a", "b"}), "a, b"},
        {PV::list({}), ""},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(value.textView(), text);
    // From 1e15 on the plain digits are no longer used. The exact spelling is left open, but it
    // must read back as the same number.
    EXPECT_NE(PV::number(1e15).textView(), "1000000000000000");
    EXPECT_EQ(PV::text(PV::number(1e15).textView()).numberView(), 1e15);
}

TEST(PropertyValue, NumberAndListViews)
{
    // Blanks and tabs around a number are ignored, while a line break makes the text no number at
    // all. Hexadecimal is accepted: 0x10 gives 16. Booleans and lists have no number view, not
    // even a list whose one item is "1".
    EXPECT_EQ(PV::text(" 42\t").numberView(), 42);
    EXPECT_EQ(PV::text("42\n").numberView(), std::nullopt);
    EXPECT_EQ(PV::boolean(true).numberView(), std::nullopt);
    EXPECT_EQ(PV::text("0x10").numberView(), 16);
    EXPECT_EQ(PV::list({"1"}).numberView(), std::nullopt);

    // Pieces with nothing between the commas are dropped, but a piece holding a blank stays and is
    // trimmed to an empty string. So "a, ,b" gives three items and ",a,,b," gives two.
    EXPECT_EQ(PV::text("a, ,b").listView(), QStringList({"a", "", "b"}));
    EXPECT_EQ(PV::text(",a,,b,").listView(), QStringList({"a", "b"}));
    EXPECT_EQ(PV::text("").listView(), QStringList());
    EXPECT_EQ(PV::number(7).listView(), QStringList({"7"}));
    // Items of a real list are passed on untouched; trimming belongs to the splitting of text.
    EXPECT_EQ(PV::list({" x "}).listView(), QStringList({" x "}));
}

TEST(PropertyValue, DateViewReadsTheLeadingDay)
{
    struct Case {
        PV value;
        std::optional<QDate> day;
    };
    // Month and day need two digits, and month 13 is refused, but a day past the end of its month
    // rolls over: February 2025 has 28 days, so the 30th becomes 2 March. Text after the day is
    // ignored, which is also why a list works when its first item is a day. The number 20240102
    // has no dashes and so no day.
    for (const Case& c : {Case{PV::text("2024-3-5"), std::nullopt}, Case{PV::text("2024-13-01"), std::nullopt},
                          Case{PV::text("2024-03-0"), std::nullopt}, Case{PV::text("2025-02-30"), QDate(2025, 3, 2)},
                          Case{PV::text("2024-03-05T10:00"), QDate(2024, 3, 5)},
                          Case{PV::list({"2024-01-02", "x"}), QDate(2024, 1, 2)}, Case{PV::number(20240102), std::nullopt},
                          Case{PV::boolean(true), std::nullopt}}) {
        const QString shown = c.value.textView();
        EXPECT_EQ(c.value.dayView(), c.day) << shown.toStdString();
        const std::optional<QDateTime> date = c.value.dateView();
        // A mismatch has to end the test here, because the checks below dereference c.day whenever
        // a date came back.
        ASSERT_EQ(date.has_value(), c.day.has_value()) << shown.toStdString();
        if (date) {
            // The day at local midnight.
            EXPECT_EQ(date->date(), *c.day);
            EXPECT_EQ(date->time(), QTime(0, 0));
            EXPECT_EQ(date->timeSpec(), Qt::LocalTime);
        }
    }
}

TEST(PropertyValue, SortKeysAndTheirOrder)
{
    using SV = PV::SortValue;
    // Under the number type a value without a number view falls back to its text, so it still has
    // a place in the order.
    EXPECT_EQ(PV::text("abc").sortKey(PropertyType::number), SV::text("abc"));
    EXPECT_EQ(PV::text(" 7").sortKey(PropertyType::number), SV::number(7));
    EXPECT_EQ(PV::boolean(false).sortKey(PropertyType::number), SV::text("false"));
    // For checkboxes the word is matched without regard to case but is not trimmed, unlike
    // numbers: " yes" counts as unchecked while " 7" above is still 7. NaN counts as checked, an
    // empty list as unchecked.
    EXPECT_EQ(PV::text("Yes").sortKey(PropertyType::checkbox), SV::number(1));
    EXPECT_EQ(PV::text(" yes").sortKey(PropertyType::checkbox), SV::number(0));
    EXPECT_EQ(PV::list({}).sortKey(PropertyType::checkbox), SV::number(0));
    EXPECT_EQ(PV::number(std::nan("")).sortKey(PropertyType::checkbox), SV::number(1));
    // Expected seconds are computed from local midnight, so the check holds in whatever time zone
    // the test runs.
    EXPECT_EQ(PV::text("2024-01-01").sortKey(PropertyType::date).numberValue(),
              double(QDateTime(QDate(2024, 1, 1), QTime(0, 0)).toSecsSinceEpoch()));

    // Numbers sort before texts, and texts compare in natural order, so file2 comes before file10
    // although '1' is less than '2'.
    QList<SV> values = {SV::text("file10"), SV::number(10), SV::text("file2"), SV::number(2)};
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, QList<SV>({SV::number(2), SV::number(10), SV::text("file2"), SV::text("file10")}));
    // NaN is less than nothing and nothing is less than it, as with plain doubles.
    EXPECT_FALSE(SV::number(std::nan("")) < SV::number(1));
    EXPECT_FALSE(SV::number(1) < SV::number(std::nan("")));
}

TEST(PropertyValue, EqualityAndHash)
{
    // The two zeros differ in their bits but compare equal, so they must hash alike too, or a
    // lookup in a QHash or QSet could miss.
    EXPECT_EQ(PV::number(0), PV::number(-0.0));
    EXPECT_EQ(qHash(PV::number(0)), qHash(PV::number(-0.0)));
    EXPECT_NE(PV::number(std::nan("")), PV::number(std::nan("")));
    EXPECT_NE(PV::text("1"), PV::number(1));
    // One is a single code point, the other an e followed by a combining accent. Both equality and
    // hash have to treat these canonically equivalent strings as one.
    const QString composed = QStringLiteral("\u00e9");
    const QString decomposed = QStringLiteral("e\u0301");
    EXPECT_EQ(PV::text(composed), PV::text(decomposed));
    EXPECT_EQ(qHash(PV::text(composed)), qHash(PV::text(decomposed)));
}

TEST(PropertyType, RawValuesAndGuess)
{
    EXPECT_EQ(PropertyTypes::rawValue(PropertyType::checkbox), "checkbox");
    EXPECT_EQ(PropertyTypes::fromRawValue(u"select"), PropertyType::select);
    EXPECT_EQ(PropertyTypes::fromRawValue(u"Select"), std::nullopt);
    EXPECT_EQ(PropertyTypes::allCases().front(), PropertyType::text);

    const auto texts = [](QStringList list) {
        QList<PV> values;
        for (const QString& t : list)
            values.append(PV::text(t));
        return values;
    };
    EXPECT_EQ(PropertyTypes::guess({}), PropertyType::text);
    EXPECT_EQ(PropertyTypes::guess({PV::boolean(true), PV::boolean(false)}), PropertyType::checkbox);
    EXPECT_EQ(PropertyTypes::guess({PV::boolean(true), PV::text("x")}), PropertyType::text);
    // What counts is the number view, so texts that read as numbers mix freely with real numbers.
    EXPECT_EQ(PropertyTypes::guess({PV::text("1"), PV::text(" 2 "), PV::number(3)}), PropertyType::number);
    // One checkbox among numbers is no number type; the repeated text makes it a select.
    EXPECT_EQ(PropertyTypes::guess({PV::number(3), PV::boolean(true), PV::number(3)}), PropertyType::select);
    EXPECT_EQ(PropertyTypes::guess({PV::number(3), PV::boolean(true)}), PropertyType::text);
    // A single list among the values decides the type, even an empty one.
    EXPECT_EQ(PropertyTypes::guess({PV::text("x"), PV::list({})}), PropertyType::list);
    EXPECT_EQ(PropertyTypes::guess(texts({"2024-01-01", "2024-02-03T10:00"})), PropertyType::date);
    EXPECT_EQ(PropertyTypes::guess(texts({"a", "b", "a"})), PropertyType::select);
    EXPECT_EQ(PropertyTypes::guess(texts({"a", "b", "c"})), PropertyType::text);
    // Composed and decomposed spellings are one option.
    EXPECT_EQ(PropertyTypes::guess(texts({QStringLiteral("caf\u00e9"), QStringLiteral("cafe\u0301"), "tea"})), PropertyType::select);
    // Each of the thirteen options occurs twice, so repetition alone would allow a select; the
    // number of different options rules it out.
    QStringList thirteen;
    for (int i = 0; i < 13; ++i)
        thirteen << QStringLiteral("o%1").arg(i) << QStringLiteral("o%1").arg(i);
    EXPECT_EQ(PropertyTypes::guess(texts(thirteen)), PropertyType::text);
    // Text length limits a select as well: 24 characters still pass, 25 do not.
    const QString long25(25, u'x');
    EXPECT_EQ(PropertyTypes::guess(texts({long25, long25, long25})), PropertyType::text);
    const QString long24(24, u'x');
    EXPECT_EQ(PropertyTypes::guess(texts({long24, long24, long24})), PropertyType::select);

    // The text is value 201 and no longer changes the result, whereas a text in second place above
    // turned the guess into text.
    QList<PV> many(200, PV::boolean(true));
    many.append(PV::text("late"));
    EXPECT_EQ(PropertyTypes::guess(many), PropertyType::checkbox);
}

TEST(PropertyValue, FromYamlTypesOneEntry)
{
    using FrontMatter::Property;
    // The last field marks the entry as a list. When it is false, yes and no in any case become
    // booleans, null and ~ stay plain text, and an entry without values is an empty text.
    EXPECT_EQ(PV::fromYaml(Property{"k", {"Yes"}, false}), PV::boolean(true));
    EXPECT_EQ(PV::fromYaml(Property{"k", {"NO"}, false}), PV::boolean(false));
    EXPECT_EQ(PV::fromYaml(Property{"k", {"0x10"}, false}), PV::number(16));
    EXPECT_EQ(PV::fromYaml(Property{"k", {"inf"}, false}), PV::number(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(PV::fromYaml(Property{"k", {"null"}, false}), PV::text("null"));
    EXPECT_EQ(PV::fromYaml(Property{"k", {"~"}, false}), PV::text("~"));
    EXPECT_EQ(PV::fromYaml(Property{"k", {}, false}), PV::text(""));
    // With the list mark set, a single item stays a list and "true" stays a string.
    EXPECT_EQ(PV::fromYaml(Property{"k", {"true"}, true}), PV::list({"true"}));
}

TEST(PropertyValue, JsonCoding)
{
    const QJsonObject object = QJsonDocument::fromJson(R"({"a":"x","b":2.5,"c":true,"d":["p","q"],"e":[]})").object();
    EXPECT_EQ(PropertyValueJSON::decode(object["a"]).value(), PV::text("x"));
    EXPECT_EQ(PropertyValueJSON::decode(object["b"]).value(), PV::number(2.5));
    EXPECT_EQ(PropertyValueJSON::decode(object["c"]).value(), PV::boolean(true));
    EXPECT_EQ(PropertyValueJSON::decode(object["d"]).value(), PV::list({"p", "q"}));
    EXPECT_EQ(PropertyValueJSON::decode(object["e"]).value(), PV::list({}));
    for (const char* bad : {"null", "{}", "[1]", "[\"a\", null]"}) {
        // A JSON document has an array or object at its top, so each sample is wrapped in an array
        // and taken out again as element 0: "[1]" is parsed as [[1]].
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + bad + "]");
        EXPECT_FALSE(PropertyValueJSON::decode(doc.array().at(0))) << bad;
    }
    // JSON has no spelling for infinity or NaN, so encoding reports failure instead of writing
    // something else.
    EXPECT_FALSE(PropertyValueJSON::encode(PV::number(std::numeric_limits<double>::infinity())));
    EXPECT_FALSE(PropertyValueJSON::encode(PV::number(std::nan(""))));
    for (const PV& value : {PV::text("x"), PV::number(-3), PV::boolean(false), PV::list({"a"})})
        EXPECT_EQ(PropertyValueJSON::decode(PropertyValueJSON::encode(value).value()).value(), value);
}

} // namespace
