#pragma once

#include "records/FileItem.h"
#include "services/properties/FileProperties.h"
#include "services/properties/PropertyColumn.h"

#include <QCalendar>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// The month grid of the calendar, the key of a day, and how a folder's
// files fall on days by a date property.
struct CalendarMonth {
    // The 42 days shown for the month holding `date`: six weeks from the
    // first `firstWeekday` on or before the 1st. Empty for an invalid date.
    static QList<QDate> days(const QDate& date, Qt::DayOfWeek firstWeekday, QCalendar calendar = QCalendar());
    // "yyyy-MM-dd" of the date's year, month and day in `calendar`.
    static QString key(const QDate& date, QCalendar calendar = QCalendar());

    // The date property that places files: the stored `calendarBy` when a
    // shown date column has that key, else the first date column.
    static std::optional<QString> dateKey(const FileProperties::FolderColumns& settings,
                                          const QList<PropertyColumn>& columns);
    // The files of each day ("yyyy-MM-dd") by `key`, in order, and how many have no usable date.
    struct Buckets {
        QHash<QString, QList<FileItem>> days;
        int undated = 0;
    };
    static Buckets buckets(const QString& key, const QList<FileItem>& items, const FileProperties::Values& values);
};
