#include "model/pane/PositionTable.h"

#include <QRandomGenerator>

#include <algorithm>
#include <bit>
#include <cstring>

PositionTable::PositionTable(const QList<FileItem>& items, const std::vector<size_t>& hashes)
    : m_items(items)
{
    if (items.isEmpty())
        return;
    m_slots.resize(std::bit_ceil(size_t(items.size()) * 2));
    if (fill(hashes))
        return;
    m_keyed = true;
    std::vector<size_t> keyed(size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        keyed[size_t(i)] = hashOf(items.at(i).url);
    std::fill(m_slots.begin(), m_slots.end(), Slot());
    m_count = 0;
    fill(keyed);
}

bool PositionTable::fill(const std::vector<size_t>& hashes)
{
    const size_t mask = m_slots.size() - 1;
    // The slots are met at random: each is fetched a few rows ahead.
    constexpr size_t slotAhead = 16;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (size_t(i) + slotAhead < hashes.size())
            __builtin_prefetch(&m_slots[hashes[size_t(i) + slotAhead] & mask], 1);
        const size_t hash = hashes[size_t(i)];
        const auto tag = quint32(quint64(hash) >> 32);
        size_t at = hash & mask;
        bool listed = false;
        for (size_t probes = 0; m_slots[at].row >= 0; ++probes) {
            // Keyed, the table never gives up: hostile names cannot be made for a key they don't know.
            if (probes > probeLimit && !m_keyed)
                return false;
            const Slot& slot = m_slots[at];
            if (slot.tag == tag && m_items.at(slot.row).url == m_items.at(i).url) {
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
    return true;
}

size_t PositionTable::hashOf(const QString& url) const
{
    return m_keyed ? qHash(url, QHashSeed::globalSeed()) : hash(url);
}

std::optional<int> PositionTable::row(const QString& url) const
{
    if (m_slots.empty())
        return std::nullopt;
    const size_t hash = hashOf(url);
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
    // Drawn once per run, so that which urls share a slot differs from run to run.
    static const quint64 start = QRandomGenerator::system()->generate64() | 1;
    quint64 hash = start ^ left;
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
