/*
 * Checks the path from a note's full text to HTML, where front matter is taken off first and the
 * rest goes through wikilinks, math, footnotes and typographic marks. One group of tests looks at
 * the body alone, another at the page that wraps it with a base address and theme colours. Line
 * numbers in task links must keep counting from the top of the note even when a block was removed.
 * The final test uses large and broken notes.
 */
#include "services/notes/render/MarkdownRenderer.h"
#include "services/preview/SyntaxHighlighter.h"
#include "services/themes/Theme.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Converts from and to UTF-8, so samples and expected output can be plain literals.
std::string bodyOf(const char* markdown)
{
    return MarkdownRenderer::body(QString::fromUtf8(markdown)).toStdString();
}

TEST(MarkdownRenderer, FrontMatterIsReadAndLeftOut)
{
    struct Case {
        const char* name;
        const char* note;
        const char* body;
    };
    const Case cases[] = {
        {"no front matter", "- [ ] a", "<ul class=\"tight\">\n<li class=\"task\"><a class=\"task-box\" href=\"tollin-task:1\" "
                                       "title=\"Mark as done\"></a><p>a</p>\n</li>\n</ul>\n"},
        {"three-line block", "---\ntitle: x\n---\nPara\n- [ ] t",
         "<p>Para</p>\n<ul class=\"tight\">\n<li class=\"task\"><a class=\"task-box\" href=\"tollin-task:5\" "
         "title=\"Mark as done\"></a><p>t</p>\n</li>\n</ul>\n"},
        {"empty block", "---\n---\nPara", "<p>Para</p>\n"},
        {"unreadable block shown", "---\njust <words>\n---\nPara",
         "<pre class=\"front-matter\">just &lt;words&gt;</pre>\n<p>Para</p>\n"},
        {"no closing fence", "---\ntext", "<hr>\n<p>text</p>\n"},
        {"closing fence with more on its line", "---\na: 1\n----\nb\n---\nc", "<hr>\n<h2 id=\"a-1\">a: 1</h2>\n<h2 id=\"b\">b</h2>\n<p>c</p>\n"},
        {"ends at the closing fence", "---\na: 1\n---", ""},
        {"carriage returns on every line", "---\r\na: 1\r\n---\r\nx", "<p>x</p>\n"},
        {"carriage returns up to the end", "---\r\na: 1\r\n---\r", ""},
        {"carriage returns with an empty block", "---\r\n---\r\nPara", "<p>Para</p>\n"},
        {"carriage returns in an unreadable block", "---\r\njust <words>\r\nmore\r\n---\r\nPara",
         "<pre class=\"front-matter\">just &lt;words&gt;\nmore</pre>\n<p>Para</p>\n"},
        {"carriage returns count task lines", "---\r\na: 1\r\n---\r\n- [ ] t",
         "<ul class=\"tight\">\n<li class=\"task\"><a class=\"task-box\" href=\"tollin-task:4\" "
         "title=\"Mark as done\"></a><p>t</p>\n</li>\n</ul>\n"},
        {"carriage returns inside count as lines", "---\na: 1\r\nb: 2\n---\n- [ ] t",
         "<ul class=\"tight\">\n<li class=\"task\"><a class=\"task-box\" href=\"tollin-task:5\" "
         "title=\"Mark as done\"></a><p>t</p>\n</li>\n</ul>\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bodyOf(c.note), c.body) << c.name;
}

TEST(MarkdownRenderer, BodyRunsWikilinksMathAndFootnotes)
{
    // One sentence runs all the steps together, to show that they leave each other's output alone.
    // The formula travels in data-tex with an empty span, and the note's number joins fnref-1 and
    // fn-1 so the links lead both ways.
    const std::string body = bodyOf("See [[My note|it]] and $x$ \"quoted\" -- ok[^1]...\n\n[^1]: Foot *note*");
    EXPECT_EQ(body,
              "<p>See <a href=\"tollin-wiki:My%20note\" class=\"wiki\">it</a> and <span class=\"math\" data-tex=\"x\"></span> "
              "“quoted” – ok<sup class=\"footnote-ref\"><a href=\"#fn-1\" id=\"fnref-1\">1</a></sup>…</p>\n"
              "<section class=\"footnotes\"><ol>\n<li id=\"fn-1\"><p>Foot <em>note</em></p>\n<a class=\"footnote-back\" "
              "href=\"#fnref-1\" title=\"Back to text\">↩</a></li>\n</ol></section>\n");
}

TEST(MarkdownRenderer, PageCarriesThemeBaseAndOneArticle)
{
    // The folder name holds a space, quotes and an ampersand, which must not break out of the href
    // attribute.
    const QString page =
        MarkdownRenderer::page(QStringLiteral("# Hi"), QUrl::fromLocalFile(QStringLiteral("/tmp/a \"b\" & c/Note.md")));
    // The base is the note's folder with a slash at its end; without that slash, relative links
    // would resolve one level too high. Quotes become %22 and the ampersand becomes &amp;.
    EXPECT_TRUE(page.startsWith(QStringLiteral("<!doctype html>\n<html><head><meta charset=\"utf-8\"><base href=\"file:///tmp/a%20%22b%22%20&amp;%20c/\"><style>:root { color-scheme: light dark; --bg: ")))
        << page.left(200).toStdString();
    EXPECT_TRUE(page.endsWith(QStringLiteral("</style></head>\n<body><article><h1 id=\"hi\">Hi</h1>\n</article></body></html>")));
    EXPECT_EQ(page.count(QStringLiteral("<style>")), 1);
    EXPECT_EQ(page.count(QStringLiteral("<article>")), 1);
    EXPECT_FALSE(page.contains(QStringLiteral("<script")));

    // Built from Theme instead of written out, so a changed colour does not break the test. The
    // order of the variables still matters.
    const QString light = QStringLiteral("--bg: ") + Theme::color(ColorToken::background, false).css() +
                          QStringLiteral("; --text: ") + Theme::color(ColorToken::text, false).css();
    const QString dark = QStringLiteral("@media (prefers-color-scheme: dark) { :root { --bg: ") +
                         Theme::color(ColorToken::background, true).css();
    EXPECT_TRUE(page.contains(light));
    EXPECT_TRUE(page.contains(dark));
    // Printing goes back to the light colours even when the system is dark.
    EXPECT_TRUE(page.contains(QStringLiteral("@media print { :root { color-scheme: light; ") + light));
    EXPECT_TRUE(page.contains(QStringLiteral(" } html, body { background: #fff; } }\nhtml { background: var(--bg); }")));
    EXPECT_TRUE(page.contains(QStringLiteral(" .tok-comment { font-style: italic; } @media (prefers-color-scheme: dark) { ")));
    // The token colours of both appearances: the light ones before the dark query, the dark ones inside it.
    const qsizetype query = page.indexOf(QStringLiteral(" .tok-comment { font-style: italic; } @media (prefers-color-scheme: dark) { "));
    // indexOf gives -1 when the rules are not in the page.
    const qsizetype lightRules = page.indexOf(SyntaxHighlighter::rules(false));
    const qsizetype darkRules = page.indexOf(SyntaxHighlighter::rules(true));
    EXPECT_TRUE(page.contains(QStringLiteral(".tok-keyword { color: ")));
    // Needed besides the next check, because -1 would also be less than query.
    EXPECT_GE(lightRules, 0);
    EXPECT_LT(lightRules, query);
    // The dark rules must sit inside the query; ahead of it they would apply in light appearance
    // too.
    EXPECT_GT(darkRules, query);
}

TEST(MarkdownRenderer, HostileNotesRender)
{
    QString huge = QStringLiteral("---\n");
    // Fifty thousand keys, with a quoted comma in every list. The exact result below shows that
    // the whole block is recognised and removed.
    for (int i = 0; i < 50000; ++i)
        huge += QStringLiteral("key%1: [a, \"b, c\", d]\n").arg(i);
    huge += QStringLiteral("---\nbody");
    EXPECT_EQ(MarkdownRenderer::body(huge), QStringLiteral("<p>body</p>\n"));

    // Display math, a fence and inline math are opened and not closed, and the footnote is never
    // referred to. Only some output is required, not a certain form.
    const QString unterminated = QStringLiteral("$$\nx\n```\n$y\n[^a]: b\n~~~");
    EXPECT_FALSE(MarkdownRenderer::body(unterminated).isEmpty());

    // QChar(0) puts a real NUL inside the string, followed by a wikilink broken across lines and
    // one that never ends.
    QString nul = QStringLiteral("a");
    nul += QChar(0);
    nul += QStringLiteral("b [[x\n]] [[");
    EXPECT_FALSE(MarkdownRenderer::body(nul).isEmpty());
    // None of these bytes forms a valid UTF-8 sequence, so fromUtf8 puts replacement characters in
    // their place.
    EXPECT_FALSE(MarkdownRenderer::body(QString::fromUtf8("\xff\xfe\xed")).isEmpty());
}

} // namespace
