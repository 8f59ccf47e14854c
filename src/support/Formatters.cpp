#include "support/Formatters.h"

#include "support/Calendar.h"
#include "support/Clock.h"
#include "support/Dates.h"

#include <QLocale>
#include <QList>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace Formatters {
namespace {

// A date format split into fields (runs of one pattern letter) and literal text.
struct Token {
    QString text;
    bool isField = false;
};

bool isPatternLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

QList<Token> tokenize(const QString& format)
{
    QList<Token> tokens;
    const auto appendLiteral = [&](const QString& text) {
        if (!tokens.isEmpty() && !tokens.last().isField)
            tokens.last().text += text;
        else
            tokens.append(Token{text, false});
    };
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        if (c == u'\'') {
            // Quoted text, quotes kept; '' inside stands for one quote.
            qsizetype end = i + 1;
            while (end < format.size()) {
                if (format[end] == u'\'') {
                    if (end + 1 < format.size() && format[end + 1] == u'\'') {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            appendLiteral(format.mid(i, end + 1 - i));
            i = end + 1;
        } else if (isPatternLetter(c)) {
            qsizetype end = i;
            while (end < format.size() && format[end] == c)
                ++end;
            tokens.append(Token{format.mid(i, end - i), true});
            i = end;
        } else {
            appendLiteral(QString(c));
            ++i;
        }
    }
    return tokens;
}

bool isWeekday(const Token& token)
{
    return token.isField && token.text.size() >= 3 && token.text[0] == u'd';
}

// Literal text of spaces and punctuation only, such as ", ".
bool isSeparator(const Token& token)
{
    if (token.isField)
        return false;
    for (const QChar c : token.text) {
        if (c == u'\'' || !(c.isSpace() || c.isPunct()))
            return false;
    }
    return true;
}

bool isYear(const Token& token)
{
    return token.isField && token.text[0] == u'y';
}

QString abbreviatedDateFormat(const QLocale& locale, bool withYear = true)
{
    QList<Token> tokens = tokenize(locale.dateFormat(QLocale::LongFormat));
    for (qsizetype i = 0; i < tokens.size();) {
        if (!isWeekday(tokens[i]) && (withYear || !isYear(tokens[i]))) {
            ++i;
            continue;
        }
        // A year goes with its unit ("y年M月d日", "yyyy년 MMMM d일").
        if (isYear(tokens[i]) && i + 1 < tokens.size() && !tokens[i + 1].isField
            && (tokens[i + 1].text.startsWith(u'年') || tokens[i + 1].text.startsWith(u'년'))) {
            QString& unit = tokens[i + 1].text;
            qsizetype end = 1;
            while (end < unit.size() && unit[end].isSpace())
                ++end;
            unit.remove(0, end);
            if (unit.isEmpty())
                tokens.remove(i + 1);
        }
        // Drop the weekday (or year) with the separator that joins it to the
        // date, on whichever side that is ("dddd, MMMM d" but "y年M月d日dddd").
        tokens.remove(i);
        if (i < tokens.size() && isSeparator(tokens[i]) && (i == 0 || !isSeparator(tokens[i - 1]))) {
            tokens.remove(i);
        } else if (i > 0 && isSeparator(tokens[i - 1])) {
            tokens.remove(i - 1);
            --i;
        }
    }
    // A weekday at the end can leave its joining text behind ("d MMMM yyyy, ", "d일 ").
    while (!tokens.isEmpty() && !tokens.last().isField && tokens.last().text.trimmed().isEmpty())
        tokens.removeLast();
    if (!tokens.isEmpty() && !tokens.last().isField) {
        QString& end = tokens.last().text;
        while (!end.isEmpty() && end.back().isSpace())
            end.chop(1);
    }
    QString format;
    for (const Token& token : std::as_const(tokens)) {
        if (token.isField && token.text[0] == u'M' && token.text.size() >= 4)
            format += QStringLiteral("MMM");
        else
            format += token.text;
    }
    return format;
}

// The short day form with or without its year, worked out once for the
// locale asked about last on this thread (a table asks for every row).
QString dayFormat(const QLocale& locale, bool withYear)
{
    thread_local std::optional<std::pair<QLocale, std::array<QString, 2>>> last;
    if (!last || last->first != locale)
        last.emplace(locale,
                     std::array<QString, 2>{abbreviatedDateFormat(locale, false), abbreviatedDateFormat(locale, true)});
    return last->second[withYear ? 1 : 0];
}

// Seconds and their fractions, which a short time never shows.
bool isSecondField(const Token& token)
{
    return token.isField && (token.text[0] == u's' || token.text[0] == u'z');
}

// `format` without its seconds: each seconds field goes with the separator
// before it ("HH:mm:ss" gives "HH:mm"), or with the unit after it where the
// locale writes one ("H時mm分ss秒" gives "H時mm分").
QString withoutSeconds(const QString& format)
{
    QList<Token> tokens = tokenize(format);
    for (qsizetype i = 0; i < tokens.size();) {
        if (!isSecondField(tokens[i])) {
            ++i;
            continue;
        }
        tokens.remove(i);
        if (i > 0 && isSeparator(tokens[i - 1])) {
            tokens.remove(i - 1);
            --i;
        } else if (i < tokens.size() && !tokens[i].isField) {
            tokens.remove(i);
        }
    }
    QString stripped;
    for (const Token& token : std::as_const(tokens))
        stripped += token.text;
    return stripped;
}

} // namespace

QString shortTimeFormat(const QLocale& locale)
{
    thread_local std::optional<std::pair<QLocale, QString>> last;
    if (!last || last->first != locale)
        last.emplace(locale, withoutSeconds(locale.timeFormat(QLocale::ShortFormat)));
    return last->second;
}

QString shortTime(QTime time, const QLocale& locale)
{
    return locale.toString(time, shortTimeFormat(locale));
}

QString abbreviatedDateTimeFormat(const QLocale& locale)
{
    // Worked out once for the locale asked about last on this thread (a list asks for every row).
    thread_local std::optional<std::pair<QLocale, QString>> last;
    if (last && last->first == locale)
        return last->second;
    // The locale's text between date and time, as its short date-time form joins them.
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString localeTime = locale.timeFormat(QLocale::ShortFormat);
    const QString dateTime = locale.dateTimeFormat(QLocale::ShortFormat);
    QString joiner = QStringLiteral(" ");
    if (dateTime.startsWith(shortDate) && dateTime.endsWith(localeTime) &&
        dateTime.size() > shortDate.size() + localeTime.size())
        joiner = dateTime.mid(shortDate.size(), dateTime.size() - shortDate.size() - localeTime.size());
    last.emplace(locale, abbreviatedDateFormat(locale) + joiner + shortTimeFormat(locale));
    return last->second;
}

QString date(const QDateTime& date)
{
    if (Dates::isDistantPast(date))
        return QStringLiteral("--");
    const Calendar calendar = Calendar::current();
    const QLocale locale;
    const QDateTime local = date.toTimeZone(calendar.timeZone);
    const QDate today = calendar.day(Clock::now());
    const QDate day = local.date();
    if (day == today)
        return QStringLiteral("Today at ") + shortTime(local.time(), locale);
    if (day == today.addDays(-1))
        return QStringLiteral("Yesterday at ") + shortTime(local.time(), locale);
    return locale.toString(local, abbreviatedDateTimeFormat(locale));
}

namespace {

// Today in the calendar's zone. The day's bounds are kept on each thread,
// so that a screen of dates converts the clock's time once a day, not once a date.
QDate today(const Calendar& calendar)
{
    struct Day {
        QTimeZone zone;
        QDate date;
        QDateTime start;
        QDateTime end;
    };
    thread_local std::optional<Day> kept;
    const QDateTime now = Clock::now();
    if (kept && kept->zone == calendar.timeZone && now >= kept->start && now < kept->end)
        return kept->date;
    const QDate date = calendar.day(now);
    kept = Day{calendar.timeZone, date, date.startOfDay(calendar.timeZone),
               date.addDays(1).startOfDay(calendar.timeZone)};
    return date;
}

} // namespace

QString dayText(QDate day)
{
    const Calendar calendar = Calendar::current();
    const QDate today = Formatters::today(calendar);
    if (day == today)
        return QStringLiteral("Today");
    if (day == today.addDays(1))
        return QStringLiteral("Tomorrow");
    if (day == today.addDays(-1))
        return QStringLiteral("Yesterday");
    const QLocale locale;
    return locale.toString(day, dayFormat(locale, day.year() != today.year()));
}

QString duration(double seconds)
{
    constexpr double limit = 9223372036854775807.0; // 2^63
    if (!std::isfinite(seconds) || seconds >= limit)
        return QStringLiteral("--");
    const qint64 n = seconds <= 0 ? 0 : std::llround(seconds);
    if (n < 3600)
        return QString::asprintf("%lld:%02lld", n / 60, n % 60);
    return QString::asprintf("%lld:%02lld:%02lld", n / 3600, (n / 60) % 60, n % 60);
}

QString itemCount(qint64 count, const QLocale& locale)
{
    return count == 1 ? QStringLiteral("1 item") : locale.toString(count) + QStringLiteral(" items");
}

QString byteCount(qint64 bytes)
{
    if (bytes == 0)
        return QStringLiteral("Zero KB");
    const QLocale locale;
    const bool negative = bytes < 0;
    const double magnitude = std::fabs(static_cast<double>(bytes));
    const QString sign = negative ? locale.negativeSign() : QString();
    if (magnitude < 1000)
        return sign + locale.toString(static_cast<qint64>(magnitude)) + (magnitude == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    static const int fractionDigits[] = {0, 1, 2, 2, 2, 2};
    double value = magnitude / 1000;
    size_t unit = 0;
    // Move up a unit while the rounded value would read 1000 or more.
    while (unit + 1 < std::size(units)) {
        const double scale = std::pow(10.0, fractionDigits[unit]);
        if (std::round(value * scale) / scale < 1000)
            break;
        value /= 1000;
        ++unit;
    }
    QString number = locale.toString(value, 'f', fractionDigits[unit]);
    const QString point = locale.decimalPoint();
    if (fractionDigits[unit] > 0 && number.contains(point)) {
        while (number.endsWith(u'0'))
            number.chop(1);
        if (number.endsWith(point))
            number.chop(point.size());
    }
    return sign + number + u' ' + QLatin1String(units[unit]);
}

QString relativeDate(const QDateTime& date, const QDateTime& now)
{
    const qint64 seconds = date.secsTo(now); // positive: in the past
    const bool past = seconds >= 0;
    const qint64 gap = past ? seconds : -seconds;
    const auto phrase = [past](qint64 count, const char* unit, const char* lastName, const char* nextName) {
        if (count == 1 && lastName)
            return QString::fromLatin1(past ? lastName : nextName);
        const QString amount = QString::number(count) + u' ' + QString::fromLatin1(unit) + (count == 1 ? "" : "s");
        return past ? amount + QStringLiteral(" ago") : QStringLiteral("in ") + amount;
    };
    if (gap < 60)
        return QStringLiteral("now");
    if (gap < 3600)
        return phrase(gap / 60, "minute", nullptr, nullptr);
    const qint64 days = date.toLocalTime().date().daysTo(now.toLocalTime().date()) * (past ? 1 : -1);
    if (days == 0)
        return phrase(gap / 3600, "hour", nullptr, nullptr);
    if (days < 7)
        return phrase(days, "day", "yesterday", "tomorrow");
    if (days < 30)
        return phrase(days / 7, "week", "last week", "next week");
    if (days < 365)
        return phrase(std::max<qint64>(1, days / 30), "month", "last month", "next month");
    return phrase(days / 365, "year", "last year", "next year");
}

} // namespace Formatters
