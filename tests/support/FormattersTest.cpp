/*
 * Checks the texts built for dates, days, durations, byte counts, item counts and relative times
 * under several locales. The fixture sets a US English default locale and replaces the clock with
 * one that reads m_now, so a test moves time by assigning that field. Both settings are shared by
 * the process, which is why TearDown resets them. Tests outside the fixture do not replace the
 * clock, and those that change the default locale put it back themselves.
 */
#include "support/Formatters.h"

#include "support/Clock.h"
#include "support/Dates.h"

#include <QLocale>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <limits>

namespace {

class FormattersDate : public testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The lambda reads m_now through this on each call, so an assignment takes effect at once.
        // It must not outlive the fixture, so TearDown hands over an empty function in its place.
        Clock::setNowForTesting([this] { return m_now; });
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        Clock::setNowForTesting({});
    }

    // An instant at a local time of the system time zone.
    static QDateTime local(QDate day, QTime time)
    {
        // The expected texts speak of local days and times, so the instant is built in the system
        // zone. Converting it to UTC means the formatter has to go back to local time to find the
        // right day.
        return QDateTime(day, time, QTimeZone::systemTimeZone()).toUTC();
    }

    // Set while the fixture is constructed, before SetUp installs the clock that reads it.
    QDateTime m_now = local(QDate(2026, 3, 11), QTime(14, 30));
};

TEST_F(FormattersDate, RelativeToToday)
{
    EXPECT_EQ(Formatters::date(Dates::distantPast()), QStringLiteral("--"));
    EXPECT_EQ(Formatters::date(QDateTime()), QStringLiteral("--"));

    // The expected time comes from Qt's locale data; the check after it only makes sure that the
    // hour has no leading zero.
    const QString shortTime = QLocale().toString(QTime(9, 5), QLocale::ShortFormat);
    EXPECT_TRUE(shortTime.startsWith(QStringLiteral("9:05"))) << shortTime.toStdString();
    EXPECT_EQ(Formatters::date(local(QDate(2026, 3, 11), QTime(9, 5))), QStringLiteral("Today at ") + shortTime);
    // 23:00 is still ahead of now, 14:30, but the calendar day alone decides, so it reads Today as
    // well.
    EXPECT_EQ(Formatters::date(local(QDate(2026, 3, 11), QTime(23, 0))),
              QStringLiteral("Today at ") + QLocale().toString(QTime(23, 0), QLocale::ShortFormat));
    EXPECT_EQ(Formatters::date(local(QDate(2026, 3, 10), QTime(9, 5))), QStringLiteral("Yesterday at ") + shortTime);

    // Earlier days, tomorrow and later take the abbreviated date with the time.
    const QString time = QLocale().toString(QTime(15, 45), QLocale::ShortFormat);
    EXPECT_EQ(Formatters::date(local(QDate(2026, 3, 12), QTime(15, 45))), QStringLiteral("Mar 12, 2026 ") + time);
    EXPECT_EQ(Formatters::date(local(QDate(2026, 3, 9), QTime(15, 45))), QStringLiteral("Mar 9, 2026 ") + time);
    EXPECT_EQ(Formatters::date(local(QDate(1999, 12, 31), QTime(15, 45))), QStringLiteral("Dec 31, 1999 ") + time);
}

