#include "support/NameOrder.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>

namespace {

TEST(NameOrder, CaseInsensitiveWithNumbersByValue)
{
    QStringList names{"file10.txt", "File2.txt", "apple", "Banana", "file1.txt", "éclair", "zebra"};
    std::sort(names.begin(), names.end(), NameOrder::lessThan);
    EXPECT_EQ(names, (QStringList{"apple", "Banana", "éclair", "file1.txt", "File2.txt", "file10.txt", "zebra"}));
    EXPECT_LT(NameOrder::sortKey(QStringLiteral("file2")).compare(NameOrder::sortKey(QStringLiteral("file10"))), 0);
}

} // namespace
