/*
 * Compares the sizes LabelSizes gives for a QLabel with the ones QLabel gives itself, over
 * combinations of text, font, wrapping and label settings. One helper asks both for the size hint,
 * the minimum size hint and the height at a fixed list of widths. Two tests use a new LabelSizes
 * for each label; a third keeps a single object through a chain of changes, where an answer kept
 * too long would show. The last test checks which labels covers() accepts, a condition the helper
 * asserts before it compares.
 */
#include "views/controls/layout/LabelSizes.h"

#include "views/controls/style/ControlStyle.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

// Texts that break in different ways: words, several lines, spaces at the
// ends, one long word, scripts right to left and without spaces, emoji and
// combining marks.
const QList<QString>& texts()
{
    // Built once, on the first call. The tests below pick texts by index, from at(1) to at(9), so
    // a new text belongs at the end.
    static const QList<QString> all{
        QStringLiteral("Get Started"),
        QStringLiteral("Jump to any folder, or run any command"),
        QStringLiteral("Other apps' Show in Folder opens Tollin instead. Change it any time in Customize, or leave it "
                       "as it is and nothing changes."),
        QStringLiteral("Line one\nline two is a little longer\n\nand a fourth"),
        QStringLiteral("tab\tseparated\r\ncarriage  return"),
        QStringLiteral("   spaces before and after   "),
        QStringLiteral("Supercalifragilistic-and-then-some-more-without-any-space-at-all.md"),
        QStringLiteral(u"مرحبا بالعالم، هذا نص طويل يلتف على عدة أسطر في هذا العرض"),
        QStringLiteral(u"שלום world עולם mixed directions 123"),
        QStringLiteral(u"日本語のテキストは単語の間に空白がありません。折り返しを確認します。"),
        QStringLiteral(u"Files 📁 and notes 📝 side by side ✨ with flags 🇳🇱"),
        QStringLiteral(u"Reopen this from Help ▸ Welcome to Tollin. Cafe\u0301 na\u0308ive"),
        QStringLiteral("Save & Close"),
    };
    return all;
}

QList<QFont> fonts()
{
    // Fonts need the application object to exist, so they are made in a function and not as
    // globals.
    QFont serif(QStringLiteral("Serif"));
    serif.setPointSizeF(9.5);
    serif.setItalic(true);
    QFont mono(QStringLiteral("Monospace"));
    mono.setPointSize(11);
    return {QApplication::font(), ControlStyle::font(13, QFont::Normal), ControlStyle::font(19, QFont::DemiBold), serif,
            mono};
}

// Widths a layout may ask, from none to more than any text needs.
constexpr int widths[] = {-1, 0, 1, 7, 40, 83, 120, 199, 256, 401, 1000, QWIDGETSIZE_MAX};

// Every answer of `sizes` for `label` equals QLabel's own.
void expectQLabelsAnswers(QLabel& label, LabelSizes& sizes, const std::string& context)
{
    // A failed ASSERT leaves this helper only, so the caller goes on to the next label.
    ASSERT_TRUE(LabelSizes::covers(label)) << context;
    EXPECT_EQ(sizes.sizeHint(label), label.sizeHint()) << context;
    EXPECT_EQ(sizes.minimumSizeHint(label), label.minimumSizeHint()) << context;
    // One LabelSizes answers for all 12 widths in turn, so an answer kept for one width and given
    // for another would show.
    for (const int width : widths)
        EXPECT_EQ(sizes.heightForWidth(label, width), label.heightForWidth(width)) << context << " width " << width;
}

std::string describe(const QLabel& label)
{
    // The two-string arg() fills %1 and %2 in one pass, so a marker inside the label's text is not
    // replaced by the font.
    return QStringLiteral("text \"%1\", font %2, wrap %3")
        .arg(label.text(), label.font().toString())
        .arg(label.wordWrap())
        .toStdString();
}

} // namespace

