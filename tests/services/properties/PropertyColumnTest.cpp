#include "services/properties/PropertyColumn.h"

#include "services/properties/FileProperties.h"
#include "QtPrinters.h"
#include "TestFiles.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace {

using PV = PropertyValue;
using Columns = FileProperties::FolderColumns;

class PropertyColumns : public ::testing::Test {
protected:
    QString note(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        writeFile(path, content);
        return path;
    }
    QTemporaryDir dir;
    FileProperties store{dir.filePath("columns.json")};
};

TEST_F(PropertyColumns, MakeReadsTypeOptionsAndColours)
{
    const QString a = note("a.md", "---\nstatus: Blocked\nrank: 3\n---\n");
    const QList<FileItem> items{FileItem(a)};
    auto task = store.load(items);
    QCoro::waitFor(task);
    store.update(dir.path(), [](Columns& c) {
        c.types.insert("status", PropertyType::select);
        c.options.insert("status", {"Open", "Done"});
        c.options.insert("rank", {"ignored"});
        c.optionColors = QHash<QString, QHash<QString, qint64>>{{"status", {{"Done", 5}}}};
    });

    const PropertyColumn status = PropertyColumn::make("status", dir.path(), items, store);
    EXPECT_EQ(status.type, PropertyType::select);
    EXPECT_EQ(status.options, (QStringList{"Open", "Done", "Blocked"}));
    EXPECT_EQ(status.colors, (QHash<QString, qint64>{{"Done", 5}}));

    // A number property has no options even when the folder declares some.
    const PropertyColumn rank = PropertyColumn::make("rank", dir.path(), items, store);
    EXPECT_EQ(rank.type, PropertyType::number);
    EXPECT_TRUE(rank.options.isEmpty());
    EXPECT_TRUE(rank.colors.isEmpty());

    // A folder without settings: the guessed type, nothing stored.
    const PropertyColumn other = PropertyColumn::make("status", dir.filePath("nowhere"), {}, store);
    EXPECT_EQ(other.type, PropertyType::text);
    EXPECT_TRUE(other.colors.isEmpty());
}

TEST_F(PropertyColumns, ColourIndexRules)
{
    PropertyColumn column{"status", PropertyType::select, {"A", "B", "A"}, {{"B", 5}, {"odd", -4}}};
    EXPECT_EQ(column.colorIndex("A"), 0);     // the first equal option
    EXPECT_EQ(column.colorIndex("B"), 5);     // a stored colour wins over the position
    EXPECT_EQ(column.colorIndex("odd"), 0);   // a negative stored index counts as the first colour
    EXPECT_EQ(column.colorIndex("abc"), 96354);
    EXPECT_EQ(column.colorIndex(QString(QChar(0x00E9))), 233);
    EXPECT_EQ(column.colorIndex(QStringLiteral("e\u0301")), 3900);
    EXPECT_EQ(column.colorIndex(""), 0);
    // Scalars, not UTF-16 units: U+1F600 counts once.
    EXPECT_EQ(PropertyColumn::hashIndex(QString::fromUcs4(U"\U0001F600")), 0x1F600);

    // A long text wraps without failing, and always gives the same index.
    const QString longText(500, QChar('z'));
    const qint64 index = PropertyColumn::hashIndex(longText);
    EXPECT_GE(index, 0);
    EXPECT_EQ(PropertyColumn::hashIndex(longText), index);
}

TEST_F(PropertyColumns, LongOptionListsGiveTheSamePositions)
{
    // Past the length where positions are looked up in an index, the rules stay.
    PropertyColumn column{"tags", PropertyType::list, {}, {{"b7", 2}}};
    for (int i = 0; i < 40; ++i)
        column.options.append(QStringLiteral("b%1").arg(i % 30));
    EXPECT_EQ(column.colorIndex("b3"), 3);     // the first of two equal options (3 and 33)
    EXPECT_EQ(column.colorIndex("b29"), 29);
    EXPECT_EQ(column.colorIndex("b7"), 2);     // a stored colour still wins
    EXPECT_EQ(column.colorIndex("abc"), 96354);
    // A copy edited afterwards answers for its own options.
    PropertyColumn moved = column;
    moved.options.prepend(QStringLiteral("new"));
    EXPECT_EQ(moved.colorIndex("b3"), 4);
    EXPECT_EQ(moved.colorIndex("new"), 0);
    EXPECT_EQ(column.colorIndex("b3"), 3);
    EXPECT_EQ(column.colorIndex("new"), PropertyColumn::hashIndex("new"));
    // The index is no part of the column's value.
    PropertyColumn fresh{"tags", PropertyType::list, column.options, column.colors};
    EXPECT_EQ(fresh, column);
}

TEST_F(PropertyColumns, PaletteFills)
{
    EXPECT_EQ(PropertyColumn::fill(0, false), QColor("#D3E5EF"));
    EXPECT_EQ(PropertyColumn::fill(0, true), QColor("#28456C"));
    EXPECT_EQ(PropertyColumn::fill(9, false), PropertyColumn::fill(0, false));
    EXPECT_EQ(PropertyColumn::fill(8, true), QColor("#5A5A5A"));
    EXPECT_EQ(PropertyColumn::fill(13, true), QColor("#6E3630"));
    EXPECT_EQ(PropertyColumn::fill(-3, false), QColor("#D3E5EF"));
    EXPECT_EQ(PropertyColumn::fill(std::numeric_limits<qint64>::max(), false).isValid(), true);
    EXPECT_EQ(OptionColors::names[3], u"Orange");
}

TEST(PropertyTypeNames, TitlesAndSymbols)
{
    EXPECT_EQ(PropertyTypes::title(PropertyType::list), "Tags");
    EXPECT_EQ(PropertyTypes::symbol(PropertyType::select), "chevron.down.circle");
    EXPECT_EQ(PropertyTypes::symbol(PropertyType::checkbox), "checkmark.square");
    EXPECT_EQ(PropertyTypes::title(PropertyType::number), "Number");
}

} // namespace
