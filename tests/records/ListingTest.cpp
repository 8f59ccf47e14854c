#include "records/Listing.h"

#include "QtPrinters.h"
#include "SearchQueries.h"

#include <gtest/gtest.h>

TEST(Listing, kindsCompareByCaseAndPayload)
{
    using K = Listing::Kind;
    EXPECT_EQ(K::trash(), K::trash());
    EXPECT_NE(K::trash(), K::recents());
    EXPECT_EQ(K::tag(QStringLiteral("Red")), K::tag(QStringLiteral("Red")));
    EXPECT_NE(K::tag(QStringLiteral("Red")), K::tag(QStringLiteral("red")));
    EXPECT_EQ(K::search(makeQuery(QStringLiteral("a"))), K::search(makeQuery(QStringLiteral("a"))));
    EXPECT_NE(K::search(makeQuery(QStringLiteral("a"))), K::search(makeQuery(QStringLiteral("a "))));
    EXPECT_EQ(Listing{K::screenshots()}, Listing{K::screenshots()});
}
