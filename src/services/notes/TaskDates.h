#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// The fields of a task line ("📅 2026-01-05", "⏫", "🔁 every week", ...).
// For now the operations that the rendered page needs: reading a date text
// and labelling a date relative to today. Pure; any thread.
struct TaskDates {
    // The start of the day written "YYYY-MM-DD" (exactly ten characters, month
    // 1…12, day 1…31; a day past the month's end rolls over into the next
    // month) in the Gregorian calendar and the current time zone; none otherwise.
    static std::optional<QDateTime> date(const QString& text);
    // The calendar day of such a text, without the time zone's start of day.
    static std::optional<QDate> day(const QString& text);

    // "Today", "Tomorrow", "Yesterday", the abbreviated weekday within the
    // next 2…6 days, else the abbreviated month and day (with the year when it
    // is not today's year), in the user's locale.
    static QString label(const QDateTime& date, const QDateTime& today);
    static QString label(QDate day, QDate today);
};
