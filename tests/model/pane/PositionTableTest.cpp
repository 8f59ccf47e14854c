#include "model/pane/PositionTable.h"

#include <gtest/gtest.h>

namespace {

QList<FileItem> items(int count)
{
    QList<FileItem> list;
    for (int i = 0; i < count; ++i)
        list.append(FileItem(QStringLiteral("/folder/file-%1.txt").arg(i)));
    return list;
}

} // namespace

TEST(PositionTable, FindsEachRowAndKeepsTheFirstOfTwins)
{
    QList<FileItem> list = items(1000);
    list.append(list.at(7));
    std::vector<size_t> hashes;
    for (const FileItem& item : std::as_const(list))
        hashes.push_back(PositionTable::hash(item.url));
    const PositionTable table(list, hashes);
    EXPECT_FALSE(table.isKeyed());
    EXPECT_EQ(table.size(), 1000);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(table.row(list.at(i).url), i);
    EXPECT_FALSE(table.contains(QStringLiteral("/folder/other")));
}

// Names that all land in one slot (as a folder of names made to collide
// would) make the table change to Qt's keyed hash instead of probing through
// every earlier name for each one, which for this many takes minutes.
TEST(PositionTable, NamesThatShareOneSlotMakeItUseTheKeyedHash)
{
    const QList<FileItem> list = items(100'000);
    const std::vector<size_t> colliding(size_t(list.size()), size_t(42));
    const PositionTable table(list, colliding);
    EXPECT_TRUE(table.isKeyed());
    EXPECT_EQ(table.size(), list.size());
    for (int i = 0; i < list.size(); i += 997)
        ASSERT_EQ(table.row(list.at(i).url), i);
    EXPECT_EQ(table.row(QStringLiteral("/folder/other")), std::nullopt);
}
