#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The fields of a task text ("📅 2026-01-05", "⏫", "🔁 every week", ...)
// and the operations on them: reading the fields, the date texts, the label
// of a date relative to today, and the rewrite of a task line when its box is
// ticked. Pure; any thread. Dates are calendar days (Gregorian, local time).
struct TaskDates {
    enum class Priority { lowest = -2, low = -1, normal = 0, medium = 1, high = 2, highest = 3 };

    QString title;
    std::optional<QDate> due;
    std::optional<QDate> scheduled;
    std::optional<QDate> start;
    std::optional<QDate> done;
    Priority priority = Priority::normal;
    std::optional<QString> recurrence;

    bool operator==(const TaskDates&) const = default;

    // True when any date or the repeat rule is present, or the priority is not normal.
    bool usesSyntax() const;

    // The fields of a task text (everything after a task line's box).
    static TaskDates parse(const QString& text);

    // The start of the day written "YYYY-MM-DD" (exactly ten characters, month
    // 1…12, day 1…31; a day past the month's end rolls over into the next
    // month) in the Gregorian calendar and the current time zone; none otherwise.
    static std::optional<QDateTime> date(const QString& text);
    // The calendar day of such a text, without the time zone's start of day.
    static std::optional<QDate> day(const QString& text);
    // The day as "YYYY-MM-DD".
    static QString string(QDate day);

    // "Today", "Tomorrow", "Yesterday", the abbreviated weekday within the
    // next 2…6 days, else the abbreviated month and day (with the year when it
    // is not today's year), in the user's locale.
    static QString label(const QDateTime& date, const QDateTime& today);
    static QString label(QDate day, QDate today);

    // The lines that replace one line of a note when its box is ticked or
    // unticked (a repeating task gets its next instance above the ticked
    // line), or none when the line is not a task line. A carriage return
    // ending the line ends every line returned.
    static std::optional<QStringList> toggle(const QString& line, QDate today);

    // The text of the next instance of a repeating task, or none when the rule
    // does not read or the task has no due, scheduled or start date.
    static std::optional<QString> nextOccurrence(const QString& text, const TaskDates& dates, const QString& rule, QDate today);

    // The text without its first done-date field (and the white space before it).
    static QString removingDoneDate(const QString& text);
};
