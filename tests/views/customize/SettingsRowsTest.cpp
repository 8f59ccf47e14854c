// The blocks settings pages are made of: sections, switch rows, information
// rows and small buttons.
#include "views/customize/InfoRow.h"
#include "views/customize/SettingsSection.h"
#include "views/customize/SettingsText.h"
#include "views/customize/SmallButton.h"
#include "views/customize/SwitchRow.h"

#include "services/themes/Theme.h"
#include "views/controls/buttons/TollinSwitch.h"
#include "views/controls/style/ControlStyle.h"

#include "../controls/ControlTestSupport.h"

#include <QBoxLayout>
#include <QEnterEvent>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A page-like column of `width` holding `widget`, shown so layouts settle.
struct ShownInColumn {
    explicit ShownInColumn(QWidget* widget, int width = 520)
    {
        auto* column = new QVBoxLayout(&host);
        column->addWidget(widget);
        column->addStretch(1);
        host.resize(width, 600);
        host.show();
        QApplication::processEvents();
    }
    QWidget host;
};

SwitchRow* makeSwitch(bool isOn, std::optional<QString> subtitle, QList<bool>* reported)
{
    return new SwitchRow(QStringLiteral("keyboard"), QStringLiteral("Vim keys in the file list"), std::move(subtitle), isOn,
                         [reported](bool value) { reported->append(value); });
}

void hoverButton(QWidget* widget, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
}

} // namespace

TEST(SettingsSection, DrawsALineBetweenShownRowsAndKeepsItsNoteWhole)
{
    struct Case {
        int rows;
        int lines;
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{3, 2}}) {
        auto* section = new SettingsSection(QStringLiteral("Notes"));
        for (int n = 0; n < c.rows; ++n)
            section->addRow(new InfoRow(QStringLiteral("link"), QString::number(n), QStringLiteral("detail")));
        const ShownInColumn shown(section);
        EXPECT_EQ(section->rows().size(), c.rows);
        EXPECT_EQ(section->dividerCount(), c.lines) << c.rows << " rows";
        EXPECT_EQ(section->noteLabel(), nullptr);
    }

    const QString note = QStringLiteral("Renaming or moving a file or folder in Tollin rewrites the Markdown links and "
                                        "[[wikilinks]] that point to it, in notes found by the search and in the same "
                                        "vault. One Undo puts them back.");
    auto* section = new SettingsSection(QStringLiteral("Notes"), note);
    section->addRow(new InfoRow(QStringLiteral("link"), QStringLiteral("a"), QStringLiteral("b")));
    section->setAccessory(new SmallButton(QStringLiteral("Add"), QStringLiteral("plus"), [] {}));
    const ShownInColumn shown(section, 360);
    ASSERT_NE(section->noteLabel(), nullptr);
    // The note lies under the card, wraps and keeps all of its lines.
    EXPECT_GT(section->noteLabel()->y(), section->card()->geometry().bottom());
    const int lineHeight = section->noteLabel()->fontMetrics().lineSpacing();
    EXPECT_GE(section->noteLabel()->height(), 2 * lineHeight);
    EXPECT_EQ(section->noteLabel()->height(), section->noteLabel()->heightForWidth(section->noteLabel()->width()));
    // The heading: the title at the leading edge, the accessory at the trailing one.
    EXPECT_EQ(section->titleLabel()->x(), SettingsSection::headingInset);
    EXPECT_EQ(section->accessory()->geometry().right(), section->width() - 1 - SettingsSection::headingInset);
    // Text sizes follow the theme's font size: the heading F − 2, the note F − 1.
    const double f = ControlStyle::themeFontSize();
    EXPECT_DOUBLE_EQ(section->titleLabel()->font().pointSizeF(), ControlStyle::font(f - 2).pointSizeF());
    EXPECT_DOUBLE_EQ(section->noteLabel()->font().pointSizeF(), ControlStyle::font(f - 1).pointSizeF());

    // Rows cleared (a list of none) leave the card without rows and lines.
    section->clearRows();
    EXPECT_TRUE(section->rows().isEmpty());
    EXPECT_EQ(section->dividerCount(), 0);
}

