#pragma once

#include <QCalendar>
#include <QDate>
#include <QDateTime>
#include <QTimeZone>

// The rules of days, weeks, months and years that dates are grouped by: a
// calendar system, the time zone that sets day boundaries, and the first day
// of the week. A value; safe to use on any thread.
struct Calendar {
    QCalendar system;
    QTimeZone timeZone = QTimeZone::utc();
    Qt::DayOfWeek firstWeekday = Qt::Monday;

    // The user's: Gregorian, the system time zone, the locale's first weekday.
    static Calendar current();

    // The calendar day on which `instant` falls in this time zone.
    QDate day(const QDateTime& instant) const;

    // The first day of the week that holds `day`.
    QDate startOfWeek(QDate day) const;

    bool isSameDay(QDate a, QDate b) const { return a == b; }
    bool isSameWeek(QDate a, QDate b) const;
    bool isSameMonth(QDate a, QDate b) const;
    bool isSameYear(QDate a, QDate b) const;
    int year(QDate day) const;
};
