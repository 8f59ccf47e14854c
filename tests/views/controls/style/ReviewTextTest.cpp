#include "views/controls/style/ReviewText.h"

#include <QFontMetricsF>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QString shown(const QStringList& lines)
{
    return lines.join(u'|');
}

} // namespace

// Over several lines the text keeps its line feeds, wraps between words and
// inside a word too long for a line, and what does not fit the last line is
// cut short there.
TEST(ReviewText, WrapsAtLineFeedsAndInsideLongWordsUpToItsLastLine)
{
    ReviewText text(QString(), -1, QFont::Normal, Theme::text);
    const QFontMetricsF metrics(text.textFont());
    const int width = int(std::ceil(metrics.horizontalAdvance(QStringLiteral("Committing is not")))) + 2;
    const QString hash(60, u'7');

    const struct {
        int lines;
        QString text;
        QString expected; // lines joined by "|"; "…" marks a cut
    } cases[] = {
        {3, QStringLiteral("Committing is not\npossible."), QStringLiteral("Committing is not|possible.")},
        {3, QStringLiteral("one\r\ntwo"), QStringLiteral("one|two")},
        {3, QStringLiteral("Committing is not possible because"), QStringLiteral("Committing is not|possible because")},
        // The last line keeps its line feed: the lines below are left out, and "…" says so.
        {2, QStringLiteral("a\nb\nc"), QStringLiteral("a|b…")},
        {3, QStringLiteral("first\nsecond\nthird\nfourth\nfifth\n"), QStringLiteral("first|second|third…")},
        {3, QStringLiteral("first\nsecond\nthird\n\n"), QStringLiteral("first|second|third")},
        {2, QStringLiteral("a\n\n\nb"), QStringLiteral("a|…")},
        {2, QStringLiteral("Committing is not\npossible because you have unmerged files"), QString()},
        {0, QStringLiteral("a\n\nb"), QStringLiteral("a||b")},
    };
    for (const auto& test : cases) {
        text.setMaximumLines(test.lines);
        text.setText(test.text);
        const QStringList lines = text.shownLines(width);
        if (test.expected.isEmpty()) {
            ASSERT_EQ(lines.size(), test.lines) << test.text.toStdString();
            EXPECT_TRUE(lines.constLast().endsWith(u'…')) << shown(lines).toStdString();
        } else {
            EXPECT_EQ(shown(lines), test.expected) << test.text.toStdString();
        }
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
    }

    // A word longer than a line is broken, never pushed out of the widget;
    // without a limit every piece of it shows.
    text.setMaximumLines(0);
    text.setText(QStringLiteral("loose object ") + hash + QStringLiteral(" is corrupt"));
    const QStringList lines = text.shownLines(width);
    EXPECT_GT(lines.size(), 3);
    EXPECT_EQ(lines.join(QString()).remove(u' '), QStringLiteral("looseobject") + hash + QStringLiteral("iscorrupt"));
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
    // The contents margins narrow the lines.
    text.setContentsMargins(12, 0, 12, 0);
    EXPECT_EQ(text.shownLines(width + 24), lines);
}

// In a layout, text over several lines gets the height of its lines at the
// width it is given, not the one line of its size hint.
TEST(ReviewText, ALayoutGivesItTheHeightOfItsLines)
{
    QWidget box;
    auto* column = new QVBoxLayout(&box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* text = new ReviewText(QString(), -1, QFont::Normal, Theme::text, Qt::ElideRight, &box);
    text->setMaximumLines(3);
    column->addWidget(text);
    column->addStretch(1);
    text->setText(QStringLiteral("Committing is not possible because you have unmerged files.\nExiting because of an "
                                 "unresolved conflict.\nU\ta.txt"));
    box.resize(200, 400);
    box.show();
    column->activate();
    const QFontMetricsF metrics(text->textFont());
    EXPECT_EQ(text->shownLines(text->width()).size(), 3);
    EXPECT_GE(text->height(), int(3 * metrics.lineSpacing()));
    EXPECT_EQ(text->height(), text->heightForWidth(text->width()));
}
