/*
 * Checks the rewriting of TeX math and footnotes in Markdown into HTML. MarkdownExtras does the
 * work in its constructor: text holds the rewritten note, footnotes the collected definitions, and
 * footnotesHTML() renders those as a closing section. Much of the file guards what must stay as
 * typed, such as code, prices and unknown footnote ids. The rewritten text is also expected to
 * keep its number of lines.
 */
#include "services/notes/render/MarkdownExtras.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The source goes into the attribute unescaped, so callers pass the expected escaped form, such as
// "&lt;" for "<".
QString tex(const char* source)
{
    return QStringLiteral("<span class=\"math\" data-tex=\"") + QString::fromUtf8(source) + QStringLiteral("\"></span>");
}

QString display(const char* source)
{
    return QStringLiteral("<div class=\"math display\" data-tex=\"") + QString::fromUtf8(source) +
           QStringLiteral("\"></div>");
}

TEST(MarkdownExtras, NoteWithoutMathOrFootnotesComesBackUnchanged)
{
    const QString text = QStringLiteral("# Title\n\nplain [link](x) and [^not] ok\r\n");
    const MarkdownExtras plain(QStringLiteral("# Title\n\nplain text\r\n"));
    EXPECT_EQ(plain.text, QStringLiteral("# Title\n\nplain text\r\n"));
    EXPECT_TRUE(plain.footnotes.isEmpty());
    EXPECT_TRUE(plain.footnotesHTML().isEmpty());
    EXPECT_EQ(MarkdownExtras(text).text, text); // a reference without a definition stays
}

TEST(MarkdownExtras, DisplayMath)
{
    struct Case {
        const char* name;
        const char* input;
        QString output;
    };
    // A block shrinks to one line, and blank lines make up for those it loses. Line breaks inside
    // the TeX become "&#10;", which keeps the attribute on that one line. An unclosed block or
    // fence leaves the rest of the text alone, including math and footnote definitions after it.
    const Case cases[] = {
        {"three-line block", "a\n$$\n  x = \"y\"\n$$\nb", "a\n" + display("  x = &quot;y&quot;") + "\n\n\nb"},
        {"empty block", "$$\n$$", display("") + "\n"},
        {"two lines of TeX", "$$\na<b\nc&d\n$$", display("a&lt;b&#10;c&amp;d") + "\n\n\n"},
        {"one-line indented", "  $$x^2$$", display("x^2")},
        {"four dollars stay", "$$$$", "$$$$"},
        {"inside a fence", "```\n$$\nx\n$$\n```", "```\n$$\nx\n$$\n```"},
        {"unclosed block", "$$\nx $y$\n[^1]: z", "$$\nx $y$\n[^1]: z"},
        {"unclosed fence", "~~~\n$x$", "~~~\n$x$"},
        {"double dollars inside a line", "see $$x$$ here", "see $" + tex("x") + "$ here"},
    };
    for (const Case& c : cases) {
        const MarkdownExtras extras(QString::fromUtf8(c.input));
        EXPECT_EQ(extras.text, c.output) << c.name;
        // With equal counts, text after a block keeps its line number from the source.
        EXPECT_EQ(extras.text.count(u'\n'), QString::fromUtf8(c.input).count(u'\n')) << c.name;
    }
}

