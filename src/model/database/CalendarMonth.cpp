#include "model/database/CalendarMonth.h"

#include "model/database/LayoutKeys.h"

QList<QDate> CalendarMonth::days(const QDate& date, Qt::DayOfWeek firstWeekday, QCalendar calendar)
{
    if (!date.isValid())
        return {};
    const QCalendar::YearMonthDay parts = calendar.partsFromDate(date);
    const QDate first = calendar.dateFromParts(parts.year, parts.month, 1);
    if (!first.isValid())
        return {};
    const int leading = (first.dayOfWeek(calendar) - int(firstWeekday) + 7) % 7;
    const QDate start = first.addDays(-leading);
    QList<QDate> days;
    days.reserve(42);
    for (int offset = 0; offset < 42; ++offset) {
        const QDate day = start.addDays(offset);
        if (day.isValid())
            days.append(day);
    }
    return days;
}

QString CalendarMonth::key(const QDate& date, QCalendar calendar)
{
    const QCalendar::YearMonthDay parts = date.isValid() ? calendar.partsFromDate(date) : QCalendar::YearMonthDay();
    const auto part = [](int value) { return value == QCalendar::Unspecified ? 0 : value; };
    return QString::asprintf("%04d-%02d-%02d", part(parts.year), part(parts.month), part(parts.day));
}

std::optional<QString> CalendarMonth::dateKey(const FileProperties::FolderColumns& settings,
                                              const QList<PropertyColumn>& columns)
{
    return LayoutKeys::chosen(settings.calendarBy, columns, PropertyType::date);
}

CalendarMonth::Buckets CalendarMonth::buckets(const QString& key, const QList<FileItem>& items,
                                              const FileProperties::Values& values)
{
    Buckets buckets;
    for (const FileItem& item : items) {
        const auto properties = values.constFind(item.url);
        if (properties != values.constEnd()) {
            const auto value = properties->constFind(key);
            if (value != properties->constEnd() && value->dayView()) {
                buckets.days[value->textView().left(10)].append(item);
                continue;
            }
        }
        ++buckets.undated;
    }
    return buckets;
}
