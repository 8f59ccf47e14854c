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

int sign(int value)
{
    return (value > 0) - (value < 0);
}

// Packed keys order every pair of names as the collator and its sort keys do,
// equal names included, whole or past the bytes the pair's keys share.
TEST(NameOrder, PackedKeysOrderAsTheCollator)
{
    const QStringList names{
        // digits by value, leading zeros, digits against letters
        "file2", "file10", "file02", "file002", "file1", "file01", "file 2", "file-2", "file_2", "file2a", "file2.txt",
        "0", "00", "007", "10", "9", "1e3", "x99999999999999999999", "x100000000000000000000", "٣ arabic digit",
        // case and accents
        "File", "file", "FILE", "fIlE", "résumé", "resume", "Résumé", "RESUME", "e\u0301", "\u00e9", "E\u0301", "ß", "ss",
        "Æther", "aether", "ﬁle", "Ω", "ω",
        // punctuation and spaces
        "a b", "a  b", "ab", "a-b", "a_b", "a.b", ".hidden", "#tag", "(x)", "~backup", "!", " leading", "trailing ",
        // other scripts, emoji
        "日本語", "日本", "中文", "한국어", "Привет", "привет", "🙂", "🙂🙂", "a🙂", "\U0001F468\u200D\U0001F469",
        // short, long, and long shared prefixes past the packed part
        "a", "b", "z", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "abcdefghijklmnop1",
        "abcdefghijklmnop2", "Abcdefghijklmnop10", "abcdefghijklmnoq", QString(300, QChar('m')),
        QString(300, QChar('m')) + "n",
    };
    NameOrder::KeyBlock block;
    std::vector<const char*> bytes;
    std::vector<QCollatorSortKey> keys;
    for (const QString& name : names) {
        bytes.push_back(block.key(name));
        keys.push_back(NameOrder::sortKey(name));
    }
    int equalPairs = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        for (qsizetype j = 0; j < names.size(); ++j) {
            const int expected = sign(NameOrder::compare(names[i], names[j]));
            ASSERT_EQ(sign(keys[size_t(i)].compare(keys[size_t(j)])), expected)
                << names[i].toStdString() << " / " << names[j].toStdString();
            const char* a = bytes[size_t(i)];
            const char* b = bytes[size_t(j)];
            const size_t shared = NameOrder::sharedLength(a, b, size_t(-1));
            for (size_t skip : {size_t(0), shared / 2, shared})
                EXPECT_EQ(sign(NameOrder::packed(a, skip).compare(NameOrder::packed(b, skip))), expected)
                    << names[i].toStdString() << " / " << names[j].toStdString() << " past " << skip;
            equalPairs += i != j && expected == 0;
        }
    }
    EXPECT_GT(equalPairs, 0); // the table holds names the collator finds equal
}

} // namespace