// Across texts, fonts and both wrapping and one-line labels, the sizes worked
// out from the text shaped once are QLabel's to the pixel.
TEST(LabelSizes, AnswersAsQLabelForTextsAndFonts)
{
    // 13 texts in 5 fonts, wrapped and not, make 130 labels, each asked at 12 widths.
    for (const bool wrap : {true, false})
        for (const QFont& font : fonts())
            for (const QString& text : texts()) {
                QLabel label(text);
                // QLabel's default format, automatic, is one that covers() refuses, so the helper
                // would stop at its first check without this.
                label.setTextFormat(Qt::PlainText);
                label.setWordWrap(wrap);
                label.setFont(font);
                // New for each label, so no answer can come from an earlier one.
                LabelSizes sizes;
                expectQLabelsAnswers(label, sizes, describe(label));
            }
}

// The label's alignment, margin, indent, frame, contents margins and size
// limits enter QLabel's answers; they enter these the same way.
TEST(LabelSizes, AnswersAsQLabelForEveryLabelSetting)
{
    const QList<std::pair<const char*, std::function<void(QLabel&)>>> settings{
        {"right", [](QLabel& l) { l.setAlignment(Qt::AlignRight | Qt::AlignVCenter); }},
        {"centred", [](QLabel& l) { l.setAlignment(Qt::AlignCenter); }},
        {"bottom right", [](QLabel& l) { l.setAlignment(Qt::AlignRight | Qt::AlignBottom); }},
        {"top", [](QLabel& l) { l.setAlignment(Qt::AlignLeft | Qt::AlignTop); }},
        {"justified", [](QLabel& l) { l.setAlignment(Qt::AlignJustify); }},
        {"margin", [](QLabel& l) { l.setMargin(3); }},
        {"indent", [](QLabel& l) { l.setIndent(9); }},
        {"indent, top", [](QLabel& l) { l.setIndent(9); l.setAlignment(Qt::AlignLeft | Qt::AlignTop); }},
        {"frame", [](QLabel& l) { l.setFrameStyle(QFrame::Box | QFrame::Plain); l.setLineWidth(2); }},
        {"frame and margin", [](QLabel& l) { l.setFrameStyle(QFrame::Panel | QFrame::Sunken); l.setMargin(2); }},
        {"contents margins", [](QLabel& l) { l.setContentsMargins(2, 4, 6, 8); }},
        {"minimum width", [](QLabel& l) { l.setMinimumWidth(90); }},
        {"minimum size", [](QLabel& l) { l.setMinimumSize(30, 60); }},
        {"maximum width", [](QLabel& l) { l.setMaximumWidth(150); }},
        {"right to left", [](QLabel& l) { l.setLayoutDirection(Qt::RightToLeft); }},
    };
    // One short and one long sentence, explicit line breaks, tabs, Arabic and Japanese.
    const QList<QString> someTexts{texts().at(1), texts().at(2), texts().at(3), texts().at(4), texts().at(7),
                                   texts().at(9)};
    for (const bool wrap : {true, false})
        for (const auto& [name, apply] : settings)
            for (const QString& text : someTexts) {
                QLabel label(text);
                label.setTextFormat(Qt::PlainText);
                label.setWordWrap(wrap);
                label.setFont(ControlStyle::font(13, QFont::Normal));
                apply(label);
                LabelSizes sizes;
                // The inner parentheses join the literal to a std::string first; `name + ", "`
                // would add two pointers and not compile.
                expectQLabelsAnswers(label, sizes, name + (", " + describe(label)));
            }
}