TEST(MarkdownExtras, InlineMath)
{
    struct Case {
        const char* input;
        QString output;
    };
    // An opening dollar may not be followed by a blank, and a closing one may not follow a blank
    // or stand before a digit. In "$5 and $10" the second dollar breaks both closing rules, so the
    // prices stay. An escaped dollar neither opens nor closes, and code spans are skipped.
    const Case cases[] = {
        {"$x$", tex("x")},
        {"a $x + y$ b", "a " + tex("x + y") + " b"},
        {"costs $5 and $10", "costs $5 and $10"},
        {"costs $5 or $ 10", "costs $5 or $ 10"},
        {"$ x$", "$ x$"},
        {"$x $", "$x $"},
        {"$x$1", "$x$1"},
        {"\\$x$", "\\$x$"},
        {"$a\\$b$", tex("a\\$b")},
        {"`$x$` and $y$", "`$x$` and " + tex("y")},
        {"$x$ `$y$` $z$", tex("x") + " `$y$` " + tex("z")},
        {"$<&\"$", tex("&lt;&amp;&quot;")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MarkdownExtras(QString::fromUtf8(c.input)).text, c.output) << c.input;
}

TEST(MarkdownExtras, FootnotesAreNumberedByFirstReference)
{
    // Numbers follow the first reference, not the definition: b is cited first and becomes 1, a
    // becomes 2, and the uncited c comes last. Lines indented by four blanks or a tab continue a
    // definition and lose that indent.
    const MarkdownExtras extras(QStringLiteral("Two[^b] one[^a] again[^b] and[^b].\n\n[^a]: First\n"
                                               "[^b]: Second\n    more\n\tlast\n[^c]: Never cited\n  [^d]: indented"));
    ASSERT_EQ(extras.footnotes.size(), 3);
    EXPECT_EQ(extras.footnotes[0], (MarkdownExtras::Footnote{"b", "Second\nmore\nlast"}));
    EXPECT_EQ(extras.footnotes[1], (MarkdownExtras::Footnote{"a", "First"}));
    EXPECT_EQ(extras.footnotes[2], (MarkdownExtras::Footnote{"c", "Never cited"}));
    const QStringList lines = extras.text.split(u'\n');
    // Definition lines are emptied, not removed, so all eight lines remain.
    ASSERT_EQ(lines.size(), 8);
    // A repeated reference keeps its number but needs an id of its own, so the second and third
    // get "-2" and "-3". The first has no suffix and is the one the back link points to.
    EXPECT_EQ(lines[0], QStringLiteral("Two<sup class=\"footnote-ref\"><a href=\"#fn-b\" id=\"fnref-b\">1</a></sup>"
                                       " one<sup class=\"footnote-ref\"><a href=\"#fn-a\" id=\"fnref-a\">2</a></sup>"
                                       " again<sup class=\"footnote-ref\"><a href=\"#fn-b\" id=\"fnref-b-2\">1</a></sup>"
                                       " and<sup class=\"footnote-ref\"><a href=\"#fn-b\" id=\"fnref-b-3\">1</a></sup>."));
    for (int i = 2; i <= 6; ++i)
        EXPECT_TRUE(lines[i].isEmpty()) << i;
    EXPECT_EQ(lines[7], QStringLiteral("  [^d]: indented")); // no definition, and no reference either

    const QString html = extras.footnotesHTML();
    EXPECT_TRUE(html.startsWith(QStringLiteral("<section class=\"footnotes\"><ol>\n<li id=\"fn-b\"><p>Second\nmore\nlast</p>\n"
                                               "<a class=\"footnote-back\" href=\"#fnref-b\" title=\"Back to text\">↩</a></li>\n")))
        << html.toStdString();
    EXPECT_TRUE(html.endsWith(QStringLiteral("<li id=\"fn-c\"><p>Never cited</p>\n<a class=\"footnote-back\" "
                                             "href=\"#fnref-c\" title=\"Back to text\">↩</a></li>\n</ol></section>\n")));
}

TEST(MarkdownExtras, FootnoteEdgeCases)
{
    // A later definition keeps the first position and takes the last text.
    // Without any text line nothing is collected.
    EXPECT_TRUE(MarkdownExtras(QStringLiteral("[^x]: one")).footnotes.isEmpty());
    const MarkdownExtras twice(QStringLiteral("text\n[^x]: one\n[^y]: why\n[^x]: two"));
    // Three definitions but two entries: the repeated x is merged into its first place, ahead of
    // y.
    ASSERT_EQ(twice.footnotes.size(), 2);
    EXPECT_EQ(twice.footnotes[0], (MarkdownExtras::Footnote{"x", "two"}));

    // Unknown ids stay as typed; references in inline code stay.
    const MarkdownExtras unknown(QStringLiteral("a[^x] b[^nope] `[^x]`\n[^x]: t"));
    EXPECT_TRUE(unknown.text.startsWith(QStringLiteral("a<sup")));
    EXPECT_TRUE(unknown.text.contains(QStringLiteral(" b[^nope] `[^x]`")));

    // Ids are escaped in every attribute.
    const MarkdownExtras odd(QStringLiteral("x[^<&\">]\n[^<&\">]: t"));
    EXPECT_TRUE(odd.text.contains(QStringLiteral("href=\"#fn-&lt;&amp;&quot;&gt;\" id=\"fnref-&lt;&amp;&quot;&gt;\"")))
        << odd.text.toStdString();
    EXPECT_TRUE(odd.footnotesHTML().contains(QStringLiteral("<li id=\"fn-&lt;&amp;&quot;&gt;\">")));

    // Math inside a footnote is rewritten; references inside it stay.
    const MarkdownExtras inner(QStringLiteral("x[^m]\n[^m]: $a$ and [^m]"));
    EXPECT_TRUE(inner.footnotesHTML().contains(tex("a") + QStringLiteral(" and [^m]"))) << inner.footnotesHTML().toStdString();
}

TEST(MarkdownExtras, HostileTextStaysLinear)
{
    // Each unit has a dollar that may open math, an escaped one, and a blank that bars the next
    // unit's dollar from closing. With 200,000 openers and no valid end, a search to the end of
    // the text from each would be quadratic.
    QString dollars;
    for (int i = 0; i < 200000; ++i)
        dollars += QStringLiteral("$a\\$ ");
    EXPECT_EQ(MarkdownExtras(dollars).text.size(), dollars.size());

    // Only id 1 is defined, so nearly all of the numbered references are unknown and stay as
    // typed, while the repeated one has to count its ids past 20,000.
    QString refs = QStringLiteral("[^1]: one\n");
    for (int i = 0; i < 20000; ++i)
        refs += QStringLiteral("x[^1] [^%1]\n").arg(i);
    const MarkdownExtras many(refs);
    EXPECT_EQ(many.footnotes.size(), 1);
    EXPECT_TRUE(many.text.contains(QStringLiteral("id=\"fnref-1-20000\"")));
}

} // namespace
