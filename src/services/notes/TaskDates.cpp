#include "services/notes/TaskDates.h"

#include "support/Formatters.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// The locale's abbreviated date ("MMM d, yyyy"), from the abbreviated
// date-and-time form with its time taken off.
QString taskDateFormat(const QLocale& locale)
{
    QString format = Formatters::abbreviatedDateTimeFormat(locale);
    const QString time = locale.timeFormat(QLocale::ShortFormat);
    if (format.endsWith(time))
        format.chop(time.size());
    while (!format.isEmpty() && (format.back().isSpace() || format.back() == u','))
        format.chop(1);
    return format;
}

// The same without the year and the punctuation that joins it ("MMM d").
QString taskMonthDayFormat(const QLocale& locale)
{
    static const QRegularExpression year(QStringLiteral("[,.\\s/-]*\\by+\\b[,.\\s/-]*"));
    QString format = taskDateFormat(locale);
    const QRegularExpressionMatch match = year.match(format);
    if (!match.hasMatch())
        return format;
    const bool atEdge = match.capturedStart() == 0 || match.capturedEnd() == format.size();
    format.replace(match.capturedStart(), match.capturedLength(), atEdge ? QString() : QStringLiteral(" "));
    return format.trimmed();
}

} // namespace

std::optional<QDateTime> TaskDates::date(const QString& text)
{
    const std::optional<QDate> found = day(text);
    if (!found)
        return std::nullopt;
    return found->startOfDay(Qt::LocalTime);
}

std::optional<QDate> TaskDates::day(const QString& text)
{
    if (text.size() != 10)
        return std::nullopt;
    const QStringList parts = text.split(u'-', Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return std::nullopt;
    bool okYear = false, okMonth = false, okDay = false;
    const int year = parts[0].toInt(&okYear);
    const int month = parts[1].toInt(&okMonth);
    const int day = parts[2].toInt(&okDay);
    if (!okYear || !okMonth || !okDay || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    const QDate first(year, month, 1);
    if (!first.isValid())
        return std::nullopt;
    return first.addDays(day - 1);
}

QString TaskDates::label(const QDateTime& date, const QDateTime& today)
{
    return label(date.toLocalTime().date(), today.toLocalTime().date());
}

QString TaskDates::label(QDate day, QDate now)
{
    if (!day.isValid() || !now.isValid())
        return QStringLiteral("Today");
    const qint64 days = now.daysTo(day);
    if (days == 0)
        return QStringLiteral("Today");
    if (days == 1)
        return QStringLiteral("Tomorrow");
    if (days == -1)
        return QStringLiteral("Yesterday");
    const QLocale locale;
    if (days >= 2 && days <= 6)
        return locale.dayName(day.dayOfWeek(), QLocale::ShortFormat);
    if (day.year() == now.year())
        return locale.toString(day, taskMonthDayFormat(locale));
    return locale.toString(day, taskDateFormat(locale));
}
