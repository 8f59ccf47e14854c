#pragma once

#include "support/Calendar.h"

#include <QDateTime>
#include <QString>

// Titles of the groups a pane sorts its entries into when it groups by date.
namespace DateGroup {

// The group of `date` seen from `now`: "Today", "Upcoming", "Yesterday",
// "Earlier this week", "Last week", "Earlier this month", "Last month",
// "Earlier this year", or the year. Pure; callable on any thread.
QString title(const QDateTime& date, const QDateTime& now, const Calendar& calendar);

} // namespace DateGroup
