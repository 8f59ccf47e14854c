#pragma once

#include <QDateTime>
#include <QString>

// Plans the daily note of a day: where it lives and what a new one starts
// with, following the vault's ".obsidian/daily-notes.json" ("folder",
// "format" in moment-style notation, "template"). Writes nothing; any thread.
namespace DailyNotes {

struct Plan {
    QString url;   // the daily note's path
    QString text;  // what a new daily note starts with
    bool operator==(const Plan&) const = default;
};

struct Settings {
    QString folder;
    QString format;
    QString template_;
    bool operator==(const Settings&) const = default;
};

// The plan for `date` from the folder the user is in. Never fails: missing
// or broken settings and templates fall back to defaults.
Plan plan(const QString& near, const QDateTime& date);

// The date written with a moment-style pattern ("YYYY-MM-DD", "[Journal] D"),
// with English names, in the local time zone.
QString format(const QDateTime& date, const QString& momentFormat);

// The moment-style pattern as a Qt date-time format, literal text quoted.
QString qtFormat(const QString& momentFormat);

} // namespace DailyNotes