// A time shows hours and minutes in the locale's form, never seconds: the C
// locale's own short time ("HH:mm:ss") loses them too, in every date text.
TEST_F(FormattersDate, TimesShowNoSecondsUnderTheCEnglishAndGermanLocales)
{
    m_now = local(QDate(2026, 12, 31), QTime(14, 30, 15));
    // One locale's expectations: the time pattern itself, then the texts for today, yesterday and
    // two days ago.
    const struct {
        QLocale locale;
        const char* shortTime;
        const char* today;
        const char* yesterday;
        const char* earlier;
    } cases[] = {
        {QLocale::c(), "HH:mm", "Today at 08:00", "Yesterday at 23:59", "29 Dec 2026 00:00"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "h:mm AP", "Today at 8:00 AM", "Yesterday at 11:59 PM",
         "Dec 29, 2026 12:00 AM"},
        {QLocale(QLocale::German, QLocale::Germany), "HH:mm", "Today at 08:00", "Yesterday at 23:59",
         "29. Dez. 2026 00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // date() takes no locale and follows the default one, while the two format methods get
        // theirs as an argument, so both must be set to the same locale for the texts to agree.
        QLocale::setDefault(c.locale);
        EXPECT_EQ(Formatters::shortTimeFormat(c.locale), QString::fromLatin1(c.shortTime));
        EXPECT_EQ(Formatters::date(local(QDate(2026, 12, 31), QTime(8, 0, 0))), QString::fromUtf8(c.today));
        // Seconds are cut off, not rounded: 23:59:59 stays 23:59 and does not move on to midnight
        // of the next day.
        EXPECT_EQ(Formatters::date(local(QDate(2026, 12, 30), QTime(23, 59, 59))), QString::fromUtf8(c.yesterday));
        EXPECT_EQ(Formatters::date(local(QDate(2026, 12, 29), QTime(0, 0, 1))), QString::fromUtf8(c.earlier));
        // What the stash message, the commit view, photo details and task dates format with.
        const QString format = Formatters::abbreviatedDateTimeFormat(c.locale);
        // In a Qt date pattern the letter s stands for seconds, so a pattern without it cannot
        // show them.
        EXPECT_FALSE(format.contains(u's')) << format.toStdString();
        // Formatting 00:00:01 with the returned pattern must give the same text that date() gave
        // for that moment.
        EXPECT_EQ(c.locale.toString(QDateTime(QDate(2026, 12, 29), QTime(0, 0, 1)), format), QString::fromUtf8(c.earlier));
    }
    // A short time without seconds stays as the locale gives it.
    for (const QLocale& locale : {QLocale(QLocale::Japanese), QLocale(QLocale::Korean), QLocale(QLocale::Danish)})
        EXPECT_EQ(Formatters::shortTimeFormat(locale), locale.timeFormat(QLocale::ShortFormat)) << locale.name().toStdString();
}

TEST_F(FormattersDate, DayTextNamesNearDaysAndFollowsTheLocale)
{
    EXPECT_EQ(Formatters::dayText(QDate(2026, 3, 11)), QStringLiteral("Today"));
    // date() has no such word for tomorrow and writes the date out instead.
    EXPECT_EQ(Formatters::dayText(QDate(2026, 3, 12)), QStringLiteral("Tomorrow"));
    EXPECT_EQ(Formatters::dayText(QDate(2026, 3, 10)), QStringLiteral("Yesterday"));
    // Today turns over at midnight, however recently it was asked.
    m_now = local(QDate(2026, 3, 11), QTime(23, 59, 59, 900));
    EXPECT_EQ(Formatters::dayText(QDate(2026, 3, 11)), QStringLiteral("Today"));
    // Only 200 milliseconds after the previous check, each day's name has shifted by one.
    m_now = local(QDate(2026, 3, 12), QTime(0, 0, 0, 100));
    EXPECT_EQ(Formatters::dayText(QDate(2026, 3, 12)), QStringLiteral("Today"));
    EXPECT_EQ(Formatters::dayText(QDate(2026, 3, 11)), QStringLiteral("Yesterday"));
    // The clock also goes backwards here, so a day remembered from the last call has to be dropped
    // in that direction too.
    m_now = local(QDate(2026, 3, 11), QTime(14, 30));
    EXPECT_EQ(Formatters::dayText(QDate(2026, 3, 11)), QStringLiteral("Today"));
    // Each locale's short form, with the year only outside this year, whichever was asked for last.
    for (int round = 0; round < 2; ++round) {
        // The second round comes here straight from Korean, so a pattern kept from another locale
        // would show up in the English text.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(Formatters::dayText(QDate(2026, 3, 5)), QStringLiteral("Mar 5"));
        // Now lies in 2026, so the same day in 2025 is the one that needs its year.
        EXPECT_EQ(Formatters::dayText(QDate(2025, 3, 5)), QStringLiteral("Mar 5, 2025"));
        // A year left out takes its unit with it.
        QLocale::setDefault(QLocale(QLocale::Japanese));
        EXPECT_EQ(Formatters::dayText(QDate(2026, 3, 5)), QStringLiteral("3月5日"));
        EXPECT_EQ(Formatters::dayText(QDate(2025, 3, 5)), QStringLiteral("2025年3月5日"));
        QLocale::setDefault(QLocale(QLocale::Korean));
        EXPECT_EQ(Formatters::dayText(QDate(2026, 3, 5)), QStringLiteral("3월 5일"));
        EXPECT_EQ(Formatters::dayText(QDate(2025, 3, 5)), QStringLiteral("2025년 3월 5일"));
    }
}

TEST_F(FormattersDate, AbbreviatedFormatPerLocale)
{
    const QString us = Formatters::abbreviatedDateTimeFormat(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(us.startsWith(QStringLiteral("MMM d, yyyy "))) << us.toStdString();
    // Twelve characters cover "Mar 5, 2026 " up to and including the blank before the time, which
    // leaves the time out of the comparison.
    EXPECT_EQ(QLocale(QLocale::English, QLocale::UnitedStates)
                  .toString(QDateTime(QDate(2026, 3, 5), QTime(15, 7)), us)
                  .left(12),
              QStringLiteral("Mar 5, 2026 "));

    // Every locale loses its weekday and keeps day, month and year.
    const QList<QLocale> locales = {QLocale(QLocale::German), QLocale(QLocale::French), QLocale(QLocale::Spanish),
                                    QLocale(QLocale::Russian), QLocale(QLocale::Japanese), QLocale(QLocale::Chinese),
                                    QLocale(QLocale::Arabic), QLocale(QLocale::English, QLocale::UnitedKingdom)};
    const QDateTime sample(QDate(2026, 3, 5), QTime(15, 7)); // a Thursday
    // The loop below only looks for parts of the text, so this pins one complete result, with the
    // unit signs in place and no weekday.
    EXPECT_EQ(QLocale(QLocale::Japanese).toString(sample, Formatters::abbreviatedDateTimeFormat(QLocale(QLocale::Japanese))),
              QStringLiteral("2026年3月5日 15:07"));
    for (const QLocale& locale : locales) {
        const QString format = Formatters::abbreviatedDateTimeFormat(locale);
        const QString text = locale.toString(sample, format);
        SCOPED_TRACE(locale.name().toStdString() + " " + format.toStdString() + " -> " + text.toStdString());
        // "ddd" is also contained in "dddd", so one check rules out both the short and the long
        // weekday name. "MMMM" would be the full month name.
        EXPECT_FALSE(format.contains(QStringLiteral("ddd")));
        EXPECT_FALSE(format.contains(QStringLiteral("MMMM")));
        // dayName counts from Monday as 1, so 4 is the sample's Thursday.
        EXPECT_FALSE(text.contains(locale.dayName(4, QLocale::LongFormat)));
        // The expected parts go through the locale as well, because some locales, such as Arabic
        // ones, may write their own digits.
        EXPECT_TRUE(text.contains(locale.toString(sample.date(), QStringLiteral("yyyy"))));
        EXPECT_TRUE(text.contains(locale.toString(sample.date(), QStringLiteral("d"))));
        // A locale may abbreviate the month's name or write its number, so either form is
        // accepted.
        EXPECT_TRUE(text.contains(locale.toString(sample.date(), QStringLiteral("MMM"))) ||
                    text.contains(locale.toString(sample.date(), QStringLiteral("M"))));
        EXPECT_TRUE(text.contains(locale.toString(QTime(15, 7), QLocale::ShortFormat)));
    }
}

TEST(Formatters, Duration)
{
    // Seconds are rounded before they are split into units, so 59.5 carries into 1:00 and 3599.5
    // carries twice, into 1:00:00. Hours appear from 3600 seconds on and keep counting past a day,
    // as 360000 seconds give 100 hours. A negative length counts as zero, while NaN, infinity and
    // values too large to express get the placeholder.
    const std::pair<double, const char*> cases[] = {
        {0, "0:00"},       {5, "0:05"},       {65, "1:05"},          {59.5, "1:00"},
        {59.4, "0:59"},    {3599, "59:59"},   {3599.5, "1:00:00"},   {3661, "1:01:01"},
        {36000, "10:00:00"}, {360000, "100:00:00"}, {-3, "0:00"},
        {std::numeric_limits<double>::quiet_NaN(), "--"}, {std::numeric_limits<double>::infinity(), "--"},
        {1e300, "--"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(Formatters::duration(seconds), QString::fromLatin1(text)) << seconds;
}

TEST(Formatters, ByteCountInDecimalFileUnits)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Units step by 1000, and a value that rounds up to 1000 moves to the next unit: 999499 is 999
    // KB, but 999500 becomes 1 MB, and 999960000, or 999.96 MB, becomes 1 GB. KB has no decimals,
    // MB at most one and larger units at most two, with trailing zeros dropped, so 245500000000
    // reads 245.5 GB. Negative counts keep their sign, and 1.5 rounds to 2.
    const std::pair<qint64, const char*> cases[] = {
        {0, "Zero KB"},          {1, "1 byte"},             {999, "999 bytes"},          {1000, "1 KB"},
        {1499, "1 KB"},          {999499, "999 KB"},        {999500, "1 MB"},            {1500000, "1.5 MB"},
        {12000000, "12 MB"},     {999960000, "1 GB"},       {1234567890, "1.23 GB"},     {245510000000, "245.51 GB"},
        {245500000000, "245.5 GB"}, {2000000000000, "2 TB"}, {-1500, "-2 KB"},
        {std::numeric_limits<qint64>::max(), "9.22 EB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(Formatters::byteCount(bytes), QString::fromLatin1(text)) << bytes;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The decimal separator follows the default locale, while the unit stays the same.
    EXPECT_EQ(Formatters::byteCount(1500000), QStringLiteral("1,5 MB"));
    QLocale::setDefault(QLocale::c());
}

TEST(Formatters, ItemCountIsSingularForOne)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const std::pair<qint64, const char*> cases[] = {{0, "0 items"}, {1, "1 item"}, {2, "2 items"}, {1234, "1,234 items"}};
    for (const auto& [count, text] : cases)
        EXPECT_EQ(Formatters::itemCount(count, us), QString::fromLatin1(text)) << count;
    // The C locale does not group digits, so the comma seen with the US locale is absent.
    EXPECT_EQ(Formatters::itemCount(1234, QLocale::c()), QStringLiteral("1234 items"));
}

} // namespace

TEST(Formatters, RelativeDatesNameDaysAndSpellUnits)
{
    // The moment is built in local time because "yesterday" and "tomorrow" depend on local days.
    // At 15:00, three hours back is still the same day.
    const QDateTime now = QDateTime(QDate(2026, 6, 17), QTime(15, 0), Qt::LocalTime).toUTC();
    // The largest unit that fits is used, and one day, week, month or year gets a phrase instead
    // of a number. The last row uses 3 * 366 = 1098 days because three years back from this date
    // is 1096 days, with February 29, 2024 in between; 3 * 365 would fall one day short.
    const struct {
        qint64 secondsBefore; // negative: after now
        const char* text;
    } cases[] = {
        {10, "now"},
        {-30, "now"},
        {60, "1 minute ago"},
        {5 * 60, "5 minutes ago"},
        {-5 * 60, "in 5 minutes"},
        {3 * 3600, "3 hours ago"},
        {24 * 3600, "yesterday"},
        {-24 * 3600, "tomorrow"},
        {4 * 86400, "4 days ago"},
        {8 * 86400, "last week"},
        {15 * 86400, "2 weeks ago"},
        {40 * 86400, "last month"},
        {150 * 86400, "5 months ago"},
        {400 * 86400, "last year"},
        {3 * 366 * 86400, "3 years ago"},
    };
    // The offset is negated, so a row with -5 * 60 lands five minutes after now and reads as the
    // future.
    for (const auto& c : cases)
        EXPECT_EQ(Formatters::relativeDate(now.addSecs(-c.secondsBefore), now), QString::fromUtf8(c.text)) << c.text;
}
