/*
 * Checks how front matter is written: a value becomes YAML text, is set under a key in a whole
 * note, is found again as a block and parsed. Quotes are gone after parsing, so the type of a
 * value is decided anew on reading and can differ from the one written. Edits are compared on
 * complete notes, so a change to another key's lines, the body, the line ends or the byte-order
 * mark would show.
 */
#include "services/properties/FrontMatter.h"
#include "services/properties/PropertyValue.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using PV = PropertyValue;

// The value a text reads back as after it was written under a key in a new block.
std::optional<PV> readBack(const PV& value)
{
    // The note has no block, so setting() creates one and the value passes through every step of a
    // real write. A missing block is parsed as empty, has no entry and ends as nullopt, which
    // matches no expected value.
    const QString note = FrontMatter::setting(QStringLiteral("k"), FrontMatter::yaml(value), QStringLiteral("body\n"));
    const auto entries = FrontMatter::parse(FrontMatter::block(note).value_or(QString()));
    if (!entries || entries->size() != 1)
        return std::nullopt;
    return PV::fromYaml(entries->first());
}

TEST(FrontMatterWriting, YamlQuotesWhatWouldNotReadBack)
{
    // Words such as yes, Null and ~ are quoted because bare they would look like another type.
    // Line ends are written as escapes, since a real one would split the value over two lines.
    // List items are quoted one by one, so only "b, c" and "yes" get quotes.
    const QList<std::pair<PV, QString>> cases = {
        {PV::text("Plan B"), "Plan B"},
        {PV::text("a/b@c.d (x)+y-z_"), "a/b@c.d (x)+y-z_"},
        {PV::text("yes"), "\"yes\""},
        {PV::text("Null"), "\"Null\""},
        {PV::text("~"), "\"~\""},
        {PV::text("a: b"), "\"a: b\""},
        {PV::text("C:\\dir"), "\"C:\\\\dir\""},
        {PV::text(" lead"), "\" lead\""},
        {PV::text(""), "\"\""},
        {PV::text("say \"hi\""), "\"say \\\"hi\\\"\""},
        {PV::text("two\nlines\r"), "\"two\\nlines\\r\""},
        {PV::text("plan\n"), "\"plan\\n\""}, // a final line feed is no plain text
        {PV::number(2.5), "2.5"},
        {PV::number(std::numeric_limits<double>::infinity()), "inf"},
        {PV::boolean(false), "false"},
        {PV::list({"a", "b, c", "yes"}), "[a, \"b, c\", \"yes\"]"},
        {PV::list({}), "[]"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FrontMatter::yaml(value), text) << value.textView().toStdString();
}

TEST(FrontMatterWriting, ValuesReadBack)
{
    // Texts keep their content; quoting keeps no type ("yes" comes back a checkbox, "007" a number).
    for (const QString& text : {QStringLiteral(""), QStringLiteral("a \"quoted\" \\ back"), QStringLiteral("C:\\new"),
                                QStringLiteral("two\nlines"), QStringLiteral("cr\r\nlf"), QStringLiteral("[x]"),
                                QStringLiteral("{x}"), QStringLiteral("|"), QStringLiteral("# hash"), QStringLiteral("- item")})
        EXPECT_EQ(readBack(PV::text(text)), PV::text(text)) << text.toStdString();
    // A parsed property has no mark for quotes, so the quoted "yes" and a bare one look alike to
    // fromYaml().
    EXPECT_EQ(readBack(PV::text("yes")), PV::boolean(true));
    EXPECT_EQ(readBack(PV::text("007")), PV::number(7));
    EXPECT_EQ(readBack(PV::number(std::numeric_limits<double>::infinity())), PV::number(std::numeric_limits<double>::infinity()));
    // The items hold a comma, a line feed and a quote, each of which could split or end an item if
    // it were written bare.
    EXPECT_EQ(readBack(PV::list({"a, b", "c\nd", "e\"f"})), PV::list({"a, b", "c\nd", "e\"f"}));
}

TEST(FrontMatterWriting, BlockIsFoundAtTheStartOnly)
{
    // The answer leaves out both fences and the line feed before the closing one. With CRLF the
    // last carriage return stays, which parse() accepts as part of a line end.
    EXPECT_EQ(FrontMatter::block("---\na: 1\n---\nbody"), "a: 1");
    EXPECT_EQ(FrontMatter::block("---\n---\n"), "");
    EXPECT_EQ(FrontMatter::block("---\r\na: 1\r\n---\r\nbody"), "a: 1\r");
    EXPECT_EQ(FrontMatter::block(QStringLiteral("\uFEFF---\na: 1\n---\n")), "a: 1");
    // The closing fence may have spaces around it, but the opening one must be exact, as the "---
    // " case below shows.
    EXPECT_EQ(FrontMatter::block("---\na: 1\n  ---  \n"), "a: 1");
    EXPECT_FALSE(FrontMatter::block("\n---\na: 1\n---\n"));
    EXPECT_FALSE(FrontMatter::block("--- \na: 1\n---\n"));
    EXPECT_FALSE(FrontMatter::block("---\na: 1\n"));
    EXPECT_FALSE(FrontMatter::block("---"));
}

// A missing yaml means that the key is to be removed; before and after are whole notes.
struct SettingCase {
    const char* name;
    QString key;
    std::optional<QString> yaml;
    QString before;
    QString after;
};

TEST(FrontMatterWriting, SettingChangesOnlyTheKeysLines)
{
    // A key owns its line and the items and indented lines below it. Blank and comment lines
    // belong to it only if another item follows: in the "[c]" case those between the items go,
    // while the blank line after "  - b" stays. Of duplicate keys the first line takes the value
    // and later ones vanish with their items. New lines take the note's line ends, and a new block
    // goes behind a byte-order mark.
    const QList<SettingCase> cases = {
        {"absent key goes last", "b", "2", "---\na: 1\n---\nbody\n", "---\na: 1\nb: 2\n---\nbody\n"},
        {"present key replaced", "a", "9", "---\na: 1\nb: 2\n---\nbody", "---\na: 9\nb: 2\n---\nbody"},
        {"same value same text", "a", "1", "---\na: 1\n---\n", "---\na: 1\n---\n"},
        {"removal takes item and indented lines", "tags", std::nullopt,
         "---\ntags:\n  - a\n- b\n  more\nnext: x\n---\n", "---\nnext: x\n---\n"},
        {"items after empty and comment lines go too", "tags", "[c]", "---\ntags:\n- a\n\n# c\n-\n  - b\n\nnext: x\n---\n",
         "---\ntags: [c]\n\nnext: x\n---\n"},
        {"comment before the next key stays", "a", std::nullopt, "---\na: 1\n# about b\nb: 2\n---\n", "---\n# about b\nb: 2\n---\n"},
        {"duplicate key lines: the first takes the value, later ones go", "a", "3",
         "---\na: 1\nb: 2\na: 2\n  - x\n---\n", "---\na: 3\nb: 2\n---\n"},
        {"duplicate key lines: removal takes them all", "a", std::nullopt, "---\na: 1\na: 2\nb: 2\n---\n",
         "---\nb: 2\n---\n"},
        {"removing an absent key", "z", std::nullopt, "---\na: 1\n---\n", "---\na: 1\n---\n"},
        {"indented line is not a key line", "a", "2", "---\nx:\n  a: 1\n---\n", "---\nx:\n  a: 1\na: 2\n---\n"},
        {"key must match exactly", "A", "2", "---\na: 1\n---\n", "---\na: 1\nA: 2\n---\n"},
        {"no block: a new one in front", "a", "1", "# Title\n", "---\na: 1\n---\n# Title\n"},
        {"no block: unclosed fence kept", "a", "1", "---\nx\n", "---\na: 1\n---\n---\nx\n"},
        {"no block and removal", "a", std::nullopt, "text", "text"},
        {"loose opening fence is edited", "b", "2", "--- \na: 1\n---\n", "--- \na: 1\nb: 2\n---\n"},
        {"empty note", "a", "1", "", "---\na: 1\n---\n"},
        {"crlf: key replaced in place", "a", "2", "---\r\na: 1\r\n---\r\nbody\r\n", "---\r\na: 2\r\n---\r\nbody\r\n"},
        {"crlf: new key takes crlf", "b", "2", "---\r\na: 1\r\n---\r\nbody\r\n", "---\r\na: 1\r\nb: 2\r\n---\r\nbody\r\n"},
        {"crlf: removal", "a", std::nullopt, "---\r\na: 1\r\nb: 2\r\n---\r\n", "---\r\nb: 2\r\n---\r\n"},
        {"crlf: new block takes crlf", "a", "1", "body\r\nmore\r\n", "---\r\na: 1\r\n---\r\nbody\r\nmore\r\n"},
        {"byte-order mark stays first", "a", "2", QStringLiteral("\uFEFF---\na: 1\n---\n"), QStringLiteral("\uFEFF---\na: 2\n---\n")},
        {"byte-order mark, new block", "a", "1", QStringLiteral("\uFEFFbody"), QStringLiteral("\uFEFF---\na: 1\n---\nbody")},
    };
    for (const SettingCase& c : cases)
        EXPECT_EQ(FrontMatter::setting(c.key, c.yaml, c.before), c.after) << c.name;
}

TEST(FrontMatterWriting, KeysThatWouldBreakTheBlockAreRefused)
{
    // A hyphen is harmless unless it stands alone or a space follows, which would make the line a
    // list item; "-x" therefore passes. A "#" is refused only at the start, where the line would
    // read as a comment.
    for (const QString& key : {QStringLiteral("title"), QStringLiteral("my key"), QStringLiteral("-x"), QStringLiteral("a#b"),
                               QStringLiteral("\"q\""), QStringLiteral("---")})
        EXPECT_TRUE(FrontMatter::canHoldKey(key)) << key.toStdString();
    // A colon would end the key early and a line end would split its line. White space at either
    // edge, the no-break space included, would be trimmed on reading, so the key would come back
    // changed.
    for (const QString& key : {QString(), QStringLiteral("a:b"), QStringLiteral("a\nb"), QStringLiteral("a\r"),
                               QStringLiteral(" a"), QStringLiteral("a\t"), QStringLiteral("#a"), QStringLiteral("-"),
                               QStringLiteral("- a"), QStringLiteral("\u00a0a")})
        EXPECT_FALSE(FrontMatter::canHoldKey(key)) << key.toStdString();
}

} // namespace
