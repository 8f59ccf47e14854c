/*
 * Checks a MiniCalendar through its title, its 42 day cells, its two month buttons and its
 * rendered pixels. The fixture pins the default locale and the clock before a calendar is built,
 * so titles, weekday order and today are the same on each run. Picked days go into a list and are
 * not passed back by the fixture, which lets a test tell what the calendar does itself from what
 * its owner does through setSelection(). Month titles in other languages are checked separately,
 * with the locale passed in.
 */
#include "views/controls/fields/MiniCalendar.h"
#include "views/controls/popovers/TollinTooltip.h"

#include "../ControlTestSupport.h"
#include "services/themes/Theme.h"
#include "support/Clock.h"

#include <QFontInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using ControlTests::over;
using ControlTests::renderOver;
using ControlTests::sameColor;

// English with weeks from Monday, and a fixed today.
class MiniCalendarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        today = QDate(2025, 3, 20);
        // The function captures the fixture to read `today`, so TearDown() has to take it out
        // again before the fixture is destroyed. Local noon is handed over as UTC and is still 20
        // March when turned back into local time.
        Clock::setNowForTesting([this] { return QDateTime(today, QTime(12, 0)).toUTC(); });
    }
    void TearDown() override
    {
        Clock::setNowForTesting({});
        QLocale::setDefault(QLocale::system());
    }

    // A calendar as its owner shows it.
    std::unique_ptr<MiniCalendar> shown(std::optional<QDate> selection)
    {
        std::optional<QDateTime> chosen;
        if (selection)
            chosen = QDateTime(*selection, QTime(0, 0));
        // The callback points into the fixture, so the calendar must not outlive the test.
        auto calendar = std::make_unique<MiniCalendar>(chosen, [this](const QDateTime& day) { picks.append(day); });
        calendar->show();
        return calendar;
    }

    // The day number in each of the 42 cells, 0 for an empty one.
    static QList<int> grid(const MiniCalendar& calendar)
    {
        QList<int> numbers;
        // isHidden() asks the cell itself, not whether its parents are on screen, so it marks the
        // cells without a day.
        for (CalendarDayButton* cell : calendar.cells())
            numbers.append(cell->isHidden() ? 0 : cell->date().day());
        return numbers;
    }

    QDate today;
    QList<QDateTime> picks;
};

TEST_F(MiniCalendarTest, OpensOnTheSelectionsMonthWithItsTitleWeekdaysAndDays)
{
    auto calendar = shown(QDate(2025, 3, 14));
    EXPECT_EQ(calendar->title(), QStringLiteral("March 2025"));
    EXPECT_EQ(calendar->weekdaySymbols(),
              (QStringList{QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("W"), QStringLiteral("T"),
                           QStringLiteral("F"), QStringLiteral("S"), QStringLiteral("S")}));
    // With the 1st at index 5, day d sits at index d + 4, so the 31st is at 35, the first cell of
    // the sixth row.
    const QList<int> numbers = grid(*calendar);
    ASSERT_EQ(numbers.size(), 42);
    // 1 March 2025, a Saturday, in the sixth column of the first row.
    EXPECT_EQ(numbers.mid(0, 7), (QList<int>{0, 0, 0, 0, 0, 1, 2}));
    EXPECT_EQ(numbers[35], 31);
    CalendarDayButton* fourteenth = calendar->dayButton(14);
    ASSERT_NE(fourteenth, nullptr);
    EXPECT_TRUE(fourteenth->isSelected());
    EXPECT_FALSE(calendar->dayButton(13)->isSelected());
    // The pixel lies near the left edge at half height, where the fill shows and the number does
    // not.
    const QImage image = renderOver(*fourteenth, Qt::white);
    EXPECT_TRUE(sameColor(image.pixelColor(3, 13), over(Theme::accentFill, Qt::white), 3));
    // Seven 28 pixel columns and six gaps of 2 make 196 + 12 = 208.
    EXPECT_EQ(calendar->sizeHint().width(), 7 * 28 + 6 * 2);
}

TEST_F(MiniCalendarTest, WithoutASelectionTodayIsMarkedWithTheAccent)
{
    auto calendar = shown(std::nullopt);
    EXPECT_EQ(calendar->title(), QStringLiteral("March 2025"));
    CalendarDayButton* day = calendar->dayButton(20);
    ASSERT_NE(day, nullptr);
    EXPECT_TRUE(day->isToday());
    EXPECT_FALSE(day->isSelected());
    // The outline is read at the top middle of the 28 pixel cell, the inside at (3, 5).
    const QImage image = renderOver(*day, Qt::white);
    // The half-transparent accent outline, and no fill inside.
    EXPECT_TRUE(sameColor(image.pixelColor(14, 0), over(ControlTests::faded(Theme::accent, 0.5), Qt::white), 3));
    EXPECT_EQ(image.pixelColor(3, 5), QColor(Qt::white));

    // Today selected: filled, without the outline.
    auto selected = shown(today);
    EXPECT_TRUE(selected->dayButton(20)->isSelected());
    EXPECT_TRUE(sameColor(renderOver(*selected->dayButton(20), Qt::white).pixelColor(14, 0),
                          over(Theme::accentFill, Qt::white), 3));
}

