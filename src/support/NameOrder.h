#pragma once

#include <QCollatorSortKey>
#include <QString>
#include <QStringView>

#include <cstring>
#include <memory>
#include <vector>

// The file browser's order of names: locale-aware, case-insensitive, runs of
// digits compared by value ("file2" before "file10"). Each thread uses its
// own collator, so every function here is callable from any thread.
namespace NameOrder {

// Negative, zero or positive as `a` orders before, with or after `b`.
int compare(const QString& a, const QString& b);

inline bool lessThan(const QString& a, const QString& b)
{
    return compare(a, b) < 0;
}

// A key whose comparison gives the same order, for sorting many names.
QCollatorSortKey sortKey(const QString& name);

// The same keys as `sortKey`'s, as bytes for sorting a great many names:
// each key ends in its only zero byte, and byte order is the names' order.

// A key packed for sorting: its next eight bytes as one number, which
// settles most comparisons, and the bytes after them. Keys sorted together
// all skip the same number of leading bytes, which they share.
struct PackedKey {
    quint64 prefix = 0;
    const char* rest = nullptr; // null when the key ends within the prefix

    int compare(const PackedKey& other) const
    {
        if (prefix != other.prefix)
            return prefix < other.prefix ? -1 : 1;
        // Keys hold no zero byte but their last: equal prefixes end at the same place.
        if (!rest)
            return 0;
        return std::strcmp(rest, other.rest);
    }
};

// `key` packed past its first `skip` bytes (at most its length without the closing zero).
PackedKey packed(const char* key, size_t skip = 0);

// The number of leading bytes keys `a` and `b` share, at most `limit`.
size_t sharedLength(const char* a, const char* b, size_t limit);

// The memory of many keys, taken in large pieces (no allocation per key)
// and freed with the block. One thread at a time.
class KeyBlock {
public:
    // The key of `name`, kept in this block.
    const char* key(QStringView name);

private:
    char* take(size_t size);

    std::vector<std::unique_ptr<char[]>> m_pieces;
    char* m_free = nullptr;
    size_t m_left = 0;
};

} // namespace NameOrder
