#include "model/sidebar/SidebarStore.h"

QStringList SidebarStore::normalized(const QStringList& order, const QStringList& groupKeys)
{
    QStringList known{favoritesKey};
    known += groupKeys;
    known += QStringList{searchesKey, recentKey, cloudKey, locationsKey, tagsKey};
    const QSet<QString> knownSet(known.cbegin(), known.cend());

    QStringList result;
    QSet<QString> held;
    for (const QString& key : order) {
        if (knownSet.contains(key) && !held.contains(key)) {
            result.append(key);
            held.insert(key);
        }
    }
    // Each missing key goes right after its nearest predecessor in the known order.
    for (qsizetype i = 0; i < known.size(); ++i) {
        const QString& key = known[i];
        if (held.contains(key))
            continue;
        qsizetype at = 0;
        for (qsizetype p = i - 1; p >= 0; --p) {
            if (held.contains(known[p])) {
                at = result.indexOf(known[p]) + 1;
                break;
            }
        }
        result.insert(at, key);
        held.insert(key);
    }
    return result;
}

QStringList SidebarStore::sections() const
{
    QStringList groupKeys;
    for (const SidebarGroup& group : m_groups)
        groupKeys.append(group.key());
    return normalized(m_sectionOrder, groupKeys);
}

void SidebarStore::moveSection(const QString& dragged, const QString& onto)
{
    QStringList order = sections();
    const qsizetype from = order.indexOf(dragged);
    const qsizetype to = order.indexOf(onto);
    if (dragged != onto && from >= 0 && to >= 0)
        order.move(from, to);
    setSectionOrder(order);
    save();
}

void SidebarStore::toggleCollapsed(const QString& key)
{
    QSet<QString> folded = m_collapsed;
    if (!folded.remove(key))
        folded.insert(key);
    setCollapsed(folded);
    save();
}