// Answers kept for one state of the label are not given for the next: after
// each change the answers are those of a label made as it now is. (QLabel
// itself keeps its size hints across a change of its size limits.)
TEST(LabelSizes, AnswersFollowTheLabelAsItChanges)
{
    // The changes add up, so the order counts: "wrapping again" undoes "one line", and "no minimum
    // width" lifts the 200 set just before it.
    const QList<std::pair<const char*, std::function<void(QLabel&)>>> changes{
        {"text", [](QLabel& l) { l.setText(texts().at(2)); }},
        {"font", [](QLabel& l) { l.setFont(ControlStyle::font(19, QFont::DemiBold)); }},
        {"one line", [](QLabel& l) { l.setWordWrap(false); }},
        {"wrapping again", [](QLabel& l) { l.setWordWrap(true); }},
        {"alignment", [](QLabel& l) { l.setAlignment(Qt::AlignRight | Qt::AlignBottom); }},
        {"margin", [](QLabel& l) { l.setMargin(4); }},
        {"indent", [](QLabel& l) { l.setIndent(7); }},
        {"contents margins", [](QLabel& l) { l.setContentsMargins(1, 2, 3, 4); }},
        {"minimum width", [](QLabel& l) { l.setMinimumWidth(200); }},
        {"no minimum width", [](QLabel& l) { l.setMinimumWidth(0); }},
        {"maximum width", [](QLabel& l) { l.setMaximumWidth(120); }},
        {"frame", [](QLabel& l) { l.setFrameStyle(QFrame::Box | QFrame::Plain); }},
        {"tabs", [](QLabel& l) { l.setText(texts().at(4)); }},
        {"centred", [](QLabel& l) { l.setAlignment(Qt::AlignCenter); }},
    };
    // Builds a label from scratch and replays the first `changesMade` entries on it. Such a label
    // has been asked for no size yet, so its hints cannot be left over from an earlier state.
    const auto made = [](qsizetype changesMade, const auto& changes) {
        auto label = std::make_unique<QLabel>(texts().at(3));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        for (qsizetype i = 0; i < changesMade; ++i)
            changes.at(i).second(*label);
        return label;
    };
    const std::unique_ptr<QLabel> label = made(0, changes);
    // One object for the whole chain, which is what lets a stale answer appear.
    LabelSizes sizes;
    expectQLabelsAnswers(*label, sizes, "first");
    for (qsizetype i = 0; i < changes.size(); ++i) {
        changes.at(i).second(*label);
        // i + 1, because entry i has just been applied to the label: in the first round the
        // reference gets the new text alone.
        const std::unique_ptr<QLabel> reference = made(i + 1, changes);
        const std::string context = std::string("after ") + changes.at(i).first;
        ASSERT_TRUE(LabelSizes::covers(*label)) << context;
        EXPECT_EQ(sizes.sizeHint(*label), reference->sizeHint()) << context;
        EXPECT_EQ(sizes.minimumSizeHint(*label), reference->minimumSizeHint()) << context;
        for (const int width : widths)
            EXPECT_EQ(sizes.heightForWidth(*label, width), reference->heightForWidth(width)) << context << " width " << width;
    }
}

// Labels QLabel lays out otherwise than as plain text are left to QLabel.
TEST(LabelSizes, CoversOnlyLabelsQLabelLaysOutAsPlainText)
{
    QLineEdit buddy;
    // The last value of each entry is what covers() should answer. U+009C is the character Qt uses
    // to separate longer and shorter variants of one text.
    const QList<std::tuple<const char*, std::function<void(QLabel&)>, bool>> cases{
        {"plain text", [](QLabel&) {}, true},
        {"no text", [](QLabel& l) { l.clear(); }, false},
        {"rich text", [](QLabel& l) { l.setTextFormat(Qt::RichText); }, false},
        {"automatic format", [](QLabel& l) { l.setTextFormat(Qt::AutoText); }, false},
        {"selectable", [](QLabel& l) { l.setTextInteractionFlags(Qt::TextSelectableByMouse); }, false},
        {"a buddy's mnemonic", [&](QLabel& l) { l.setBuddy(&buddy); }, false},
        {"length variants", [](QLabel& l) { l.setText(QStringLiteral(u"Long variant\u009cShort")); }, false},
        {"pixmap", [](QLabel& l) {
             QPixmap pixmap(8, 8);
             pixmap.fill(Qt::red);
             l.setPixmap(pixmap);
         }, false},
    };
    for (const auto& [name, apply, covered] : cases) {
        // The ampersand is an ordinary character in a plain-text label until a buddy is set; then
        // it marks a mnemonic, which is the difference between the first case and the buddy case.
        QLabel label(QStringLiteral("&Name"));
        label.setTextFormat(Qt::PlainText);
        // Runs after the plain-text format is set, so the two format cases can replace it.
        apply(label);
        EXPECT_EQ(LabelSizes::covers(label), covered) << name;
    }
}
