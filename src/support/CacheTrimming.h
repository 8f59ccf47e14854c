#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <algorithm>
#include <utility>

// Holds a cache keyed by file path to `limit` entries: once it holds more,
// the entries stored longest ago leave both tables until three quarters of
// the limit remain (a negative limit counts as 0). `stored` records when each entry of `cache` was stored.
// Not thread-safe: call it on the thread that owns both tables.
template <typename Value>
void trimOldest(QHash<QString, Value>& cache, QHash<QString, QDateTime>& stored, qsizetype limit)
{
    if (cache.size() <= limit)
        return;
    const qsizetype keep = std::max<qsizetype>(limit, 0) * 3 / 4;
    const qsizetype removeCount = std::clamp<qsizetype>(stored.size() - keep, 0, stored.size());
    if (removeCount == 0)
        return;
    QList<std::pair<QString, QDateTime>> byDate;
    byDate.reserve(stored.size());
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        byDate.append({it.key(), it.value()});
    std::stable_sort(byDate.begin(), byDate.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    for (qsizetype i = 0; i < removeCount; ++i) {
        cache.remove(byDate[i].first);
        stored.remove(byDate[i].first);
    }
}
