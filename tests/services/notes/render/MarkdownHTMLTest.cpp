/*
 * Checks the HTML written for parsed Markdown, largely by comparing whole strings, so tags,
 * attributes and line feeds are pinned too. Samples go through a helper that parses the text,
 * walks the tree with a writer and returns the HTML; the writer's clock is fixed, so a date is
 * late or not regardless of the day of the run. Task chips and callouts are also called directly,
 * to show how text turns into chips and how a quote splits into kind, title and remaining content.
 * The last test feeds in very deep, very long and malformed text and checks only a few traits of
 * the result.
 */
#include "platform/markdown/MarkdownDocument.h"
#include "services/notes/TaskDates.h"
#include "services/notes/render/Callout.h"
#include "services/notes/render/MarkdownHTML.h"

#include "QtPrinters.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// lineOffset is the number of note lines that come before the given text, such as a front matter
// block already cut off. It is added to the line numbers in task links.
std::string renderNote(const char* markdown, qint64 lineOffset = 0)
{
    // Kept in a variable so that the tree behind root() lives until the visit is done.
    const MarkdownDocument document = MarkdownDocument::parse(markdown);
    // Noon on 7 January 2026 is the writer's present: a task due 2026-01-05 is then two days past
    // and gets a late chip.
    MarkdownHTML writer(lineOffset, QDateTime(QDate(2026, 1, 7), QTime(12, 0)));
    writer.visit(document.root());
    return writer.html();
}

struct WriterCase {
    const char* name;
    const char* markdown;
    // The whole output, including the line feed after the last block, as the comparison is exact.
    const char* html;
};

TEST(MarkdownHTML, WritesEachNodeKind)
{
    const WriterCase cases[] = {
        {"paragraph with inlines", "a *b* **c** ~~d~~ `<e>`",
         "<p>a <em>b</em> <strong>c</strong> <del>d</del> <code>&lt;e&gt;</code></p>\n"},
        {"escaping leaves quotes", "Tom & \"Jerry\" <3", "<p>Tom &amp; “Jerry” &lt;3</p>\n"},
        {"soft and hard breaks", "a\nb  \nc", "<p>a\nb<br>\nc</p>\n"},
        {"thematic break", "---", "<hr>\n"},
        {"raw HTML unchanged", "<div class=\"x\">hi</div>\n\nx <span>y</span>",
         "<div class=\"x\">hi</div>\n<p>x <span>y</span></p>\n"},
        {"heading anchors", "# Intro\n## Intro\n# Intro\n# intro-1",
         "<h1 id=\"intro\">Intro</h1>\n<h2 id=\"intro-1\">Intro</h2>\n<h1 id=\"intro-2\">Intro</h1>\n"
         "<h1 id=\"intro-1\">intro-1</h1>\n"},
        {"heading slug rules", "# Q&A: Part 2!\n# Salt & Pepper\n# Ünïcode 2\n# !!\n# ?\?",
         "<h1 id=\"qa-part-2\">Q&amp;A: Part 2!</h1>\n<h1 id=\"salt--pepper\">Salt &amp; Pepper</h1>\n"
         "<h1 id=\"ünïcode-2\">Ünïcode 2</h1>\n<h1 id=\"\">!!</h1>\n<h1 id=\"-1\">?\?</h1>\n"},
        {"ordered list start 0", "0. a\n1. b", "<ol start=\"0\" class=\"tight\">\n<li><p>a</p>\n</li>\n<li><p>b</p>\n</li>\n</ol>\n"},
        {"ordered list start 1", "1. a", "<ol class=\"tight\">\n<li><p>a</p>\n</li>\n</ol>\n"},
        {"loose list", "- a\n\n- b", "<ul>\n<li><p>a</p>\n</li>\n<li><p>b</p>\n</li>\n</ul>\n"},
        {"item with two paragraphs is loose", "- a\n\n  b", "<ul>\n<li><p>a</p>\n<p>b</p>\n</li>\n</ul>\n"},
        {"code with language", "```Lua title\nx = 1\n```",
         "<pre><code class=\"language-Lua\">x = <span class=\"tok-number\">1</span></code></pre>\n"},
        {"code of an unknown language", "```nosuch\nx = 1 <b>\n```",
         "<pre><code class=\"language-nosuch\">x = 1 &lt;b&gt;</code></pre>\n"},
        {"code keeps one of two final line feeds", "```\na\n\n```", "<pre><code>a\n</code></pre>\n"},
        {"mermaid in any case", "```MERMAID\na --> b\n```", "<pre class=\"mermaid\">a --&gt; b\n</pre>\n"},
        {"indented code", "    <x>\n", "<pre><code>&lt;x&gt;</code></pre>\n"},
        {"links by target",
         "[n](other.md#part) [a](#top) [f](report.pdf?x=1) [u](file:///tmp/a.txt) [w](https://x.org) [e]() "
         "[k](tollin-wiki:My%20note) [d](folder/)",
         "<p><a href=\"other.md#part\">n</a> <a href=\"#top\">a</a> <a href=\"report.pdf?x=1\" class=\"file\">f</a> "
         "<a href=\"file:///tmp/a.txt\" class=\"file\">u</a> <a href=\"https://x.org\">w</a> <a href=\"\">e</a> "
         "<a href=\"tollin-wiki:My%20note\" class=\"wiki\">k</a> <a href=\"folder/\" class=\"file\">d</a></p>\n"},
        {"link title quotes and ampersands", "[t](a.txt?x=1&y=2 'say \"hi\"')",
         "<p><a href=\"a.txt?x=1&amp;y=2\" class=\"file\" title=\"say &quot;hi&quot;\">t</a></p>\n"},
        {"image", "![a *b* `c`](pic.png \"T\")",
         "<p><img src=\"pic.png\" alt=\"a b `c`\" title=\"T\" loading=\"lazy\"></p>\n"},
        {"image without title", "![](x.png)", "<p><img src=\"x.png\" alt=\"\" loading=\"lazy\"></p>\n"},
        {"table with alignments", "| a | b | c |\n|:--|:-:|--:|\n| 1 | 2 | 3 |",
         "<table>\n<thead><tr><th style=\"text-align: left\">a</th><th style=\"text-align: center\">b</th>"
         "<th style=\"text-align: right\">c</th></tr></thead>\n<tbody>\n<tr><td style=\"text-align: left\">1</td>"
         "<td style=\"text-align: center\">2</td><td style=\"text-align: right\">3</td></tr>\n</tbody>\n</table>\n"},
        {"table without rows has no body", "| a |\n|---|", "<table>\n<thead><tr><th>a</th></tr></thead>\n</table>\n"},
        {"block quote", "> a", "<blockquote>\n<p>a</p>\n</blockquote>\n"},
    };
    // EXPECT_EQ lets the later rows run after a mismatch, and the name tells which row failed.
    for (const WriterCase& c : cases)
        EXPECT_EQ(renderNote(c.markdown), c.html) << c.name;
}

