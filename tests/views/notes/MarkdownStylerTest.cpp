#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"
#include "views/notes/MarkdownStyler.h"

#include <QApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

// What the styler laid over the character at `position`. A highlighter's
// formats live in each line's layout, not in the document's characters.
QTextCharFormat styledFormatAt(const QTextDocument& document, int position)
{
    const QTextBlock block = document.findBlock(position);
    const int offset = position - block.position();
    QTextCharFormat merged;
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (offset >= range.start && offset < range.start + range.length)
            merged.merge(range.format);
    }
    return merged;
}

// The background of code: the hover colour on the editor's background, opaque.
QColor codeBackground()
{
    return ControlStyle::over(Theme::hover, Theme::background);
}

int styledPixelSize(const QTextCharFormat& format)
{
    return format.property(QTextFormat::FontPixelSize).toInt();
}

std::optional<QColor> styledColour(const QTextCharFormat& format)
{
    if (!format.hasProperty(QTextFormat::ForegroundBrush))
        return std::nullopt;
    return format.foreground().color();
}

// A note typed into the styled document of a text view, as the editor loads one.
struct StyledNote {
    QTextEdit view;
    QTextDocument& document = *view.document();
    MarkdownStyler styler{&document};

    explicit StyledNote(const QString& text)
    {
        QTextCursor(&document).insertText(text);
        settle();
    }
    // The styler's first pass and its restyling after a fence or dashes come from the event loop.
    static void settle()
    {
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
    }
    // The format of the `occurrence`-th appearance of `needle` (from 0).
    QTextCharFormat at(const QString& needle, int occurrence = 0) const
    {
        qsizetype position = -1;
        for (int i = 0; i <= occurrence; ++i) {
            position = document.toPlainText().indexOf(needle, position + 1);
            if (position < 0) {
                ADD_FAILURE() << "no " << needle.toStdString() << " in the note";
                return {};
            }
        }
        return styledFormatAt(document, int(position));
    }
    void edit(const std::function<void(QTextCursor&)>& change)
    {
        QTextCursor cursor(&document);
        change(cursor);
        settle();
    }
};

const int codePixels = int(std::lround(MarkdownStyler::codeSize));

struct InlineCase {
    const char* note;
    const char* needle;
    int pixelSize = 0; // 0: the base font's size
    int weight = QFont::Normal;
    bool italic = false;
    std::optional<QColor> colour{};
    bool strike = false;
};

