#include "model/pane/PositionTable.h"

#include <bit>
#include <cstring>

PositionTable::PositionTable(const QList<FileItem>& items, const std::vector<size_t>& hashes)
    : m_items(items)
{
    if (items.isEmpty())
        return;
    m_slots.resize(std::bit_ceil(size_t(items.size()) * 2));
    const size_t mask = m_slots.size() - 1;
    // The slots are met at random: each is fetched a few rows ahead.
    constexpr size_t slotAhead = 16;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (size_t(i) + slotAhead < hashes.size())
            __builtin_prefetch(&m_slots[hashes[size_t(i) + slotAhead] & mask], 1);
        const size_t hash = hashes[size_t(i)];
        const auto tag = quint32(quint64(hash) >> 32);
        size_t at = hash & mask;
        bool listed = false;
        while (m_slots[at].row >= 0) {
            const Slot& slot = m_slots[at];
            if (slot.tag == tag && items.at(slot.row).url == items.at(i).url) {
                listed = true;
                break;
            }
            at = (at + 1) & mask;
        }
        if (!listed) {
            m_slots[at] = Slot{tag, qint32(i)};
            ++m_count;
        }
    }
}

std::optional<int> PositionTable::row(const QString& url) const
{
    if (m_slots.empty())
        return std::nullopt;
    const size_t hash = PositionTable::hash(url);
    const auto tag = quint32(quint64(hash) >> 32);
    const size_t mask = m_slots.size() - 1;
    for (size_t at = hash & mask; m_slots[at].row >= 0; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (slot.tag == tag && m_items.at(slot.row).url == url)
            return slot.row;
    }
    return std::nullopt;
}

size_t PositionTable::hash(QStringView url)
{
    constexpr quint64 multiplier = 0xbf58476d1ce4e5b9ULL;
    const auto* bytes = reinterpret_cast<const char*>(url.utf16());
    size_t left = size_t(url.size()) * sizeof(char16_t);
    quint64 hash = 0x9e3779b97f4a7c15ULL ^ left;
    quint64 word = 0;
    for (; left >= sizeof(word); left -= sizeof(word), bytes += sizeof(word)) {
        std::memcpy(&word, bytes, sizeof(word));
        hash = (hash ^ word) * multiplier;
        hash ^= hash >> 29;
    }
    word = 0;
    if (left > 0)
        std::memcpy(&word, bytes, left);
    hash = (hash ^ word) * multiplier;
    // The last mix spreads every bit over the slot (low bits) and the tag (high bits).
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdULL;
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53ULL;
    hash ^= hash >> 33;
    return size_t(hash);
}
