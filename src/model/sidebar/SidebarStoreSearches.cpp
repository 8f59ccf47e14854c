#include "model/sidebar/SidebarStore.h"

namespace {

qsizetype indexOfSavedSearch(const QList<SavedSearch>& searches, const QUuid& id)
{
    for (qsizetype i = 0; i < searches.size(); ++i)
        if (searches[i].id == id)
            return i;
    return -1;
}

} // namespace

std::optional<SavedSearch> SidebarStore::savedSearch(const SearchQuery& matching) const
{
    for (const SavedSearch& search : m_searches)
        if (search.query().matches(matching))
            return search;
    return std::nullopt;
}

SavedSearch SidebarStore::save(const SearchQuery& query)
{
    if (auto existing = savedSearch(query))
        return *existing;
    const SavedSearch created(query);
    QList<SavedSearch> list = m_searches;
    list.append(created);
    setSearches(list);
    QSet<QString> folded = m_collapsed;
    folded.remove(searchesKey);
    setCollapsed(folded);
    save();
    return created;
}

void SidebarStore::renameSearch(const QUuid& id, const QString& name)
{
    setRenamingSearch(std::nullopt);
    const QString trimmed = trimmedName(name);
    if (trimmed.isEmpty())
        return;
    QList<SavedSearch> list = m_searches;
    const qsizetype index = indexOfSavedSearch(list, id);
    if (index < 0)
        return;
    list[index].name = trimmed;
    setSearches(list);
    save();
}

void SidebarStore::removeSearch(const QUuid& id)
{
    QList<SavedSearch> list = m_searches;
    list.removeIf([&](const SavedSearch& search) { return search.id == id; });
    setSearches(list);
    save();
}

void SidebarStore::moveSearch(const QUuid& id, int offset)
{
    const qsizetype from = indexOfSavedSearch(m_searches, id);
    const qsizetype to = from + offset;
    if (from < 0 || to < 0 || to >= m_searches.size())
        return;
    QList<SavedSearch> list = m_searches;
    list.swapItemsAt(from, to);
    setSearches(list);
    save();
}

void SidebarStore::moveSearch(const QUuid& dragged, const QUuid& onto)
{
    QList<SavedSearch> list = m_searches;
    const qsizetype from = indexOfSavedSearch(list, dragged);
    const qsizetype to = indexOfSavedSearch(list, onto);
    if (dragged != onto && from >= 0 && to >= 0)
        list.move(from, to);
    setSearches(list);
    save();
}