TEST_F(MiniCalendarTest, AlwaysSixRowsWhateverTheMonthNeeds)
{
    // February 2021 starts on a Monday and fills four rows.
    auto february = shown(QDate(2021, 2, 10));
    // 28 days from index 0 fill indexes 0 to 27 and leave 42 - 28 = 14 empty cells.
    const QList<int> four = grid(*february);
    EXPECT_EQ(four[0], 1);
    EXPECT_EQ(four[27], 28);
    EXPECT_EQ(four.mid(28), QList<int>(14, 0));
    // The four-row month asks for the same size as a six-row one, so stepping between them does
    // not change the requested size.
    EXPECT_EQ(february->sizeHint(), shown(QDate(2021, 8, 10))->sizeHint());
    // August 2021 starts on a Sunday: the 31st is in the sixth row.
    const QList<int> six = grid(*shown(QDate(2021, 8, 10)));
    // The 1st is at index 6, so the 31st is at 6 + 30 = 36, in the row that starts at 35.
    EXPECT_EQ(six[6], 1);
    EXPECT_EQ(six[36], 31);
}

TEST_F(MiniCalendarTest, SteppingCountsFromTheFirstOfTheMonth)
{
    // The 31st is the telling start: February has no such day, so a step counted from the selected
    // day could land in the wrong month.
    auto calendar = shown(QDate(2025, 1, 31));
    EXPECT_EQ(calendar->title(), QStringLiteral("January 2025"));
    QTest::mouseClick(calendar->nextButton(), Qt::LeftButton);
    EXPECT_EQ(calendar->title(), QStringLiteral("February 2025"));
    QTest::mouseClick(calendar->nextButton(), Qt::LeftButton);
    EXPECT_EQ(calendar->title(), QStringLiteral("March 2025"));
    EXPECT_EQ(calendar->dayButton(31)->date(), QDate(2025, 3, 31));
    QTest::mouseClick(calendar->previousButton(), Qt::LeftButton);
    QTest::mouseClick(calendar->previousButton(), Qt::LeftButton);
    // Back on the selection's month, the day is marked again.
    EXPECT_TRUE(calendar->dayButton(31)->isSelected());
    QTest::mouseClick(calendar->previousButton(), Qt::LeftButton);
    EXPECT_EQ(calendar->title(), QStringLiteral("December 2024"));
}

TEST_F(MiniCalendarTest, AClickPicksLocalMidnightOnceAndChangesNothingItself)
{
    auto calendar = shown(QDate(2025, 3, 14));
    QTest::mouseClick(calendar->dayButton(3), Qt::LeftButton);
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks[0], QDateTime(QDate(2025, 3, 3), QTime(0, 0), Calendar::current().timeZone));
    EXPECT_TRUE(calendar->dayButton(14)->isSelected());
    EXPECT_FALSE(calendar->dayButton(3)->isSelected());
    EXPECT_EQ(calendar->title(), QStringLiteral("March 2025"));
    // The owner passes the pick back; the mark follows and the month stays.
    calendar->setSelection(picks[0]);
    EXPECT_TRUE(calendar->dayButton(3)->isSelected());
    calendar->setSelection(QDateTime(QDate(2025, 6, 1), QTime(0, 0)));
    EXPECT_EQ(calendar->title(), QStringLiteral("March 2025"));
    // Shown again, it opens on the selection's month.
    calendar->hide();
    calendar->show();
    EXPECT_EQ(calendar->title(), QStringLiteral("June 2025"));
}

TEST_F(MiniCalendarTest, APressedDayIsDimmedAndTheSteppersCarryTooltips)
{
    auto calendar = shown(QDate(2025, 3, 14));
    CalendarDayButton* day = calendar->dayButton(14);
    // Rendered without a base, so the alpha itself can be read. The selected day is used because
    // its fill is visible at this point; an alpha of 0.5 would drop to 0.3 while pressed.
    const qreal alpha = render(*day).pixelColor(3, 13).alphaF();
    // setDown() gives the pressed state without a mouse event, so it can be held while the cell is
    // rendered.
    day->setDown(true);
    EXPECT_NEAR(render(*day).pixelColor(3, 13).alphaF(), alpha * 0.6, 0.01);
    day->setDown(false);
    // The steppers carry the program's tooltip.
    EXPECT_EQ(calendar->previousButton()->findChild<TooltipModifier*>()->text(), QStringLiteral("Previous month"));
    EXPECT_EQ(calendar->nextButton()->findChild<TooltipModifier*>()->text(), QStringLiteral("Next month"));
    EXPECT_EQ(calendar->previousButton()->size(), QSize(24, 22));
}

TEST(MiniCalendarTitle, FollowsEachLocalesOwnWordsAndOrder)
{
    const QDate march(2025, 3, 1);
    struct Case {
        QLocale locale;
        QString expected;
    };
    // The word order differs as well as the month's name: Spanish puts "de" between month and
    // year, and Japanese starts with the year.
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("March 2025")},
        {QLocale(QLocale::French, QLocale::France), QStringLiteral("mars 2025")},
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("März 2025")},
        {QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("marzo de 2025")},
        {QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("2025年3月")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MiniCalendar::monthTitle(march, c.locale), c.expected) << c.locale.name().toStdString();
}

} // namespace