TEST(SwitchRow, AClickAnywhereReportsTheOppositeOnceAndTheRowShowsOnlyWhatThePagePasses)
{
    QList<bool> reported;
    SwitchRow* row = makeSwitch(false, std::nullopt, &reported);
    const ShownInColumn shown(row);
    EXPECT_GE(row->height(), SwitchRow::minimumHeight);
    EXPECT_EQ(row->symbol()->color().token(), Theme::textTertiary.token());

    // The page ignores the change: the row stays as it was.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(SwitchRow::inset + 4, row->height() / 2)); // the icon
    EXPECT_EQ(reported, QList<bool>{true});
    EXPECT_FALSE(row->isOn());
    QTest::mouseClick(row->toggle(), Qt::LeftButton);
    EXPECT_EQ(reported, QList<bool>({true, true}));
    EXPECT_FALSE(row->toggle()->isChecked());

    // The page stores it and passes it back.
    row->setOn(true);
    EXPECT_TRUE(row->toggle()->isChecked());
    EXPECT_EQ(row->symbol()->color().token(), Theme::accent.token());
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2)); // the empty space
    EXPECT_EQ(reported.last(), false);
    EXPECT_EQ(reported.size(), 3);

    // A disabled row ignores clicks.
    row->setEnabled(false);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
    QTest::mouseClick(row->toggle(), Qt::LeftButton);
    EXPECT_EQ(reported.size(), 3);
}

TEST(SwitchRow, ASubtitleMakesTheRowTallerAndIsCutToOneLine)
{
    QList<bool> reported;
    SwitchRow* row = makeSwitch(true, QStringLiteral("Off: previews never go online; a note with web images offers Load "
                                                     "and this line goes on well past the end of a narrow row"),
                                &reported);
    const ShownInColumn shown(row, 300);
    EXPECT_GE(row->height(), SwitchRow::minimumHeightWithSubtitle);
    ASSERT_NE(row->subtitleLabel(), nullptr);
    EXPECT_TRUE(row->subtitleLabel()->isElided());
    EXPECT_LE(row->subtitleLabel()->height(), row->subtitleLabel()->fontMetrics().lineSpacing() + 2);
}

TEST(InfoRow, TheDetailCanBeSelected)
{
    auto* row = new InfoRow(QStringLiteral("terminal"), QStringLiteral("From the terminal"),
                            QStringLiteral("tollin <folder or file>"));
    const ShownInColumn shown(row);
    EXPECT_TRUE(row->detailLabel()->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    EXPECT_EQ(row->detailLabel()->text(), QStringLiteral("tollin <folder or file>"));
    EXPECT_DOUBLE_EQ(row->detailLabel()->font().pointSizeF(), ControlStyle::font(ControlStyle::themeFontSize() - 1).pointSizeF());
}

TEST(SmallButton, FillsWithThePressedColourAndThePrimaryTextWhileHovered)
{
    int clicks = 0;
    SmallButton button(QStringLiteral("Check Now"), QStringLiteral("arrow.clockwise"), [&] { ++clicks; });
    button.resize(button.sizeHint());
    EXPECT_EQ(button.height(), SmallButton::buttonHeight);
    // At rest and hovered the button is drawn differently (the hover, then the pressed colour).
    const QImage rest = ControlTests::renderOver(button, Qt::black);
    hoverButton(&button, true);
    EXPECT_TRUE(button.isHovering());
    EXPECT_NE(ControlTests::renderOver(button, Qt::black), rest);
    hoverButton(&button, false);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

// A wrapping text keeps its heights per width, and answers anew once its text,
// font or margins change.
TEST(SettingsLabel, AWrappingTextsHeightFollowsItsTextFontAndMargins)
{
    SettingsLabel label(QStringLiteral("short"), 0, QFont::Normal, Theme::text, SettingsLabel::Lines::wrap);
    QLabel reference;
    reference.setWordWrap(true);
    reference.setTextFormat(Qt::PlainText);
    const auto expectSame = [&](int width) {
        reference.setText(label.text());
        reference.setFont(label.font());
        reference.setContentsMargins(label.contentsMargins());
        EXPECT_EQ(label.heightForWidth(width), reference.heightForWidth(width)) << width;
    };
    const int oneLine = label.heightForWidth(120);
    expectSame(120);
    label.setText(QStringLiteral("A much longer text that wraps onto several lines at this width"));
    EXPECT_GT(label.heightForWidth(120), oneLine);
    expectSame(120);
    expectSame(300);
    QFont larger = label.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    label.setFont(larger);
    expectSame(120);
    label.setContentsMargins(0, 10, 0, 10);
    expectSame(120);
    expectSame(300);
}
