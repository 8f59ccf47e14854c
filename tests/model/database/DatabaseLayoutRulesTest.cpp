/*
 * Checks the rules that turn a folder's columns and property values into a board or a calendar:
 * which column groups or dates the files, which days a month grid shows, and which lane or day a
 * file lands in. The functions are called directly on hand-built columns, items and values. Day
 * keys in year-month-day form link the grid to the buckets.
 */
#include "model/database/BoardLanes.h"
#include "model/database/CalendarMonth.h"

#include "LayoutColumns.h"

#include <gtest/gtest.h>

TEST(DatabaseLayoutRules, GroupingAndDateKeys)
{
    const auto select = [](const QString& key) { return layoutColumn(key, PropertyType::select); };
    const auto date = [](const QString& key) { return layoutColumn(key, PropertyType::date); };
    // The list and text columns stand before status, so choosing status shows they are passed
    // over. Likewise due stands before start.
    const QList<PropertyColumn> columns{layoutColumn("tags", PropertyType::list), layoutColumn("notes", PropertyType::text),
                                        select("status"), date("due"), select("priority"), date("start")};
    const struct {
        std::optional<QString> stored;
        QList<PropertyColumn> columns;
        std::optional<QString> group;
        std::optional<QString> date;
    } cases[] = {
        {std::nullopt, columns, "status", "due"},                      // the leftmost qualifying column
        {"priority", columns, "priority", std::nullopt},               // stored select (no such date: first date)
        {"notes", columns, "status", "due"},                           // a text column never qualifies
        {"gone", columns, "status", "due"},                            // no longer shown
        {"tags", {layoutColumn("tags", PropertyType::list)}, std::nullopt, std::nullopt}, // a list never groups
    };
    for (const auto& c : cases) {
        FileProperties::FolderColumns settings;
        // A stored key counts only if it names a shown select column; otherwise the first select
        // column is used, and none at all gives no key.
        settings.groupBy = c.stored;
        EXPECT_EQ(BoardLanes::groupKey(settings, c.columns), c.group) << c.stored.value_or("-").toStdString();
    }
    FileProperties::FolderColumns settings;
    EXPECT_EQ(CalendarMonth::dateKey(settings, columns), "due");
    settings.calendarBy = "start";
    EXPECT_EQ(CalendarMonth::dateKey(settings, columns), "start");
    // A shown column of the wrong type is treated like no setting, so due, the first date column,
    // is used again.
    settings.calendarBy = "status";
    EXPECT_EQ(CalendarMonth::dateKey(settings, columns), "due");
}

TEST(DatabaseLayoutRules, MonthGridsAndDayKeys)
{
    // March 2026 begins on a Sunday.
    const QList<QDate> mondayFirst = CalendarMonth::days(QDate(2026, 3, 20), Qt::Monday);
    // The grid is six full weeks whatever the month's length. ASSERT stops here on a wrong size,
    // as first() and last() need a list that isn't empty.
    ASSERT_EQ(mondayFirst.size(), 42);
    // 1 March closes the week that starts on Monday 23 February. Counting 42 days from there gives
    // 6 in February, 31 in March and 5 in April.
    EXPECT_EQ(mondayFirst.first(), QDate(2026, 2, 23));
    EXPECT_EQ(mondayFirst.last(), QDate(2026, 4, 5));
    EXPECT_EQ(CalendarMonth::days(QDate(2026, 3, 20), Qt::Sunday).first(), QDate(2026, 3, 1));
    // February 2026 has 28 days from a Sunday: with Sunday first, 14 days of March follow.
    const QList<QDate> february = CalendarMonth::days(QDate(2026, 2, 28), Qt::Sunday);
    ASSERT_EQ(february.size(), 42);
    EXPECT_EQ(february.first(), QDate(2026, 2, 1));
    EXPECT_EQ(february.last(), QDate(2026, 3, 14));
    // Each day follows the one before, also across the end of the month, with no gap or repeat.
    for (int i = 1; i < february.size(); ++i)
        EXPECT_EQ(february[i - 1].daysTo(february[i]), 1);
    EXPECT_TRUE(CalendarMonth::days(QDate(), Qt::Monday).isEmpty());

    EXPECT_EQ(CalendarMonth::key(QDate(2026, 3, 5)), "2026-03-05");
    // The year is padded to four digits.
    EXPECT_EQ(CalendarMonth::key(QDate(987, 11, 30)), "0987-11-30");
}

TEST(DatabaseLayoutRules, LanesAndBuckets)
{
    // Options are texts, and numbers are matched by their written form: 2 finds "2" and 2.5 finds
    // "2.5", but 1e15 misses the option with all its digits.
    const PropertyColumn status = layoutColumn("status", PropertyType::select, {"Done", "2", "2.5", "1000000000000000"});
    const QList<FileItem> items{layoutItem("/f/a"), layoutItem("/f/b"), layoutItem("/f/c"), layoutItem("/f/d"),
                                layoutItem("/f/e"), layoutItem("/f/f"), layoutItem("/f/g")};
    FileProperties::Values values;
    values["/f/a"]["status"] = PropertyValue::text("Done");
    values["/f/b"]["status"] = PropertyValue::text("done");          // exact comparison
    values["/f/c"]["status"] = PropertyValue::number(2);
    values["/f/d"]["status"] = PropertyValue::number(2.5);
    values["/f/e"]["status"] = PropertyValue::number(1e15);          // exponent form: no option
    values["/f/f"]["status"] = PropertyValue::text("Done");
    const QList<BoardLanes::Lane> lanes = BoardLanes::board(status, items, values);
    // Four options plus a leading lane without a title for files that match none.
    ASSERT_EQ(lanes.size(), 5);
    EXPECT_EQ(lanes[0].title, std::nullopt);
    // b differs in case, e is written with an exponent and g has no value. Files keep their order
    // within a lane.
    EXPECT_EQ(lanes[0].items, (QList<FileItem>{items[1], items[4], items[6]}));
    EXPECT_EQ(lanes[1].items, (QList<FileItem>{items[0], items[5]}));
    EXPECT_EQ(lanes[2].items, QList<FileItem>{items[2]});
    EXPECT_EQ(lanes[3].items, QList<FileItem>{items[3]});
    // An option that no file matches still gets its lane.
    EXPECT_TRUE(lanes[4].items.isEmpty());
    // Without options, one lane holds every file.
    EXPECT_EQ(BoardLanes::board(layoutColumn("status", PropertyType::select), items, values).size(), 1);

    // Calendar buckets: a date text places the file on its day, anything else counts as undated.
    FileProperties::Values dates;
    dates["/f/a"]["due"] = PropertyValue::text("2026-03-15");
    dates["/f/b"]["due"] = PropertyValue::text("2026-03-15T09:30");
    dates["/f/c"]["due"] = PropertyValue::text("2026-3-15");
    dates["/f/d"]["due"] = PropertyValue::text("");
    // Only a to e are passed. Of these a and b share a day, as the time is ignored, while c lacks
    // the padded month, d is empty and e has no value, which makes three undated.
    const CalendarMonth::Buckets buckets = CalendarMonth::buckets("due", items.mid(0, 5), dates);
    EXPECT_EQ(buckets.days.value("2026-03-15"), (QList<FileItem>{items[0], items[1]}));
    EXPECT_EQ(buckets.days.size(), 1);
    EXPECT_EQ(buckets.undated, 3);
}
