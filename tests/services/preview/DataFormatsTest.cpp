#include "services/preview/DataFormats.h"

#include "QtPrinters.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

QList<QStringList> rowsOf(std::initializer_list<QStringList> rows)
{
    return QList<QStringList>(rows);
}

} // namespace

TEST(CsvDelimiter, ExtensionThenCounts)
{
    struct Case {
        const char* path;
        const char* line;
        QChar expected;
    };
    const std::vector<Case> cases{
        {"/d/a.TSV", "a,b,c,d", u'\t'},  {"/d/a.tab", "", u'\t'},      {"/d/a.csv", "a;b;c,d", u';'},
        {"/d/a.csv", "a;b,c", u','},     {"/d/a.csv", "a\tb\tc,d,e", u','}, {"/d/a.csv", "a\tb\tc,d", u'\t'},
        {"/d/a.csv", "plain", u','},     {"/d/a.txt", "a\tb;c;d", u';'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSV::delimiter(QString::fromUtf8(c.path), QString::fromUtf8(c.line)), c.expected) << c.line;
}

TEST(CsvParse, HeaderRowsAndNumericColumns)
{
    const CSV::Table table = CSV::parse(u"a,b\n1,2\n", u',', 100);
    EXPECT_EQ(table.header, (QStringList{"a", "b"}));
    EXPECT_EQ(table.rows, rowsOf({{"1", "2"}}));
    EXPECT_EQ(table.totalRows, 1);
    EXPECT_EQ(table.numeric, (QSet<int>{0, 1}));

    const CSV::Table empty = CSV::parse(u"", u',', 100);
    EXPECT_EQ(empty, CSV::Table{});
}

TEST(CsvParse, QuotesBlankLinesAndTheLimit)
{
    const QString text = QStringLiteral("name,qty\r\n\"x, y\",1\r\n\r\n\"he said \"\"hi\"\"\",2\r\nz");
    const CSV::Table table = CSV::parse(text, u',', 2);
    EXPECT_EQ(table.header, (QStringList{"name", "qty"}));
    EXPECT_EQ(table.rows, rowsOf({{"x, y", "1"}, {"he said \"hi\"", "2"}}));
    EXPECT_EQ(table.totalRows, 3);
    EXPECT_EQ(table.numeric, QSet<int>{1});
}

TEST(CsvParse, FieldEdgeCases)
{
    struct Case {
        const char16_t* text;
        QList<QStringList> records;   // header first
    };
    const std::vector<Case> cases{
        {u"h\n\"\"\nx\n", {{"h"}, {"x"}}},                         // a quoted empty field is a blank line
        {u"\"a\"b,c", {{"ab", "c"}}},                            // text after the closing quote joins the field
        {u"a\"b\"c,d", {{"a\"b\"c", "d"}}},                      // quotes inside an unquoted field stay
        {u"h\n\"open,\nrest", {{"h"}, {"open,\nrest"}}},          // an open quote takes the rest
        {u"h\n,,\n", {{"h"}, {"", "", ""}}},                      // only delimiters: empty fields
        {u"a\rb\r\nc\n\rd", {{"a"}, {"b"}, {"c"}, {"d"}}},        // CR, CR LF and LF each end a line
        {u"a,", {{"a", ""}}},                                     // the last field is kept without a line break
        {u"a,\"", {{"a", ""}}},
        {u"\"", {}},
        {u"x,\"q\"\"\"", {{"x", "q\""}}},                        // a doubled quote at the very end
        {u"\"a\"\"", {{"a\""}}},                                  // a doubled quote, then the end in quotes
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const CSV::Table table = CSV::parse(text, u',', 100);
        QList<QStringList> records;
        if (!table.header.isEmpty() || !table.rows.isEmpty())
            records.append(table.header);
        records.append(table.rows);
        EXPECT_EQ(records, c.records) << text.toStdString();
    }
}

TEST(CsvParse, CountsBeyondTheLimitWithoutStoring)
{
    QString text = QStringLiteral("h1,h2\n");
    for (int i = 0; i < 1000; ++i)
        text += QStringLiteral("%1,\"q\nx\"\n\n").arg(i);
    const CSV::Table table = CSV::parse(text, u',', 3);
    EXPECT_EQ(table.rows.size(), 3);
    EXPECT_EQ(table.totalRows, 1000);
    EXPECT_EQ(table.rows.last(), (QStringList{"2", "q\nx"}));

    const CSV::Table none = CSV::parse(text, u',', 0);
    EXPECT_EQ(none.header, (QStringList{"h1", "h2"}));
    EXPECT_TRUE(none.rows.isEmpty());
    EXPECT_EQ(none.totalRows, 1000);
}

TEST(CsvParse, TheHeadAndTheCountOfTheRestGiveTheWholeParse)
{
    // Texts whose records end with CR LF, hold quoted line breaks and blank
    // lines, or end without a line break: cut after the head's last record,
    // the rest counts to what one parse of the whole text gives.
    const QStringList texts{
        QStringLiteral("a,b\r\n1,2\r\n3,4\r\n\r\n5,6\r\n7,8"),
        QStringLiteral("h\n\"x\ny\"\n\n\"\"\n2\n\"open\n3\n4"),
        QStringLiteral("h;k\n1;2\n3;4\n"),
        QStringLiteral("only\n"),
        QString(),
    };
    for (const QString& text : texts) {
        for (qsizetype limit : {0, 1, 2, 5}) {
            SCOPED_TRACE(text.toStdString() + " limit " + std::to_string(limit));
            const QChar delimiter = text.contains(u';') ? u';' : u',';
            const CSV::Table whole = CSV::parse(text, delimiter, limit);
            const CSV::Head head = CSV::parseHead(text, delimiter, limit);
            EXPECT_EQ(head.table.header, whole.header);
            EXPECT_EQ(head.table.rows, whole.rows);
            EXPECT_EQ(head.table.numeric, whole.numeric);
            ASSERT_LE(head.end, text.size());
            const qsizetype records = (head.table.header.isEmpty() ? 0 : head.table.totalRows + 1)
                                      + CSV::countRecords(QStringView(text).sliced(head.end), delimiter);
            EXPECT_EQ(std::max<qsizetype>(records - 1, 0), whole.totalRows);
        }
    }
    // The head stops right after the record that fills it.
    EXPECT_EQ(CSV::parseHead(QStringLiteral("h\r\n1\r\n2\r\n"), u',', 1).end, 6);
    EXPECT_EQ(CSV::countRecords(QStringLiteral("1\n\n2\n3"), u','), 3);
}

TEST(CsvParse, NumbersFollowStrtod)
{
    for (const char* yes : {"1", "1,234", "-2.5", "+3", "1e5", "0x1F", "inf", "NaN", "INFINITY", ".5", "5."})
        EXPECT_TRUE(CSV::isNumber(QString::fromUtf8(yes))) << yes;
    for (const char* no : {"", " 1", "1 ", "1a", "abc", "\t1", ",", "1,2 x", "١", "--1"})
        EXPECT_FALSE(CSV::isNumber(QString::fromUtf8(no))) << no;
    EXPECT_FALSE(CSV::isNumber(QStringView(u"1\0" "2", 3)));

    // Stored cells only; empty cells ignored; a column of empty cells is not numeric; the header never counts.
    const CSV::Table table = CSV::parse(u"x,y,z,w\n1,,a,2\n,,3,\n", u',', 10);
    EXPECT_EQ(table.numeric, (QSet<int>{0, 3}));
    const CSV::Table wide = CSV::parse(u"x\n1,2\n3\n", u',', 10);
    EXPECT_EQ(wide.numeric, (QSet<int>{0, 1}));
}

TEST(CsvParse, HostileInput)
{
    // A field of a megabyte, and a quote that never closes over many lines.
    const QString big = QString(1 << 20, u'x');
    const CSV::Table table = CSV::parse(QStringLiteral("h\n") + big + QStringLiteral("\n"), u',', 10);
    ASSERT_EQ(table.rows.size(), 1);
    EXPECT_EQ(table.rows[0][0].size(), 1 << 20);

    const QString open = QStringLiteral("h\n\"") + QStringLiteral("a,b\n").repeated(100'000);
    const CSV::Table unbalanced = CSV::parse(open, u',', 10);
    EXPECT_EQ(unbalanced.totalRows, 1);
    EXPECT_EQ(unbalanced.rows[0][0].size(), 400'000);
}

TEST(JsonIndent, LaysOutValuesOneALine)
{
    const QString minified = QStringLiteral("{\"a\":1,\"b\":[true,{}],\"c\":\"x, {y}: [z]\"}");
    EXPECT_EQ(JSONLayout::indent(minified), QStringLiteral("{\n"
                                                           "  \"a\": 1,\n"
                                                           "  \"b\": [\n"
                                                           "    true,\n"
                                                           "    {}\n"
                                                           "  ],\n"
                                                           "  \"c\": \"x, {y}: [z]\"\n"
                                                           "}"));
    EXPECT_EQ(JSONLayout::indent(u"{}"), QStringLiteral("{}"));
    EXPECT_EQ(JSONLayout::indent(u"[ \n ]"), QStringLiteral("[]"));
    EXPECT_EQ(JSONLayout::indent(u"[1,[]]"), QStringLiteral("[\n  1,\n  []\n]"));
    EXPECT_EQ(JSONLayout::indent(u"[\"a\\\"],\"]"), QStringLiteral("[\n  \"a\\\"],\"\n]"));
    EXPECT_EQ(JSONLayout::indent(u"]]x"), QStringLiteral("\n]\n]x"));
}

TEST(JsonReadable, OnlyLongValidJson)
{
    const QString item = QStringLiteral("{\"key\":\"value\",\"n\":12345}");
    const QString longLine = QStringLiteral("[") + QStringList(30, item).join(u',') + QStringLiteral("]");
    ASSERT_GT(longLine.toUtf8().size(), 500);
    const auto laid = JSONLayout::readable(longLine);
    ASSERT_TRUE(laid);
    EXPECT_EQ(*laid, JSONLayout::indent(longLine));
    EXPECT_EQ(QJsonDocument::fromJson(laid->toUtf8()), QJsonDocument::fromJson(longLine.toUtf8()));

    // Pretty-printed with short lines: left alone.
    const QString pretty = QString::fromUtf8(QJsonDocument::fromJson(longLine.toUtf8()).toJson(QJsonDocument::Indented));
    EXPECT_FALSE(JSONLayout::readable(pretty));

    // 501 bytes on one line, exactly.
    const QString exact = QStringLiteral("[\"") + QString(497, u'a') + QStringLiteral("\"]");
    ASSERT_EQ(exact.toUtf8().size(), 501);
    EXPECT_TRUE(JSONLayout::readable(exact));
    EXPECT_FALSE(JSONLayout::readable(exact.left(498) + QStringLiteral("\"]")));

    // A top-level string is allowed and comes back unchanged.
    const QString scalar = QStringLiteral("\"") + QString(600, u's') + QStringLiteral("\"");
    EXPECT_EQ(JSONLayout::readable(scalar), scalar);

    // Not JSON, two values, too long.
    EXPECT_FALSE(JSONLayout::readable(longLine + QStringLiteral(",")));
    EXPECT_FALSE(JSONLayout::readable(QString(600, u'x')));
    EXPECT_FALSE(JSONLayout::readable(QStringLiteral("1,") + longLine));
    const QString tooLong = QStringLiteral("\"") + QString(4'999'999, u'a') + QStringLiteral("\"");
    EXPECT_FALSE(JSONLayout::readable(tooLong));
    EXPECT_TRUE(JSONLayout::readable(QStringLiteral("\"") + QString(4'999'998, u'a') + QStringLiteral("\"")));

    // CR LF line ends do not cut: the whole text is one long line and is laid out anew.
    const QString crlf = QString::fromUtf8(QJsonDocument::fromJson(longLine.toUtf8()).toJson()).replace(
        QStringLiteral("\n"), QStringLiteral("\r\n"));
    const auto relaid = JSONLayout::readable(crlf);
    ASSERT_TRUE(relaid);
    EXPECT_FALSE(relaid->contains(u'\r'));
    EXPECT_EQ(*relaid, *laid);
}

TEST(JsonReadable, HostileNestingIsRefused)
{
    // 100,000 levels: refused by the parser's depth limit, never laid out.
    const QString deep = QString(100'000, u'[') + QString(100'000, u']');
    EXPECT_FALSE(JSONLayout::readable(deep));

    // Valid, deep enough and wide enough that the layout would be huge: refused by the length bound.
    const int depth = 500;
    const QString wide = QString(depth, u'[') + QStringList(100'000, QStringLiteral("1")).join(u',') + QString(depth, u']');
    ASSERT_FALSE(QJsonDocument::fromJson(wide.toUtf8()).isNull());
    EXPECT_FALSE(JSONLayout::readable(wide));
    EXPECT_FALSE(JSONLayout::indent(wide, 1'000'000));
    EXPECT_TRUE(JSONLayout::indent(u"[1]", 7));
    EXPECT_FALSE(JSONLayout::indent(u"[1]", 6));
}
