#include "services/notes/TaskDates.h"

#include "support/Formatters.h"

#include <QLocale>
#include <QRegularExpression>

#include <array>

namespace {

// The signs of the date fields, in the order parsing and shifting walk them.
struct TaskDateMarker {
    char32_t sign;
    std::optional<QDate> TaskDates::*field;
};
constexpr std::array<TaskDateMarker, 4> taskDateMarkers = {{
    {U'\U0001F4C5', &TaskDates::due},
    {U'\u23F3', &TaskDates::scheduled},
    {U'\U0001F6EB', &TaskDates::start},
    {U'\u2705', &TaskDates::done},
}};

struct TaskPrioritySign {
    char32_t sign;
    TaskDates::Priority priority;
};
constexpr std::array<TaskPrioritySign, 5> taskPrioritySigns = {{
    {U'\U0001F53A', TaskDates::Priority::highest},
    {U'\u23EB', TaskDates::Priority::high},
    {U'\U0001F53C', TaskDates::Priority::medium},
    {U'\U0001F53D', TaskDates::Priority::low},
    {U'\u23EC', TaskDates::Priority::lowest},
}};

constexpr char32_t taskRepeatSign = U'\U0001F501';
constexpr char32_t taskCreatedSign = U'\u2795';

QString taskSign(char32_t sign)
{
    return QString::fromUcs4(&sign, 1);
}

// Where the sign's field ends when a date follows it (spaces, then ten
// characters), and the date; none when no date follows.
std::optional<std::pair<qsizetype, QDate>> taskDateAfter(const QString& text, qsizetype afterSign)
{
    qsizetype i = afterSign;
    while (i < text.size() && text[i] == u' ')
        ++i;
    const qsizetype end = std::min(text.size(), i + 10);
    const std::optional<QDate> day = TaskDates::day(text.mid(i, end - i));
    if (!day)
        return std::nullopt;
    return std::pair{end, *day};
}

// Reads and removes the first dated field of `sign`; none when it has no date.
std::optional<QDate> takeTaskDate(QString& text, char32_t sign)
{
    const QString signText = taskSign(sign);
    const qsizetype at = text.indexOf(signText);
    if (at < 0)
        return std::nullopt;
    const auto found = taskDateAfter(text, at + signText.size());
    if (!found)
        return std::nullopt;
    text.remove(at, found->first - at);
    return found->second;
}

bool isTaskFieldSign(char32_t c)
{
    if (c == taskCreatedSign)
        return true;
    for (const TaskDateMarker& marker : taskDateMarkers)
        if (marker.sign == c)
            return true;
    for (const TaskPrioritySign& entry : taskPrioritySigns)
        if (entry.sign == c)
            return true;
    return false;
}

bool isTaskBlank(QChar c)
{
    return c == u'\t' || c == u' ';
}

const QRegularExpression& taskCheckbox()
{
    static const QRegularExpression pattern(QStringLiteral("^(\\s*[-*+]\\s+\\[)([ xX])(\\]\\s+)(.*)$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// The locale's abbreviated date ("MMM d, yyyy"), from the abbreviated
// date-and-time form with its time taken off.
QString taskDateFormat(const QLocale& locale)
{
    QString format = Formatters::abbreviatedDateTimeFormat(locale);
    const QString time = Formatters::shortTimeFormat(locale);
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

bool TaskDates::usesSyntax() const
{
    return due || scheduled || start || done || recurrence || priority != Priority::normal;
}

QString TaskDates::string(QDate day)
{
    return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

TaskDates TaskDates::parse(const QString& text)
{
    TaskDates dates;
    QString work = text;
    for (const TaskDateMarker& marker : taskDateMarkers)
        dates.*marker.field = takeTaskDate(work, marker.sign);
    for (const TaskPrioritySign& entry : taskPrioritySigns) {
        const qsizetype at = work.indexOf(taskSign(entry.sign));
        if (at >= 0) {
            dates.priority = entry.priority;
            work.remove(at, entry.sign > 0xFFFF ? 2 : 1);
        }
    }
    const QString repeat = taskSign(taskRepeatSign);
    if (const qsizetype at = work.indexOf(repeat); at >= 0) {
        const qsizetype ruleStart = at + repeat.size();
        qsizetype ruleEnd = ruleStart;
        while (ruleEnd < work.size()) {
            const QChar c = work[ruleEnd];
            const bool pair = c.isHighSurrogate() && ruleEnd + 1 < work.size() && work[ruleEnd + 1].isLowSurrogate();
            const char32_t scalar = pair ? QChar::surrogateToUcs4(c, work[ruleEnd + 1]) : c.unicode();
            if (isTaskFieldSign(scalar))
                break;
            ruleEnd += pair ? 2 : 1;
        }
        QStringView rule = QStringView(work).mid(ruleStart, ruleEnd - ruleStart);
        while (!rule.isEmpty() && isTaskBlank(rule.front()))
            rule = rule.mid(1);
        while (!rule.isEmpty() && isTaskBlank(rule.back()))
            rule.chop(1);
        if (!rule.isEmpty())
            dates.recurrence = rule.toString();
        work.remove(at, ruleEnd - at);
    }
    (void)takeTaskDate(work, taskCreatedSign);
    dates.title = work.split(u' ', Qt::SkipEmptyParts).join(u' ');
    return dates;
}

QString TaskDates::removingDoneDate(const QString& text)
{
    static const QRegularExpression doneField(QStringLiteral("\\s*\u2705\\s*\\d{4}-\\d{2}-\\d{2}"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = doneField.match(text);
    if (!match.hasMatch())
        return text;
    QString out = text;
    out.remove(match.capturedStart(), match.capturedLength());
    return out;
}

std::optional<QString> TaskDates::nextOccurrence(const QString& text, const TaskDates& dates, const QString& rule, QDate today)
{
    QStringList words = rule.toLower().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty() || words.front() != QLatin1String("every"))
        return std::nullopt;
    words.removeFirst();
    qint64 count = 1;
    bool fromTick = false;
    if (words.size() >= 2 && words[words.size() - 2] == QLatin1String("when") && words.back() == QLatin1String("done")) {
        fromTick = true;
        words.resize(words.size() - 2);
    }
    if (!words.isEmpty()) {
        bool isNumber = false;
        const int number = words.front().toInt(&isNumber, 10);
        if (isNumber) {
            count = number;
            words.removeFirst();
        }
    }
    if (words.size() != 1)
        return std::nullopt;
    const QString unit = words.front();
    const std::optional<QDate> anchor = dates.due ? dates.due : dates.scheduled ? dates.scheduled : dates.start;
    if (!anchor)
        return std::nullopt;
    const QDate base = fromTick ? today : *anchor;
    QDate next;
    if (unit == QLatin1String("day") || unit == QLatin1String("days"))
        next = base.addDays(count);
    else if (unit == QLatin1String("week") || unit == QLatin1String("weeks"))
        next = base.addDays(count * 7);
    else if (unit == QLatin1String("month") || unit == QLatin1String("months"))
        next = base.addMonths(int(count));
    else if (unit == QLatin1String("year") || unit == QLatin1String("years"))
        next = base.addYears(int(count));
    else
        return std::nullopt;
    if (!next.isValid())
        return std::nullopt;

    QString result = removingDoneDate(text);
    for (const TaskDateMarker& marker : taskDateMarkers) {
        if (marker.field == &TaskDates::done)
            continue;
        const std::optional<QDate>& old = dates.*marker.field;
        if (!old)
            continue;
        const QDate moved = next.addDays(anchor->daysTo(*old));
        if (!moved.isValid())
            continue;
        const QString sign = taskSign(marker.sign);
        result.replace(sign + u' ' + string(*old), sign + u' ' + string(moved));
    }
    return result;
}

std::optional<QStringList> TaskDates::toggle(const QString& line, QDate today)
{
    // A CR of a CR LF line end is no part of the task; it ends each line written.
    QStringView body(line);
    const bool carriageReturn = body.endsWith(u'\r');
    if (carriageReturn)
        body.chop(1);
    const QRegularExpressionMatch match = taskCheckbox().match(body.toString());
    if (!match.hasMatch())
        return std::nullopt;
    const QString lead = match.captured(1);
    const bool open = match.capturedView(2) == QLatin1String(" ");
    const QString close = match.captured(3);
    const QString text = match.captured(4);
    const TaskDates dates = parse(text);
    QStringList lines;
    if (!dates.usesSyntax()) {
        lines.append(lead + (open ? u'x' : u' ') + close + text);
    } else if (open) {
        if (dates.recurrence) {
            if (const std::optional<QString> next = nextOccurrence(text, dates, *dates.recurrence, today))
                lines.append(lead + u' ' + close + *next);
        }
        lines.append(lead + u'x' + close + removingDoneDate(text) + QStringLiteral(" \u2705 ") + string(today));
    } else {
        lines.append(lead + u' ' + close + removingDoneDate(text));
    }
    if (carriageReturn)
        for (QString& l : lines)
            l += u'\r';
    return lines;
}
