#include "services/themes/Theme.h"
#include "views/notes/MarkdownStyler.h"

#include <QApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

// The styledFormatAt format of the character at `position`: what the styler laid over it.
QTextCharFormat styledFormatAt(const QTextDocument& document, int position)
{
    const QTextBlock block = document.findBlock(position);
    const int offset = position - block.position();
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (offset >= range.start && offset < range.start + range.length)
            return range.format;
    }
    return {};
}

int styledPixelSize(const QTextCharFormat& format)
{
    return format.property(QTextFormat::FontPixelSize).toInt();
}

QColor styledColour(const QTextCharFormat& format)
{
    return format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : QColor();
}

struct StyledNote {
    QTextDocument document;
    MarkdownStyler styler{&document};
    explicit StyledNote(const QString& text)
    {
        QTextCursor(&document).insertText(text); // typed in, as the editor loads a note
        QApplication::processEvents();
    }
    QTextCharFormat at(int position) const { return styledFormatAt(document, position); }
};

TEST(MarkdownStyler, HeadingsTagsAndEmphasis)
{
    StyledNote s(QStringLiteral("# Title **b**\n### Three\n####### Seven\n#tag and a#b\nsnake_case and *it* _it_"));
    EXPECT_EQ(styledPixelSize(s.at(2)), 24);
    EXPECT_EQ(s.at(2).fontWeight(), QFont::Bold);
    EXPECT_EQ(styledColour(s.at(0)), QColor(Theme::textTertiary));
    EXPECT_EQ(styledPixelSize(s.at(10)), 24); // bold inside a heading keeps its size
    EXPECT_EQ(s.at(10).fontWeight(), QFont::Bold);
    const int three = 14;
    EXPECT_EQ(styledPixelSize(s.at(three + 5)), 17);
    EXPECT_EQ(s.at(three + 5).fontWeight(), QFont::DemiBold);
    const int seven = 24;
    EXPECT_EQ(styledPixelSize(s.at(seven + 9)), 0); // seven hashes: no heading
    const int tags = 38;
    EXPECT_EQ(styledColour(s.at(tags + 1)), QColor(Theme::accent));
    EXPECT_EQ(styledColour(s.at(tags + 11)), QColor()); // a hash inside a word
    const int words = 51;
    EXPECT_FALSE(s.at(words + 6).fontItalic()); // snake_case
    EXPECT_TRUE(s.at(words + 16).fontItalic());
    EXPECT_TRUE(s.at(words + 21).fontItalic());
}

TEST(MarkdownStyler, LinksFencesAndFrontMatter)
{
    StyledNote link(QStringLiteral("see [text](dest.md) and [[Wiki]]"));
    EXPECT_EQ(styledColour(link.at(5)), QColor(Theme::accent));
    EXPECT_EQ(styledColour(link.at(12)), QColor(Theme::textTertiary));
    EXPECT_EQ(styledColour(link.at(26)), QColor(Theme::accent));

    StyledNote open(QStringLiteral("```\ncode\n"));
    EXPECT_EQ(styledPixelSize(open.at(5)), 0); // never closed: no code styling
    StyledNote fenced(QStringLiteral("````\ncode\n~~~\n````\nafter"));
    EXPECT_EQ(styledPixelSize(fenced.at(6)), 13);
    EXPECT_EQ(styledColour(fenced.at(6)), QColor(Theme::textSecondary));
    EXPECT_EQ(styledPixelSize(fenced.at(10)), 13); // another fence's marks do not close it
    EXPECT_EQ(styledPixelSize(fenced.at(20)), 0);

    StyledNote front(QStringLiteral("---\ntitle: x\n---\nbody\n---\nlater\n---"));
    EXPECT_EQ(styledPixelSize(front.at(5)), 13);
    EXPECT_EQ(styledColour(front.at(5)), QColor(Theme::textTertiary));
    EXPECT_EQ(styledPixelSize(front.at(24)), 0); // later dashes are rules
    EXPECT_EQ(styledColour(front.at(22)), QColor(Theme::textTertiary));

    // Closing a fence later styles the block above it.
    StyledNote typed(QStringLiteral("```\ncode\n"));
    QTextCursor end(&typed.document);
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("```"));
    QApplication::processEvents();
    EXPECT_EQ(styledPixelSize(typed.at(5)), 13);
}

TEST(MarkdownStyler, OtherFilesGetTheMonospacedBase)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("# not a heading"));
    MarkdownStyler::applyBase(document, false);
    EXPECT_EQ(document.defaultFont().pixelSize(), 13);
    EXPECT_EQ(document.begin().blockFormat().lineHeight(), 115);
    EXPECT_TRUE(document.begin().layout()->formats().isEmpty());
}

} // namespace