TEST(MarkdownStyler, StylesTheLinesOfANote)
{
    const QColor accent = Theme::accent;
    const QColor secondary = Theme::textSecondary;
    const QColor tertiary = Theme::textTertiary;
    const InlineCase cases[] = {
        {"# Title", "#", 24, QFont::Bold, false, tertiary},
        {"# Title", "Title", 24, QFont::Bold},
        {"## Two", "Two", 20, QFont::Bold},
        {"### Three", "Three", 17, QFont::DemiBold},
        {"###### Six", "Six", 14, QFont::DemiBold},
        {"####### Seven", "Seven"}, // seven hashes: no heading
        {"#NoBlank", "No", 0, QFont::Normal, false, accent}, // a tag, no heading
        {"# Title **bold**", "bold", 24, QFont::Bold}, // bold keeps the heading's size
        {"### A *lean* title", "lean", 17, QFont::DemiBold, true},
        {"some **bold** and __this__", "bold", 0, QFont::Bold},
        {"some **bold** and __this__", "this", 0, QFont::Bold},
        {"an *it* and _it_", "it", 0, QFont::Normal, true},
        {"an *it* and _it_", "_it_", 0, QFont::Normal, true},
        {"snake_case_name", "case"},
        {"2 * 3 * 4", "3"}, // blanks inside the stars: no emphasis
        {"~~gone~~ here", "gone", 0, QFont::Normal, false, secondary, true},
        {"> quoted", "quoted", 0, QFont::Normal, false, secondary},
        {"- [ ] task", "-", 0, QFont::Normal, false, accent},
        {"- [ ] task", "[ ]", 0, QFont::Normal, false, accent},
        {"- [ ] task", "task"},
        {"12. item", "12.", 0, QFont::Normal, false, accent},
        {"***", "***", 0, QFont::Normal, false, tertiary},
        {"a #tag/sub here", "#tag/sub", 0, QFont::Normal, false, accent},
        {"no a#tag here", "#tag"}, // a hash inside a word
        {"see [text](dest.md)", "text", 0, QFont::Normal, false, accent},
        {"see [text](dest.md)", "dest", 0, QFont::Normal, false, tertiary},
        {"see [[Wiki Page]]", "Wiki", 0, QFont::Normal, false, accent},
        {"run `make` now", "make", codePixels},
        {"# Title with `code`", "code", codePixels}, // code wins over the heading
    };
    for (const InlineCase& c : cases) {
        SCOPED_TRACE(std::string(c.note) + " at " + c.needle);
        const StyledNote note(QString::fromUtf8(c.note));
        const QTextCharFormat format = note.at(QString::fromUtf8(c.needle));
        EXPECT_EQ(styledPixelSize(format), c.pixelSize);
        EXPECT_EQ(format.fontWeight(), c.weight);
        EXPECT_EQ(format.fontItalic(), c.italic);
        EXPECT_EQ(styledColour(format), c.colour);
        EXPECT_EQ(format.fontStrikeOut(), c.strike);
    }
    // Inline code sits on the hover colour, laid on the editor's background.
    EXPECT_EQ(StyledNote(QStringLiteral("run `make` now")).at(QStringLiteral("make")).background().color(),
              codeBackground());
}

TEST(MarkdownStyler, FencesSpanTheirLinesAndNeedTheirOwnClosingLine)
{
    const QColor secondary = Theme::textSecondary;
    StyledNote fenced(QStringLiteral("before\n```cpp\n# not a heading\n**not bold**\n```\nafter"));
    for (const char* inside : {"```cpp", "# not", "not bold", "```\n"}) {
        SCOPED_TRACE(inside);
        const QTextCharFormat format = fenced.at(QString::fromUtf8(inside));
        EXPECT_EQ(styledPixelSize(format), codePixels);
        EXPECT_EQ(format.fontWeight(), QFont::Normal);
        EXPECT_EQ(styledColour(format), secondary);
        EXPECT_EQ(format.background().color(), codeBackground());
    }
    EXPECT_EQ(styledPixelSize(fenced.at(QStringLiteral("before"))), 0);
    EXPECT_EQ(styledPixelSize(fenced.at(QStringLiteral("after"))), 0);

    // Only the opening fence's marks close it; other marks are code inside it.
    StyledNote tildes(QStringLiteral("~~~~\ncode\n```\nstill\n~~~~  \nafter"));
    EXPECT_EQ(styledPixelSize(tildes.at(QStringLiteral("still"))), codePixels);
    EXPECT_EQ(styledPixelSize(tildes.at(QStringLiteral("after"))), 0);

    // A fence never closed gets no code styling.
    StyledNote open(QStringLiteral("```\ncode\n~~~"));
    EXPECT_EQ(styledPixelSize(open.at(QStringLiteral("code"))), 0);
    EXPECT_FALSE(styledColour(open.at(QStringLiteral("code"))));

    // Closing it later styles the lines above; taking the close away again
    // leaves them plain, and the text after it too.
    open.edit([](QTextCursor& cursor) {
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("\n```\nafter"));
    });
    EXPECT_EQ(styledPixelSize(open.at(QStringLiteral("code"))), codePixels);
    EXPECT_EQ(styledPixelSize(open.at(QStringLiteral("after"))), 0);
    open.edit([](QTextCursor& cursor) {
        cursor.setPosition(int(cursor.document()->toPlainText().lastIndexOf(QStringLiteral("```"))));
        cursor.deleteChar();
    });
    EXPECT_EQ(styledPixelSize(open.at(QStringLiteral("code"))), 0);
    EXPECT_EQ(styledPixelSize(open.at(QStringLiteral("after"))), 0);

    // A strikethrough stays inside a fence, on its lines and on its fence lines.
    StyledNote struck(QStringLiteral("```\n~~gone~~ **kept**\n```\n~~~~~~\ncode\n~~~~~~"));
    for (const char* inside : {"gone", "~~~~~~\ncode"}) {
        SCOPED_TRACE(inside);
        const QTextCharFormat format = struck.at(QString::fromUtf8(inside));
        EXPECT_TRUE(format.fontStrikeOut());
        EXPECT_EQ(styledPixelSize(format), codePixels);
        EXPECT_EQ(styledColour(format), secondary);
    }
    EXPECT_FALSE(struck.at(QStringLiteral("kept")).fontStrikeOut());
    EXPECT_EQ(struck.at(QStringLiteral("kept")).fontWeight(), QFont::Normal);
    EXPECT_TRUE(struck.at(QStringLiteral("~~~~~~"), 1).fontStrikeOut()); // the closing line's own tildes

    // Opening a fence above closed text restyles the lines below it.
    StyledNote later(QStringLiteral("one\ntwo\n```"));
    later.edit([](QTextCursor& cursor) { cursor.insertText(QStringLiteral("```\n")); });
    EXPECT_EQ(styledPixelSize(later.at(QStringLiteral("two"))), codePixels);
}