TEST(MarkdownHTML, TaskItemsNameTheirLineInTheNote)
{
    // Line 7 of the parsed text, after a 5-line front matter block: line 12 of the note.
    EXPECT_EQ(renderNote("\n\n\n\n\n\n- [x] paid", 5),
              "<ul class=\"tight\">\n<li class=\"task done\"><a class=\"task-box\" href=\"tollin-task:12\" "
              "title=\"Mark as not done\"></a><p>paid</p>\n</li>\n</ul>\n");
    // Without an offset lines count from 1. The task class belongs to the single item, so the
    // plain item in the same list stays a bare li.
    EXPECT_EQ(renderNote("- [ ] open\n- plain"),
              "<ul class=\"tight\">\n<li class=\"task\"><a class=\"task-box\" href=\"tollin-task:1\" "
              "title=\"Mark as done\"></a><p>open</p>\n</li>\n<li><p>plain</p>\n</li>\n</ul>\n");
}

TEST(MarkdownHTML, TaskFieldsBecomeChipsInTaskItemsOnly)
{
    // The due date lies before the fixed clock of renderNote, so the chip must carry the late
    // class.
    const std::string task = renderNote("- [ ] Pay rent 📅 2026-01-05 ⏫");
    // The match stops after "Due " because the date that follows is written in the locale's long
    // format.
    EXPECT_NE(task.find("<span class=\"task-chip due late\" title=\"Due "), std::string::npos) << task;
    EXPECT_NE(task.find("<span class=\"task-chip priority high\" title=\"High priority\">High</span>"),
              std::string::npos)
        << task;
    // The mark is used up by the chip and must not show in the text as well.
    EXPECT_EQ(task.find("📅"), std::string::npos);

    // The same text without a checkbox keeps its mark and date as typed.
    const std::string plain = renderNote("- Pay rent 📅 2026-01-05");
    EXPECT_NE(plain.find("📅 2026-01-05"), std::string::npos) << plain;

    // A plain nested item inside a task item gets chips through the outer item.
    const std::string nested = renderNote("- [ ] outer\n  - inner ⏬");
    EXPECT_NE(nested.find("task-chip priority lowest"), std::string::npos) << nested;
}

