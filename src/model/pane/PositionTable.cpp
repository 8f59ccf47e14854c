#include "model/pane/PositionTable.h"

#include <QHash>

#include <bit>

PositionTable::PositionTable(const QList<FileItem>& items, const std::vector<size_t>& hashes)
    : m_items(items)
{
    if (items.isEmpty())
        return;
    m_slots.resize(std::bit_ceil(size_t(items.size()) * 2));
    const size_t mask = m_slots.size() - 1;
    for (qsizetype i = 0; i < items.size(); ++i) {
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
    const size_t hash = qHash(url);
    const auto tag = quint32(quint64(hash) >> 32);
    const size_t mask = m_slots.size() - 1;
    for (size_t at = hash & mask; m_slots[at].row >= 0; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (slot.tag == tag && m_items.at(slot.row).url == url)
            return slot.row;
    }
    return std::nullopt;
}
