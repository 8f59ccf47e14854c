#pragma once

#include <QDateTime>

namespace Dates {

// The instant that stands for "no date" (1 January of year 1, UTC). Displays print it as "--".
inline QDateTime distantPast()
{
    static const QDateTime past(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    return past;
}

inline bool isDistantPast(const QDateTime& date)
{
    return !date.isValid() || date == distantPast();
}

// A UTC date from seconds and nanoseconds since 1970.
inline QDateTime fromUnix(qint64 seconds, qint64 nanoseconds)
{
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000 + nanoseconds / 1000000, Qt::UTC);
}

} // namespace Dates