// Calls taskChips directly with its own present time, so exact chip text can be checked without
// the list markup around it.
TEST(MarkdownHTML, TaskChips)
{
    const QDateTime today(QDate(2026, 1, 7), QTime(9, 30));
    // done says whether the task is ticked. It defaults to false, since only an open task can have
    // a late chip.
    const auto chips = [&](const char* html, bool done = false) {
        return MarkdownHTML::taskChips(QString::fromUtf8(html), done, today).toStdString();
    };
    const auto day = [](int y, int m, int d) { return QDate(y, m, d).startOfDay(); };
    // Builds the expected title with the default QLocale, so the test holds whatever language the
    // machine uses.
    const auto dueTitle = [](QDate date) {
        return "Due " + QLocale().toString(date, QLocale::LongFormat).toStdString();
    };

    // A date chip brings its own space in front, so with the space already in the text there are
    // two after "rent". The priority chip adds none when a space is there.
    EXPECT_EQ(chips("Pay rent 📅 2026-01-05 ⏫"),
              "Pay rent  <span class=\"task-chip due late\" title=\"" + dueTitle(QDate(2026, 1, 5)) + "\">Due " +
                  TaskDates::label(day(2026, 1, 5), today).toStdString() +
                  "</span> <span class=\"task-chip priority high\" title=\"High priority\">High</span>");
    // Ticked: never late.
    EXPECT_NE(chips("Pay rent 📅 2026-01-05", true).find("class=\"task-chip due\""), std::string::npos);
    // Today or later, or a past start date: not late.
    EXPECT_NE(chips("x 📅 2026-01-07").find("class=\"task-chip due\""), std::string::npos);
    // A scheduled date is late by the same rule as a due date: the 6th is before today, the 7th.
    EXPECT_NE(chips("x ⏳ 2026-01-06").find("class=\"task-chip scheduled late\""), std::string::npos);
    EXPECT_NE(chips("x 🛫 2026-01-01").find("class=\"task-chip start\" title=\"Starts "), std::string::npos);
    EXPECT_NE(chips("x ✅ 2026-01-07").find("class=\"task-chip done\" title=\"Done "), std::string::npos);
    // The creation mark and its date give no chip and are dropped, which leaves just the space
    // that stood before them.
    EXPECT_EQ(chips("x ➕ 2026-01-01"), "x ");
    // The repeat rule ends at the following date chip.
    const std::string repeating = chips("x 🔁 every week 📅 2026-01-12");
    // Position 0 means nothing comes before the matched text. The rule "every week" loses the
    // space at its end, so one space separates the two chips.
    EXPECT_EQ(repeating.find("x  <span class=\"task-chip repeat\" title=\"Repeats\">↻ every week</span> <span "
                             "class=\"task-chip due\""),
              0u)
        << repeating;
    // Month 13 makes no valid date, so mark and text stay readable instead of becoming a chip.
    EXPECT_EQ(chips("x 📅 2026-13-45"), "x 📅 2026-13-45");
    // Spaces between the mark and the text after it are not preserved: two come back as one.
    EXPECT_EQ(chips("x 📅  2026-13-45"), "x 📅 2026-13-45");
    // The space between mark and date is optional and does not change the result.
    EXPECT_EQ(chips("x 📅2026-01-05"), chips("x 📅 2026-01-05"));
    // Both dates lie after today, so the class attribute closes right after due and scheduled. The
    // text between the two chips must survive.
    const std::string two = chips("a 📅 2026-01-09 b ⏳ 2026-01-10");
    EXPECT_NE(two.find("a  <span class=\"task-chip due\""), std::string::npos) << two;
    EXPECT_NE(two.find(" b  <span class=\"task-chip scheduled\""), std::string::npos) << two;
    // Priority marks need no spaces between them: each becomes a chip of its own, in the order
    // typed, and a space is put between neighbours.
    EXPECT_EQ(chips("x 🔺🔼🔽⏬"),
              "x <span class=\"task-chip priority highest\" title=\"Highest priority\">Highest</span> <span "
              "class=\"task-chip priority medium\" title=\"Medium priority\">Medium</span> <span class=\"task-chip "
              "priority low\" title=\"Low priority\">Low</span> <span class=\"task-chip priority lowest\" "
              "title=\"Lowest priority\">Lowest</span>");
}

// The parsed document goes into the caller's holder, so the nodes behind the first block outlive
// this call and the callout can be examined afterwards.
std::optional<Callout> calloutOf(const char* markdown, MarkdownDocument& holder)
{
    holder = MarkdownDocument::parse(markdown);
    return Callout::from(holder.root().firstChild());
}

