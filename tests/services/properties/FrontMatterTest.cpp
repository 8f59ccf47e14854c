/*
 * Checks what the front matter parser accepts, what it refuses, and that quoted text survives
 * being written and read. The input is the bare block, without its fences. A block is read as a
 * whole: the answer is a list of properties in the order of their lines, or nothing at all. Values
 * stay strings, with a flag that tells a single value from a list, so types play no part here.
 */
#include "services/properties/FrontMatter.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace FrontMatter {
// Found by GoogleTest through the argument's namespace.
void PrintTo(const Property& p, std::ostream* out)
{
    *out << p.key.toStdString() << (p.isList ? "=[" : "=") << p.values.join(u'|').toStdString()
         << (p.isList ? "]" : "");
}
} // namespace FrontMatter

namespace {

using FrontMatter::Property;

// A single value holds exactly one string, even when that string is empty, as with a pair of empty
// double quotes.
Property single(const char* key, const QString& value)
{
    return Property{QString::fromUtf8(key), {value}, false};
}

// The list may be empty: a key with nothing after its colon reads as an empty list and not as an
// empty single value.
Property list(const char* key, QStringList values)
{
    return Property{QString::fromUtf8(key), std::move(values), true};
}

struct ReadCase {
    const char* name;
    QString block;
    QList<Property> expected;
};

TEST(FrontMatter, ReadsTheSubsetItUnderstands)
{
    // Empty items depend on the form: a bare hyphen keeps an empty string, while inline lists drop
    // empty items, quoted or not. Brackets make a list only if the value ends with "]", so "[x] #
    // c" stays text. Escapes are undone in double quotes only; single quotes are just taken off.
    const QList<ReadCase> cases = {
        {"empty block", "", {}},
        {"blanks and comments only", "\n  \n# a comment\n   # indented comment\n", {}},
        {"single values", "title: Plan\ncount: 3\nwhen: 10:30\nurl: https://x.org/a",
         {single("title", "Plan"), single("count", "3"), single("when", "10:30"), single("url", "https://x.org/a")}},
        {"no space after the colon", "a:b", {single("a", "b")}},
        {"block list with three items", "tags:\n  - one\n- two\n  - \"three, four\"",
         {list("tags", {"one", "two", "three, four"})}},
        {"empty value then key", "tags:\nnext: x", {list("tags", {}), single("next", "x")}},
        {"empty value last", "a: 1\ntags:", {single("a", "1"), list("tags", {})}},
        {"empty brackets", "a: []\nb: [ ]\nc: [x,,y]", {list("a", {}), list("b", {}), list("c", {"x", "y"})}},
        {"quoted item holding a comma", "tags: [a, \"b, c\"]", {list("tags", {"a", "b, c"})}},
        {"escapes in double quotes", R"(a: "say \"hi\"")" "\n" R"(b: "back\\slash")",
         {single("a", "say \"hi\""), single("b", "back\\slash")}},
        {"single quotes are only removed", "a: 'it''s'", {single("a", "it''s")}},
        {"unclosed quote stays", "a: \"open", {single("a", "\"open")}},
        {"mismatched quotes stay", "a: \"x'", {single("a", "\"x'")}},
        {"hash after a space is text", "a: x # not a comment", {single("a", "x # not a comment")}},
        {"quoted key keeps its quotes", "\"my key\": v", {single("\"my key\"", "v")}},
        {"bare hyphen item is empty", "a:\n-\n- x", {list("a", {"", "x"})}},
        {"empty quoted inline item dropped", "a: [\"\", x]", {list("a", {"x"})}},
        {"bracket not closed is text", "a: [x] # c", {single("a", "[x] # c")}},
        {"hyphen key", "-x: 1", {single("-x", "1")}},
        {"duplicate keys all kept", "a: 1\na: 2", {single("a", "1"), single("a", "2")}},
        {"empty double-quoted value", "a: \"\"", {single("a", "")}},
        {"no-break space is white space", QStringLiteral("a:\u00a0v\u00a0"), {single("a", "v")}},
        {"carriage returns end lines", "a: 1\r\nb:\r\n - x\r", {single("a", "1"), list("b", {"x"})}},
    };
    for (const ReadCase& c : cases) {
        const auto read = FrontMatter::parse(c.block);
        // An empty block must give an empty list, not a missing one, so presence is checked before
        // the contents.
        ASSERT_TRUE(read.has_value()) << c.name;
        EXPECT_EQ(*read, c.expected) << c.name;
    }
}

TEST(FrontMatter, RefusesWhatItDoesNotRead)
{
    // One line outside the subset refuses the whole block, so a caller never gets part of the
    // properties. An item needs a key with an empty value before it and may be indented by spaces
    // but not by a tab.
    const QList<std::pair<const char*, QString>> cases = {
        {"item without a key", "- x"},
        {"item after a valued key", "a: 1\n- x"},
        {"item indented by a tab", "a:\n\t- x"},
        {"nested mapping", "a:\n  b: 1"},
        {"stray text", "just words"},
        {"empty key", ": v"},
        {"flow mapping", "a: {b: 1}"},
        {"literal block scalar", "a: |"},
        {"folded block scalar", "a: >"},
    };
    for (const auto& [name, block] : cases)
        EXPECT_FALSE(FrontMatter::parse(block).has_value()) << name;
}

// What the properties code writes for any text reads back as that text.
TEST(FrontMatter, WriterOutputReadsBack)
{
    const auto written = [](const QString& text) {
        QString escaped = text;
        // Backslashes are doubled first. In the other order the backslash added before a quote
        // would itself be doubled, and the quote would close the string early.
        escaped.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\""));
        return QLatin1String("\"") + escaped + QLatin1String("\"");
    };
    const QStringList texts = {"yes", " padded ", "a \"quote\"", "back\\slash\\", "a, b", "[x]", "#tag", "'s'", ""};
    for (const QString& text : texts) {
        const auto read = FrontMatter::parse(QStringLiteral("k: ") + written(text));
        ASSERT_TRUE(read.has_value()) << text.toStdString();
        // value(0) gives a default property if the list is empty, so a wrong result fails the
        // comparison instead of reading out of range.
        EXPECT_EQ(read->value(0).values, QStringList{text}) << text.toStdString();
        // An empty quoted item is dropped from an inline list, so the empty text can't come back
        // there.
        if (text.isEmpty())
            continue;
        const auto inList = FrontMatter::parse(QStringLiteral("k: [x, ") + written(text) + QStringLiteral("]"));
        ASSERT_TRUE(inList.has_value());
        EXPECT_EQ(inList->value(0).values, (QStringList{"x", text})) << text.toStdString();
    }
}

} // namespace
