/*
 * Picks a date's group by trying the narrowest first, so the order of the checks is part of the
 * result. Seen from Wednesday 14 May with weeks starting on Monday, the 12th is "Earlier this
 * week", the 5th "Last week" and the 2nd "Earlier this month".
 */
#include "support/DateGroup.h"

namespace DateGroup {

QString title(const QDateTime& date, const QDateTime& now, const Calendar& calendar)
{
    const QDate day = calendar.day(date);
    const QDate today = calendar.day(now);
    if (calendar.isSameDay(day, today))
        return QStringLiteral("Today");
    // Comes after the day check, so a time later today is still "Today".
    if (date > now)
        return QStringLiteral("Upcoming");
    // A step back that yields no valid day is skipped.
    if (const QDate yesterday = today.addDays(-1); yesterday.isValid() && calendar.isSameDay(day, yesterday))
        return QStringLiteral("Yesterday");
    if (calendar.isSameWeek(day, today))
        return QStringLiteral("Earlier this week");
    if (const QDate lastWeek = today.addDays(-7); lastWeek.isValid() && calendar.isSameWeek(day, lastWeek))
        return QStringLiteral("Last week");
    if (calendar.isSameMonth(day, today))
        return QStringLiteral("Earlier this month");
    // Tested before the year, so in January a December date reads "Last month".
    if (const QDate lastMonth = today.addMonths(-1, calendar.system);
        lastMonth.isValid() && calendar.isSameMonth(day, lastMonth))
        return QStringLiteral("Last month");
    if (calendar.isSameYear(day, today))
        return QStringLiteral("Earlier this year");
    return QString::number(calendar.year(day));
}

} // namespace DateGroup