TEST(MarkdownStyler, FrontMatterOnlyAtTheVeryStart)
{
    const QColor tertiary = Theme::textTertiary;
    StyledNote note(QStringLiteral("---\ntitle: x\n# inside\ntags: *a*\n---\n# Body\n---\nlater\n---"));
    for (const char* inside : {"---", "title", "# inside", "*a*"}) {
        SCOPED_TRACE(inside);
        const QTextCharFormat format = note.at(QString::fromUtf8(inside));
        EXPECT_EQ(styledPixelSize(format), codePixels);
        EXPECT_FALSE(format.fontItalic());
        EXPECT_EQ(styledColour(format), tertiary);
    }
    EXPECT_EQ(styledPixelSize(note.at(QStringLiteral("---"), 1)), codePixels); // its closing line
    EXPECT_EQ(styledPixelSize(note.at(QStringLiteral("Body"))), 24);
    // Later dashes are two rules, and the line between them is plain.
    EXPECT_EQ(styledPixelSize(note.at(QStringLiteral("---"), 2)), 0);
    EXPECT_EQ(styledColour(note.at(QStringLiteral("---"), 2)), tertiary);
    EXPECT_EQ(styledPixelSize(note.at(QStringLiteral("later"))), 0);
    EXPECT_FALSE(styledColour(note.at(QStringLiteral("later"))));

    // In front matter a strikethrough and a code background stay, a fence's
    // included, under its code font and colour.
    const QColor hover = codeBackground();
    StyledNote kept(QStringLiteral("---\nold: ~~was~~ `x`\n```\nfenced: y\n```\n---\n~~after~~"));
    for (const char* inside : {"was", "x`", "fenced", "```\n---"}) {
        SCOPED_TRACE(inside);
        const QTextCharFormat format = kept.at(QString::fromUtf8(inside));
        EXPECT_EQ(styledPixelSize(format), codePixels);
        EXPECT_EQ(styledColour(format), tertiary);
    }
    EXPECT_TRUE(kept.at(QStringLiteral("was")).fontStrikeOut());
    EXPECT_EQ(kept.at(QStringLiteral("x`")).background().color(), hover);
    EXPECT_EQ(kept.at(QStringLiteral("fenced")).background().color(), hover);
    EXPECT_FALSE(kept.at(QStringLiteral("old")).hasProperty(QTextFormat::BackgroundBrush));
    EXPECT_TRUE(kept.at(QStringLiteral("after")).fontStrikeOut());
    EXPECT_EQ(styledPixelSize(kept.at(QStringLiteral("after"))), 0);

    // A line above the dashes makes them rules: no front matter any more.
    note.edit([](QTextCursor& cursor) { cursor.insertText(QStringLiteral("intro\n")); });
    EXPECT_EQ(styledPixelSize(note.at(QStringLiteral("title"))), 0);
    EXPECT_EQ(styledPixelSize(note.at(QStringLiteral("Body"))), 24);
}

