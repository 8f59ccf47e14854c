#include "model/pane/Arrangement.h"

#include "support/Dates.h"
#include "support/NameOrder.h"

#include "ItemNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

FileItem entry(const QString& name, bool folder = false, std::optional<qint64> size = std::nullopt,
               const QDateTime& modified = Dates::distantPast(), const QString& kind = {})
{
    FileItem item;
    item.url = QStringLiteral("/f/") + name;
    item.destination = item.url;
    item.name = name;
    item.isFolder = folder;
    item.size = folder ? std::nullopt : size;
    item.modified = modified;
    item.kind = kind.isEmpty() ? (folder ? QStringLiteral("Folder") : QStringLiteral("Document")) : kind;
    return item;
}

QDateTime day(int d)
{
    return QDateTime(QDate(2024, 5, d), QTime(12, 0), Qt::UTC);
}

TEST(Arrangement, SortsByKeyWithFoldersFirstInBothDirections)
{
    const QList<FileItem> items{
        entry("b.txt", false, 10, day(3), "Text"), entry("Zeta", true, {}, day(1)), entry("a10.txt", false, 5, day(2), "Image"),
        entry("a2.txt", false, std::nullopt, day(5), "Text"), entry("alpha", true, {}, day(4)),
    };
    struct Case {
        SortKey key;
        bool ascending;
        QStringList expected;
    };
    const Case cases[] = {
        {SortKey::name, true, {"alpha", "Zeta", "a2.txt", "a10.txt", "b.txt"}},
        {SortKey::name, false, {"Zeta", "alpha", "b.txt", "a10.txt", "a2.txt"}},
        {SortKey::size, true, {"Zeta", "alpha", "a2.txt", "a10.txt", "b.txt"}},
        {SortKey::size, false, {"Zeta", "alpha", "b.txt", "a10.txt", "a2.txt"}},
        {SortKey::modified, true, {"Zeta", "alpha", "a10.txt", "b.txt", "a2.txt"}},
        {SortKey::modified, false, {"alpha", "Zeta", "a2.txt", "b.txt", "a10.txt"}},
        // Equal kinds keep their input order in both directions.
        {SortKey::kind, true, {"Zeta", "alpha", "a10.txt", "b.txt", "a2.txt"}},
        {SortKey::kind, false, {"Zeta", "alpha", "b.txt", "a2.txt", "a10.txt"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(Arrangement::sorted(items, c.key, c.ascending)), c.expected)
            << SortKeys::rawValue(c.key).toStdString() << " " << c.ascending;
}

// The name order is the collator's, equal names keeping their order in the
// list in both directions, on one thread or several: names that all share a
// long start (and so their keys' first bytes), and names that do not.
TEST(Arrangement, SortsByNameAsTheCollatorDoes)
{
    QStringList kinds; // more than a batch copies with texts of its own
    for (int k = 0; k < 20; ++k)
        kinds.append(QStringLiteral("Kind %1").arg(k));
    for (const QString& start : {QStringLiteral("Screenshot 2024-05-01 at "), QString()}) {
        QList<FileItem> items;
        for (int i = 0; i < 12'000; ++i) {
            const int n = (i * 7919) % 4000;
            QString name = start + (i % 3 == 0 ? QStringLiteral("IMG_%1") : QStringLiteral("img_%1")).arg(n);
            if (start.isEmpty() && i % 5 == 0)
                name = QStringLiteral("résumé %1").arg(n % 50);
            FileItem item = entry(name, i % 11 == 0);
            item.url = QStringLiteral("/f/%1").arg(i); // tells equal names apart
            item.kind = kinds[i % kinds.size()]; // shared texts, as a read makes them
            items.append(item);
        }
        for (bool ascending : {true, false}) {
            QList<FileItem> expected = items;
            std::stable_sort(expected.begin(), expected.end(), [&](const FileItem& a, const FileItem& b) {
                return (ascending ? NameOrder::compare(a.name, b.name) : NameOrder::compare(b.name, a.name)) < 0;
            });
            std::stable_partition(expected.begin(), expected.end(), [](const FileItem& item) { return item.isFolder; });
            for (qsizetype parallelFrom : {qsizetype(0), std::numeric_limits<qsizetype>::max()}) {
                const QList<FileItem> sorted = Arrangement::sorted(items, SortKey::name, ascending, parallelFrom);
                ASSERT_EQ(sorted.size(), expected.size());
                for (qsizetype i = 0; i < sorted.size(); ++i)
                    ASSERT_EQ(sorted.at(i), expected.at(i))
                        << start.toStdString() << " " << ascending << " " << parallelFrom << " at " << i;
            }
        }
    }
}

TEST(Arrangement, PropertySortIsATotalOrder)
{
    const QList<FileItem> items{
        entry("none-b"), entry("text-b2"), entry("num-10"), entry("text-a"), entry("num-2"), entry("none-a"),
        entry("nan"), entry("text-b1"), entry("dir", true),
    };
    Arrangement::PropertySortValues values{
        {"/f/text-b2", PropertyValue::SortValue::text("b")},
        {"/f/num-10", PropertyValue::SortValue::number(10)},
        {"/f/text-a", PropertyValue::SortValue::text("a")},
        {"/f/num-2", PropertyValue::SortValue::number(2)},
        {"/f/nan", PropertyValue::SortValue::number(std::nan(""))},
        {"/f/text-b1", PropertyValue::SortValue::text("B")},
        {"/f/dir", PropertyValue::SortValue::number(1)},
    };
    // Numbers before texts ascending; texts that collate alike ("b", "B") fall
    // back to the name; a NaN sorts as the text "nan"; items without a value
    // come last, by name, in both directions; folders first.
    EXPECT_EQ(names(Arrangement::sorted(items, values, true)),
              (QStringList{"dir", "num-2", "num-10", "text-a", "text-b1", "text-b2", "nan", "none-a", "none-b"}));
    EXPECT_EQ(names(Arrangement::sorted(items, values, false)),
              (QStringList{"dir", "nan", "text-b1", "text-b2", "text-a", "num-10", "num-2", "none-a", "none-b"}));
    // No values at all: the name order, whatever the direction.
    EXPECT_EQ(names(Arrangement::sorted(items, Arrangement::PropertySortValues{}, false)),
              names(Arrangement::sorted(items, SortKey::name, true)));
}

TEST(Arrangement, ManyCollatingEqualTextsSortSafely)
{
    QList<FileItem> items;
    Arrangement::PropertySortValues values;
    for (int i = 0; i < 2000; ++i) {
        const QString name = QStringLiteral("item%1").arg(i);
        items.append(entry(name));
        const QString text = (i % 3 == 0) ? QStringLiteral("e\u0301") : (i % 3 == 1 ? QStringLiteral("\u00e9") : QStringLiteral("E\u0301"));
        values.insert(QStringLiteral("/f/") + name, PropertyValue::SortValue::text(text));
    }
    const auto result = Arrangement::sorted(items, values, true);
    ASSERT_EQ(result.size(), items.size());
    // Texts that collate alike order by name, so each neighbour pair is in
    // order by its text, or by its name when the texts collate alike.
    QSet<QString> seen;
    for (qsizetype i = 0; i < result.size(); ++i) {
        seen.insert(result.at(i).name);
        if (i == 0)
            continue;
        const FileItem& before = result.at(i - 1);
        const FileItem& after = result.at(i);
        const int texts = NameOrder::compare(values.constFind(before.url)->textValue(), values.constFind(after.url)->textValue());
        EXPECT_LE(texts, 0) << before.name.toStdString() << " before " << after.name.toStdString();
        if (texts == 0) {
            EXPECT_LT(NameOrder::compare(before.name, after.name), 0) << before.name.toStdString();
        }
    }
    EXPECT_EQ(seen.size(), items.size());
}

TEST(Arrangement, PropertyOrderSortsTheStoredValuesByTheirType)
{
    const QList<FileItem> items{entry("a"), entry("b"), entry("c"), entry("d"), entry("e")};
    Arrangement::PropertyOrder order;
    order.key = QStringLiteral("rank");
    order.values = {
        {"/f/a", {{"rank", PropertyValue::text("10")}}},
        {"/f/b", {{"rank", PropertyValue::number(2)}}},
        {"/f/c", {{"other", PropertyValue::number(1)}}},
        {"/f/d", {{"rank", PropertyValue::text("x")}}},
        {"/f/e", {{"rank", PropertyValue::boolean(true)}}},
    };
    // As numbers "10" counts as ten; items without the key come last.
    order.type = PropertyType::number;
    const QList<FileItem> byNumber = Arrangement::sorted(items, order, true);
    EXPECT_EQ(names(byNumber).mid(0, 2), (QStringList{"b", "a"}));
    EXPECT_EQ(names(byNumber).last(), "c");
    // Each type sorts as the values' own sort keys do, on one thread or several.
    for (PropertyType type : {PropertyType::number, PropertyType::text, PropertyType::checkbox, PropertyType::date}) {
        order.type = type;
        Arrangement::PropertySortValues values;
        for (auto file = order.values.cbegin(); file != order.values.cend(); ++file)
            if (auto value = file->constFind(order.key); value != file->cend())
                values.insert(file.key(), value->sortKey(type));
        for (bool ascending : {true, false}) {
            EXPECT_EQ(names(Arrangement::sorted(items, order, ascending, 0)),
                      names(Arrangement::sorted(items, values, ascending, std::numeric_limits<qsizetype>::max())))
                << int(type) << " " << ascending;
        }
    }

    // Two orders are the same when key, type and the store's revision are.
    Arrangement arrangement;
    arrangement.property = order;
    Arrangement same = arrangement;
    same.property->values.clear();
    EXPECT_EQ(arrangement, same);
    Arrangement later = arrangement;
    later.property->revision += 1;
    EXPECT_NE(arrangement, later);
    Arrangement other = arrangement;
    other.property->key = QStringLiteral("other");
    EXPECT_NE(arrangement, other);
}

TEST(Arrangement, ArrangedHonoursOrderKeepingAndDateGrouping)
{
    const QList<FileItem> items{entry("b", false, 1, day(1)), entry("dir", true, {}, day(2)), entry("a", false, 1, day(3))};
    Arrangement arrangement;
    arrangement.keepsOrder = true;
    EXPECT_EQ(names(arrangement.arranged(items)), (QStringList{"b", "dir", "a"}));
    arrangement.keepsOrder = false;
    arrangement.groupByDate = true;
    arrangement.key = SortKey::size;
    EXPECT_EQ(names(arrangement.arranged(items)), (QStringList{"a", "dir", "b"}));
}

TEST(Arrangement, FilterAndIgnoredPaths)
{
    QList<FileItem> items{entry("report.pdf"), entry("build", true), entry("notes.md"), entry("readme.txt")};
    items[1].url = QStringLiteral("/repo/build");
    items[2].url = QStringLiteral("/repo/build/sub/notes.md");
    Arrangement arrangement;
    EXPECT_EQ(arrangement.filtered(items), items);

    arrangement.filter = QStringLiteral("rep");
    EXPECT_EQ(names(arrangement.filtered(items)), (QStringList{"report.pdf"}));

    arrangement.filter = QString();
    arrangement.ignored = IgnoredPaths{QStringLiteral("/repo"), {QStringLiteral("/repo/build"), QStringLiteral("/repo")}};
    // An ignored folder hides everything below it; the root itself is never tested.
    EXPECT_EQ(names(arrangement.filtered(items)), (QStringList{"report.pdf", "readme.txt"}));
}

TEST(Arrangement, HeadingsAndPositions)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    EXPECT_TRUE(Arrangement::headings({}, now).isEmpty());
    const QList<FileItem> items{entry("a", false, 1, now), entry("b", false, 1, now), entry("c", false, 1, now.addYears(-3))};
    const auto headings = Arrangement::headings(items, now);
    ASSERT_EQ(headings.size(), 2);
    EXPECT_EQ(headings.value(0).count, 2);
    EXPECT_EQ(headings.value(2).count, 1);
    EXPECT_NE(headings.value(0).title, headings.value(2).title);

    QList<FileItem> twice{entry("x"), entry("y"), entry("x")};
    const auto positions = Arrangement::positions(twice);
    EXPECT_EQ(positions.value("/f/x"), 0);
    EXPECT_EQ(positions.value("/f/y"), 1);
}

// Enough rows to hash on several threads and to fill long probe runs; every
// third url appears again later, where it keeps its first row.
TEST(Arrangement, PositionsOfALargeListWithRepeats)
{
    QList<FileItem> items;
    for (int i = 0; i < 30'000; ++i)
        items.append(entry(QStringLiteral("item-%1").arg(i)));
    for (int i = 0; i < 30'000; i += 3)
        items.append(entry(QStringLiteral("item-%1").arg(i)));
    const Arrangement::Positions positions = Arrangement::positions(items);
    EXPECT_EQ(positions.size(), 30'000);
    for (qsizetype row = 0; row < items.size(); ++row)
        ASSERT_EQ(positions.row(items.at(row).url), row < 30'000 ? int(row) : int(row - 30'000) * 3) << row;
    EXPECT_FALSE(positions.contains(QStringLiteral("/f/item-30000")));
    EXPECT_FALSE(positions.contains(QString()));
    EXPECT_EQ(Arrangement::positions({}).row(QStringLiteral("/f/x")), std::nullopt);
    EXPECT_TRUE(Arrangement::positions({}).isEmpty());
}

} // namespace
