/*
 * Checks the date, date pattern and duration texts without replacing the clock. The fixture sets
 * only the default locale, US English, and goes back to the C locale afterwards because the
 * default is shared by the process. As now can be any time of day, the date checks start from
 * today's date and pick instants whose relation to today does not depend on the hour.
 */
#include "support/Formatters.h"

#include "support/Dates.h"

#include <QLocale>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <limits>

namespace {

class FormattersDate : public testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    static QDateTime localToday(QTime time)
    {
        // The day is read from the clock in local time, as the names Today and Yesterday are
        // meant, and the result is handed over in UTC.
        return QDateTime(QDateTime::currentDateTime().date(), time, QTimeZone::systemTimeZone()).toUTC();
    }
};

TEST_F(FormattersDate, RelativeToToday)
{
    EXPECT_EQ(Formatters::date(Dates::distantPast()), QStringLiteral("--"));
    // An invalid date gets the same placeholder as the distant past.
    EXPECT_EQ(Formatters::date(QDateTime()), QStringLiteral("--"));

    // Midnight at the start of today is earlier today whatever the time now.
    const QString midnight = QLocale().toString(QTime(0, 0), QLocale::ShortFormat);
    EXPECT_TRUE(midnight.startsWith(QStringLiteral("12:00"))) << midnight.toStdString();
    EXPECT_EQ(Formatters::date(localToday(QTime(0, 0))), QStringLiteral("Today at ") + midnight);
    // One minute before today's midnight is 23:59, the last minute that still counts as yesterday.
    EXPECT_EQ(Formatters::date(localToday(QTime(0, 0)).addSecs(-60)),
              QStringLiteral("Yesterday at ") + QLocale().toString(QTime(23, 59), QLocale::ShortFormat));

    // Tomorrow and later take the abbreviated date with the time.
    const QDateTime tomorrow = localToday(QTime(15, 45)).addDays(1);
    // date() shows local time whatever zone its argument carries, so the expected day and time are
    // read from the same instant in local time.
    const QDateTime local = tomorrow.toLocalTime();
    // The pattern is spelled out instead of taken from abbreviatedDateTimeFormat, so the formatter
    // is not compared with its own output.
    const QString expected = QLocale().toString(local.date(), QStringLiteral("MMM d, yyyy")) + u' ' +
                             QLocale().toString(local.time(), QLocale::ShortFormat);
    EXPECT_EQ(Formatters::date(tomorrow), expected);
    EXPECT_TRUE(expected.contains(QStringLiteral("3:45")));
}

TEST_F(FormattersDate, AbbreviatedFormatPerLocale)
{
    const QString us = Formatters::abbreviatedDateTimeFormat(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(us.startsWith(QStringLiteral("MMM d, yyyy "))) << us.toStdString();
    // The first 12 characters end with the blank after the year, so the form of the time does not
    // matter here.
    EXPECT_EQ(QLocale(QLocale::English, QLocale::UnitedStates)
                  .toString(QDateTime(QDate(2026, 3, 5), QTime(15, 7)), us)
                  .left(12),
              QStringLiteral("Mar 5, 2026 "));

    // Every locale loses its weekday and keeps day, month and year.
    const QList<QLocale> locales = {QLocale(QLocale::German), QLocale(QLocale::French), QLocale(QLocale::Spanish),
                                    QLocale(QLocale::Russian), QLocale(QLocale::Japanese), QLocale(QLocale::Chinese),
                                    QLocale(QLocale::Arabic), QLocale(QLocale::English, QLocale::UnitedKingdom)};
    const QDateTime sample(QDate(2026, 3, 5), QTime(15, 7)); // a Thursday
    // One full text is fixed for Japanese, since the checks in the loop would not notice a lost or
    // misplaced unit sign.
    EXPECT_EQ(QLocale(QLocale::Japanese).toString(sample, Formatters::abbreviatedDateTimeFormat(QLocale(QLocale::Japanese))),
              QStringLiteral("2026年3月5日 15:07"));
    for (const QLocale& locale : locales) {
        const QString format = Formatters::abbreviatedDateTimeFormat(locale);
        const QString text = locale.toString(sample, format);
        SCOPED_TRACE(locale.name().toStdString() + " " + format.toStdString() + " -> " + text.toStdString());
        // A pattern with the long weekday "dddd" contains "ddd" too, so this rejects both forms.
        EXPECT_FALSE(format.contains(QStringLiteral("ddd")));
        EXPECT_FALSE(format.contains(QStringLiteral("MMMM")));
        // Qt numbers weekdays from Monday as 1, which makes Thursday 4.
        EXPECT_FALSE(text.contains(locale.dayName(4, QLocale::LongFormat)));
        EXPECT_TRUE(text.contains(locale.toString(sample.date(), QStringLiteral("yyyy"))));
        EXPECT_TRUE(text.contains(locale.toString(sample.date(), QStringLiteral("d"))));
        // Both month forms are allowed, such as "Mar" or "3", because the locale decides between
        // name and number.
        EXPECT_TRUE(text.contains(locale.toString(sample.date(), QStringLiteral("MMM"))) ||
                    text.contains(locale.toString(sample.date(), QStringLiteral("M"))));
        EXPECT_TRUE(text.contains(locale.toString(QTime(15, 7), QLocale::ShortFormat)));
    }
}

TEST(Formatters, Duration)
{
    // 3661 is one hour, one minute and one second, and shows that minutes get a leading zero only
    // once hours are present. 1e300 is finite, but no 64-bit count of seconds can hold it, so it
    // shares the placeholder with NaN and infinity.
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

} // namespace