// A note of `lines` lines: headings and plain lines, with a fenced block near its end.
QString longNote(int lines)
{
    QString text;
    for (int line = 0; line < lines - 4; ++line)
        text += line % 2 ? QStringLiteral("plain %1\n").arg(line) : QStringLiteral("# Heading %1\n").arg(line);
    return text + QStringLiteral("```\ninside\n```\n# Last");
}

// Turns of the event loop until the styler has styled every line (at most `turns`).
int settleStyling(const MarkdownStyler& styler, int turns = 1000)
{
    int turn = 0;
    for (; styler.isStyling() && turn < turns; ++turn)
        QApplication::processEvents();
    return turn;
}

TEST(MarkdownStyler, ALongNoteIsStyledTopAndShownFirstAndTheRestInSlices)
{
    const int lines = MarkdownStyler::sliceLines * 3;
    QTextEdit view;
    QTextDocument& document = *view.document();
    MarkdownStyler styler(&document);
    QTextCursor(&document).insertText(longNote(lines));

    const auto sizeOfLine = [&](int number) { return styledPixelSize(styledFormatAt(document, document.findBlockByNumber(number).position() + 2)); };
    // The top is styled at once; the rest waits for the event loop.
    EXPECT_EQ(sizeOfLine(0), 24);
    EXPECT_EQ(sizeOfLine(MarkdownStyler::topLines - 2), 24);
    ASSERT_TRUE(styler.isStyling());
    EXPECT_EQ(sizeOfLine(lines - 1), 0);

    // Every line's state is known already: typing inside the fence near the
    // end styles that line as code, and no line after the fence.
    const int inside = lines - 3;
    QTextCursor typing(document.findBlockByNumber(inside));
    typing.insertText(QStringLiteral("x"));
    EXPECT_EQ(sizeOfLine(inside), codePixels);
    EXPECT_EQ(sizeOfLine(lines - 1), 0);
    EXPECT_EQ(sizeOfLine(lines / 2), 0);

    // The lines the view shows come before the rest.
    const int shown = lines / 2;
    styler.shownText = [&] {
        const QTextBlock first = document.findBlockByNumber(shown);
        return std::pair{first.position(), document.findBlockByNumber(shown + 10).position()};
    };
    styler.styleShown();
    EXPECT_EQ(sizeOfLine(shown), 24);
    EXPECT_EQ(sizeOfLine(shown + 10), 24);
    EXPECT_EQ(sizeOfLine(shown + 40), 0);

    // The slices reach the end, each a bounded part of the note.
    EXPECT_GE(settleStyling(styler), 3);
    EXPECT_FALSE(styler.isStyling());
    EXPECT_EQ(sizeOfLine(lines - 1), 24);
    EXPECT_EQ(sizeOfLine(lines - 4), codePixels);
    EXPECT_EQ(sizeOfLine(lines - 5), 0); // a plain line before the fence

    // Taking the closing fence away restyles the whole note: the fence's
    // lines are plain again, the last heading too.
    QTextCursor closing(document.findBlockByNumber(lines - 2));
    closing.deleteChar();
    StyledNote::settle();
    settleStyling(styler);
    EXPECT_FALSE(styler.isStyling());
    EXPECT_EQ(sizeOfLine(lines - 3), 0);
    EXPECT_EQ(sizeOfLine(lines - 1), 24);
}

} // namespace
