/*
 * Pins the exact text for byte counts in decimal units, where 1 KB is 1,000 bytes, passing the
 * locale in so the machine's settings do not matter.
 */
#include "support/ByteCountFormatter.h"

#include <gtest/gtest.h>
#include <limits>

TEST(ByteCountFormatter, FileSizesInDecimalUnits)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Rounding can move a value up a unit: 999,960,000 bytes would read 1,000.0 MB at one decimal,
    // so 1 GB is expected.
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "Zero KB"},
        {1, "1 byte"},
        {999, "999 bytes"},
        {1000, "1 KB"},
        {1499, "1 KB"},
        {999'499, "999 KB"},
        {999'500, "1 MB"},
        {1'400'000, "1.4 MB"},
        {12'345'678, "12.3 MB"},
        {999'960'000, "1 GB"},
        {2'000'000'000, "2 GB"},
        {1'234'567'890, "1.23 GB"},
        {5'100'000'000'000, "5.1 TB"},
        {-1'400'000, "-1.4 MB"},
        {std::numeric_limits<qint64>::max(), "9,223.37 PB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ByteCountFormatter::file(c.bytes, english), QString::fromUtf8(c.text)) << c.bytes;

    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(ByteCountFormatter::file(1'400'000, german), QStringLiteral("1,4 MB"));
    EXPECT_EQ(ByteCountFormatter::file(2'000'000, german), QStringLiteral("2 MB"));
}
