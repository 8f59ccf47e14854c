/*
 * Checks how trimOldest shrinks a value table and the date table that shares its keys. fill()
 * stores both sides with dates one second apart, so a higher index is always newer and the
 * surviving keys can be predicted. The tests cover tables exactly at the limit, one entry over it,
 * keys present in just one table, and negative limits.
 */
#include "support/CacheTrimming.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

// Fills both tables with `count` entries "/f<i>", entry i stored i seconds after `start`.
void fill(QHash<QString, qint64>& cache, QHash<QString, QDateTime>& stored, int count)
{
    for (int i = 0; i < count; ++i) {
        const QString key = QStringLiteral("/f%1").arg(i);
        cache.insert(key, i);
        stored.insert(key, start.addSecs(i));
    }
}

} // namespace

TEST(CacheTrimming, LeavesACacheAtTheLimitAlone)
{
    QHash<QString, qint64> cache;
    QHash<QString, QDateTime> stored;
    fill(cache, stored, 3000);
    trimOldest(cache, stored, 3000);
    EXPECT_EQ(cache.size(), 3000);
    EXPECT_EQ(stored.size(), 3000);
}

TEST(CacheTrimming, DropsTheOldestToThreeQuartersOfTheLimit)
{
    // Three quarters of 3000 is 2250, so 3001 entries lose 751 in one trim, not just the single
    // entry over the limit.
    for (const auto& [limit, keep] : {std::pair{3000, 2250}, {5000, 3750}, {400, 300}}) {
        QHash<QString, qint64> cache;
        QHash<QString, QDateTime> stored;
        fill(cache, stored, limit + 1);
        trimOldest(cache, stored, limit);
        ASSERT_EQ(cache.size(), keep) << limit;
        ASSERT_EQ(stored.size(), keep) << limit;
        // The newest `keep` entries remain.
        for (int i = limit + 1 - keep; i <= limit; ++i)
            ASSERT_TRUE(cache.contains(QStringLiteral("/f%1").arg(i))) << i;
    }
}

TEST(CacheTrimming, CountsDatesWithoutValuesAndNeverRemovesUndatedValues)
{
    QHash<QString, qint64> cache;
    QHash<QString, QDateTime> stored;
    fill(cache, stored, 5);
    // A date whose value is gone, older than everything else.
    stored.insert(QStringLiteral("/orphan"), start.addSecs(-10));
    // A value without a date.
    cache.insert(QStringLiteral("/undated"), 99);
    trimOldest(cache, stored, 4); // keep 3; stored has 6 entries: remove 3
    // The orphan is dated ten seconds before /f0, so it uses up one of the three removals and only
    // /f0 and /f1 go with it.
    EXPECT_FALSE(stored.contains(QStringLiteral("/orphan")));
    EXPECT_TRUE(cache.contains(QStringLiteral("/undated")));
    EXPECT_EQ(stored.size(), 3);
    EXPECT_EQ(QSet<QString>(stored.keyBegin(), stored.keyEnd()),
              (QSet<QString>{QStringLiteral("/f2"), QStringLiteral("/f3"), QStringLiteral("/f4")}));
    EXPECT_EQ(cache.size(), 4); // f2, f3, f4 and the undated value
}

TEST(CacheTrimming, NegativeLimitEmptiesBothTables)
{
    // Below zero there is nothing to keep, whether the limit is just under it or as far down as
    // -2^62, which is min() / 2 for a 64-bit qsizetype.
    for (const qsizetype limit : {qsizetype(-1), qsizetype(-400), std::numeric_limits<qsizetype>::min() / 2}) {
        QHash<QString, qint64> cache;
        QHash<QString, QDateTime> stored;
        fill(cache, stored, 10);
        trimOldest(cache, stored, limit);
        EXPECT_TRUE(cache.isEmpty()) << limit;
        EXPECT_TRUE(stored.isEmpty()) << limit;
    }
}
