#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QtGlobal>

// The one text form of a modification date, a media duration, a byte count
// and a count of items.
namespace Formatters {

// "--" for the distant past; "Today at " or "Yesterday at " and the locale's
// short time; otherwise the locale's abbreviated date with the short time.
// Reads the current time (Clock::now()), time zone and locale (QLocale()).
QString date(const QDateTime& date);

// The text of a calendar day: "Today", "Tomorrow" or "Yesterday", else the
// locale's day number and abbreviated month, with the year only when it is
// not the current year. Reads Clock::now(), the time zone and the locale.
QString dayText(QDate day);

// A date relative to `now` in words, with named days and whole unit names:
// "now", "in 5 minutes", "3 hours ago", "yesterday", "tomorrow", "4 days ago",
// "last week", "2 weeks ago", "last month", "5 months ago", "last year",
// "3 years ago". Days and longer count calendar days in the local time zone.
QString relativeDate(const QDateTime& date, const QDateTime& now);

// "m:ss" below an hour, "h:mm:ss" from an hour on, after rounding to whole
// seconds (halves away from zero). Negative durations count as 0; a value
// that is not finite or too large for 64 bits gives "--".
QString duration(double seconds);

// A byte count in decimal units, as file sizes are shown: "Zero KB", "1 byte",
// "532 bytes", then KB without decimals, MB with one and GB and above with
// two, trailing zeros dropped ("12 KB", "1.5 MB", "245.51 GB", "2 TB").
// Numbers in the locale's form (QLocale()).
QString byteCount(qint64 bytes);

// "1 item" for one, else the count in `locale`'s form and " items" ("0 items",
// "1,234 items"; plain digits with `QLocale::c()`).
QString itemCount(qint64 count, const QLocale& locale = QLocale());

// The locale's short time pattern: hours and minutes in its 12- or 24-hour
// form, never seconds ("h:mm AP" in American English, "HH:mm" in German and
// in the C locale, whose own short form is "HH:mm:ss").
QString shortTimeFormat(const QLocale& locale);
// `time` in that pattern.
QString shortTime(QTime time, const QLocale& locale = QLocale());

// The locale's abbreviated date with short time pattern ("MMM d, yyyy h:mm AP"
// in American English), built from its long date form where Qt has no
// abbreviated style: without the weekday, with abbreviated month names.
QString abbreviatedDateTimeFormat(const QLocale& locale);

} // namespace Formatters
