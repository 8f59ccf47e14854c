/*
 * Checks which heading a date gets as seen from a given moment: a near day, a week, a month or a
 * bare year. The moment and the calendar, with its time zone and first weekday, are passed in, so
 * the table rows do not depend on the machine's clock. Those rows run through one parameterised
 * test in UTC, while separate tests vary the time zone and the default locale.
 */
#include "support/DateGroup.h"

#include "support/Dates.h"

#include <gtest/gtest.h>

namespace {

// The trailing Z in the texts makes the result UTC, which the rows rely on when they place a date
// one second from midnight.
QDateTime at(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// One row: two instants in a form at() can parse, the expected heading, and a first weekday that a
// row may leave out.
struct DateGroupCase {
    const char* now;
    const char* date;
    const char* title;
    Qt::DayOfWeek firstWeekday = Qt::Sunday;
};

// GoogleTest finds this overload through the struct's namespace and prints a failing row as text
// instead of raw bytes.
void PrintTo(const DateGroupCase& c, std::ostream* os)
{
    *os << c.date << " seen from " << c.now;
}

class DateGroupTitle : public testing::TestWithParam<DateGroupCase> {};

TEST_P(DateGroupTitle, NamesTheGroup)
{
    const DateGroupCase& c = GetParam();
    const Calendar calendar{QCalendar(), QTimeZone::utc(), c.firstWeekday};
    EXPECT_EQ(DateGroup::title(at(c.date), at(c.now), calendar), QString::fromUtf8(c.title));
}

// The nearest heading wins: March 10 seen from March 11 also lies in this week and this month, yet
// reads Yesterday. Seen from Wednesday, March 25, with weeks starting on Sunday, this week begins
// on March 22 and last week on March 15, so March 17 is last week and March 14 falls through to
// this month.
INSTANTIATE_TEST_SUITE_P(Steps, DateGroupTitle, testing::Values(
    DateGroupCase{"2026-03-11T12:00:00Z", "2026-03-11T18:00:00Z", "Today"},
    DateGroupCase{"2026-03-11T12:00:00Z", "2026-03-11T00:00:00Z", "Today"},
    DateGroupCase{"2026-03-11T12:00:00Z", "2026-03-12T00:00:01Z", "Upcoming"},
    DateGroupCase{"2026-03-11T12:00:00Z", "2030-01-01T00:00:00Z", "Upcoming"},
    DateGroupCase{"2026-03-11T12:00:00Z", "2026-03-10T23:59:59Z", "Yesterday"},
    // Sunday starts the week: Saturday is yesterday, not last week.
    DateGroupCase{"2026-03-15T09:00:00Z", "2026-03-14T09:00:00Z", "Yesterday"},
    DateGroupCase{"2026-03-11T12:00:00Z", "2026-03-08T00:00:00Z", "Earlier this week"},
    // Two days ago: this week, but last month.
    DateGroupCase{"2026-07-01T12:00:00Z", "2026-06-29T12:00:00Z", "Earlier this week"},
    DateGroupCase{"2026-03-25T12:00:00Z", "2026-03-17T12:00:00Z", "Last week"},
    DateGroupCase{"2026-03-25T12:00:00Z", "2026-03-14T12:00:00Z", "Earlier this month"},
    // The first weekday decides which week a day belongs to.
    DateGroupCase{"2026-03-15T12:00:00Z", "2026-03-09T12:00:00Z", "Last week", Qt::Sunday},
    DateGroupCase{"2026-03-15T12:00:00Z", "2026-03-09T12:00:00Z", "Earlier this week", Qt::Monday},
    // January: December is last month, November the previous year's number.
    DateGroupCase{"2026-01-20T12:00:00Z", "2025-12-10T12:00:00Z", "Last month"},
    DateGroupCase{"2026-01-20T12:00:00Z", "2025-11-20T12:00:00Z", "2025"},
    // March 31 steps back to February 28.
    DateGroupCase{"2026-03-31T12:00:00Z", "2026-02-01T00:00:00Z", "Last month"},
    DateGroupCase{"2026-03-31T12:00:00Z", "2026-02-28T23:59:59Z", "Last month"},
    DateGroupCase{"2026-03-31T12:00:00Z", "2026-01-31T23:59:59Z", "Earlier this year"},
    DateGroupCase{"2026-03-31T12:00:00Z", "1999-05-05T12:00:00Z", "1999"},
    DateGroupCase{"2026-03-31T12:00:00Z", "0001-01-01T00:00:00Z", "1"}));

TEST(DateGroup, DayBoundariesFollowTheCalendarsTimeZone)
{
    const QDateTime now = at("2026-03-12T08:00:00Z");
    const QDateTime lateEvening = at("2026-03-11T23:30:00Z");
    EXPECT_EQ(DateGroup::title(lateEvening, now, Calendar{QCalendar(), QTimeZone::utc(), Qt::Monday}),
              QStringLiteral("Yesterday"));
    // At UTC+2 the evening instant is 01:30 on March 12 and now is 10:00 the same day, so both
    // share a date that they do not share in UTC.
    EXPECT_EQ(DateGroup::title(lateEvening, now, Calendar{QCalendar(), QTimeZone(2 * 3600), Qt::Monday}),
              QStringLiteral("Today"));
    EXPECT_EQ(DateGroup::title(Dates::distantPast(), now, Calendar::current()), QStringLiteral("1"));
}

TEST(DateGroup, YearsAreWrittenWithoutGrouping)
{
    const Calendar calendar{QCalendar(), QTimeZone::utc(), Qt::Monday};
    // German groups thousands with a dot, so a year formatted as an ordinary number would read
    // 2.019 here.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(DateGroup::title(at("2019-06-01T00:00:00Z"), at("2026-03-11T12:00:00Z"), calendar),
              QStringLiteral("2019"));
    // The default locale belongs to the whole process, so later tests would inherit the German
    // one.
    QLocale::setDefault(QLocale::c());
}

} // namespace
