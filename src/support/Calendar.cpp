#include "support/Calendar.h"

#include <QLocale>

#include <chrono>

Calendar Calendar::current()
{
    // Asking for the system's zone reads the zone file's link every time, and a
    // screen of dates asks once a date: each thread asks again at most once a
    // second, so a change of zone shows within the second.
    struct Asked {
        QTimeZone zone;
        std::chrono::steady_clock::time_point at;
        bool done = false;
    };
    thread_local Asked asked;
    const auto now = std::chrono::steady_clock::now();
    if (!asked.done || now - asked.at >= std::chrono::seconds(1)) {
        asked.zone = QTimeZone::systemTimeZone();
        asked.at = now;
        asked.done = true;
    }
    return Calendar{QCalendar(), asked.zone, QLocale().firstDayOfWeek()};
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