TEST(Callout, RecognisesMarkersAndKinds)
{
    // Expected parts of a callout. rest counts the inline nodes left in the first paragraph after
    // the title line: "a *b*" gives 2, the text and the emphasis, while a later paragraph such as
    // "more" adds none.
    struct Case {
        const char* markdown;
        const char* kind;
        const char* title;
        int rest;
    };
    // Words match in any letter case, and several share a kind: question and FAQ both give
    // important. With no title typed, the word itself is used with only its first letter in upper
    // case, so FAQ shows as Faq. A typed title becomes plain text that drops emphasis marks but
    // keeps backticks. A + or - after the bracket is not part of the title.
    const Case cases[] = {
        {"> [!NOTE]\n> second line", "note", "Note", 1},
        {"> [!tip] Try *this* `now`\n>\n> more", "tip", "Try this `now`", 0},
        {"> [!question]", "important", "Question", 0},
        {"> [!danger]", "caution", "Danger", 0},
        {"> [!FAQ]", "important", "Faq", 0},
        {"> [!tldr]", "note", "Tldr", 0},
        {"> [!warning]-\tFolded", "warning", "Folded", 0},
        {"> [!Bug]+ x\n> a *b*", "caution", "x", 2},
    };
    for (const Case& c : cases) {
        // Declared before callout, so it is destroyed after it.
        MarkdownDocument holder = MarkdownDocument::parse("");
        const std::optional<Callout> callout = calloutOf(c.markdown, holder);
        // ASSERT stops here, since the lines below dereference the optional.
        ASSERT_TRUE(callout) << c.markdown;
        EXPECT_EQ(callout->kind, QString::fromUtf8(c.kind)) << c.markdown;
        EXPECT_EQ(callout->title, QString::fromUtf8(c.title)) << c.markdown;
        EXPECT_EQ(callout->rest.size(), c.rest) << c.markdown;
    }
    // A marker counts only at the very start of a quote whose first block is a paragraph, and its
    // word must be a known one made of letters. Anything else stays an ordinary quote.
    for (const char* plain : {"> [!unknown]", "> [!note2]", "> [!to-do]", "> [! note]", "> x [!note]",
                              "> - [!note]", "> # [!note]", ">", "> text"}) {
        MarkdownDocument holder = MarkdownDocument::parse("");
        EXPECT_FALSE(calloutOf(plain, holder)) << plain;
    }
}

TEST(Callout, WritesTheBoxWithItsBody)
{
    // What follows the marker line becomes a paragraph of its own inside the box, ahead of the
    // quote's later blocks.
    EXPECT_EQ(renderNote("> [!NOTE]\n> line *two*\n>\n> para"),
              "<div class=\"callout note\"><div class=\"callout-title\">Note</div>\n<p>line <em>two</em></p>\n"
              "<p>para</p>\n</div>\n");
    // With nothing after the title no empty paragraph is written. The title is escaped like other
    // text.
    EXPECT_EQ(renderNote("> [!tip] A <b> & c"),
              "<div class=\"callout tip\"><div class=\"callout-title\">A &lt;b&gt; &amp; c</div>\n</div>\n");
}

TEST(MarkdownHTML, HostileDocumentsRenderWithoutCrashing)
{
    // One hundred thousand nested quotes, a depth at which one call frame per level could use up
    // the stack. The innermost text must still come out.
    std::string deep(100000, '>');
    deep += " deep text";
    const std::string quoted = renderNote(deep.c_str());
    EXPECT_NE(quoted.find("deep text"), std::string::npos);

    std::string emphasis;
    // Emphasis is opened 40000 times and never closed, which is costly for a parser that searches
    // back through open marks.
    for (int i = 0; i < 20000; ++i)
        emphasis += "*a **b ";
    EXPECT_FALSE(renderNote(emphasis.c_str()).empty());

    std::string items;
    // i % 9 + 1 runs from 1 to 9, so the single digit after the 0 always makes a valid day.
    for (int i = 0; i < 100000; ++i)
        items += "- [ ] item 📅 2026-01-0" + std::to_string(i % 9 + 1) + "\n";
    const std::string list = renderNote(items.c_str());
    // The closing quote in the pattern makes this the exact number of the last line.
    EXPECT_NE(list.find("tollin-task:100000\""), std::string::npos);

    // The bytes 0xFF and 0xFE never occur in valid UTF-8. A paragraph must be written all the
    // same.
    const std::string invalid = renderNote("a\xff\xfe b\0c");
    EXPECT_NE(invalid.find("<p>"), std::string::npos);
}

} // namespace
