#include "support/Calendar.h"

#include <QLocale>

Calendar Calendar::current()
{
    return Calendar{QCalendar(), QTimeZone::systemTimeZone(), QLocale().firstDayOfWeek()};
}

QDate Calendar::day(const QDateTime& instant) const
{
    return instant.toTimeZone(timeZone).date();
}

QDate Calendar::startOfWeek(QDate day) const
{
    const int weekday = system.dayOfWeek(day);
    const int back = (weekday - int(firstWeekday) + 7) % 7;
    return day.addDays(-back);
}

bool Calendar::isSameWeek(QDate a, QDate b) const
{
    return a.isValid() && b.isValid() && startOfWeek(a) == startOfWeek(b);
}

bool Calendar::isSameMonth(QDate a, QDate b) const
{
    const QCalendar::YearMonthDay x = system.partsFromDate(a);
    const QCalendar::YearMonthDay y = system.partsFromDate(b);
    return x.isValid() && y.isValid() && x.year == y.year && x.month == y.month;
}

bool Calendar::isSameYear(QDate a, QDate b) const
{
    const QCalendar::YearMonthDay x = system.partsFromDate(a);
    const QCalendar::YearMonthDay y = system.partsFromDate(b);
    return x.isValid() && y.isValid() && x.year == y.year;
}

int Calendar::year(QDate day) const
{
    return system.partsFromDate(day).year;
}
