#include "model/sidebar/SidebarStore.h"

namespace {

qsizetype indexOfSidebarItem(const QList<SidebarItem>& items, const QUuid& id)
{
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].id == id)
            return i;
    return -1;
}

} // namespace

QUuid SidebarStore::newGroup(const QString& name, const QList<QString>& urls, bool rename)
{
    SidebarGroup created{QUuid::createUuid(), name, {}};
    for (const QString& url : urls)
        created.items.append(SidebarItem{QUuid::createUuid(), standardized(url), std::nullopt});
    QList<SidebarGroup> list = m_groups;
    list.append(created);
    setGroups(list);
    if (rename)
        setRenamingGroup(created.id);
    save();
    return created.id;
}

void SidebarStore::add(const QList<QString>& urls, const std::optional<QUuid>& target)
{
    QUuid id;
    if (target)
        id = *target;
    else if (!m_groups.isEmpty())
        id = m_groups.first().id;
    else
        id = newGroup(QStringLiteral("Pinned"), {}, false);

    QList<SidebarGroup> list = m_groups;
    const auto found = std::find_if(list.begin(), list.end(), [&](const SidebarGroup& g) { return g.id == id; });
    if (found == list.end())
        return;
    for (const QString& url : urls) {
        const QString path = standardized(url);
        const bool held = std::any_of(found->items.cbegin(), found->items.cend(),
                                      [&](const SidebarItem& item) { return item.path == path; });
        if (!held)
            found->items.append(SidebarItem{QUuid::createUuid(), path, std::nullopt});
    }
    setGroups(list);
    save();
}

void SidebarStore::remove(const QUuid& item, const QUuid& groupID)
{
    QList<SidebarGroup> list = m_groups;
    const auto found = std::find_if(list.begin(), list.end(), [&](const SidebarGroup& g) { return g.id == groupID; });
    if (found == list.end())
        return;
    found->items.removeIf([&](const SidebarItem& candidate) { return candidate.id == item; });
    setGroups(list);
    save();
}

void SidebarStore::rename(const QUuid& item, const QUuid& groupID, const std::optional<QString>& name)
{
    QList<SidebarGroup> list = m_groups;
    const auto found = std::find_if(list.begin(), list.end(), [&](const SidebarGroup& g) { return g.id == groupID; });
    if (found == list.end())
        return;
    if (const qsizetype index = indexOfSidebarItem(found->items, item); index >= 0) {
        const QString trimmed = trimmedName(name.value_or(QString()));
        found->items[index].name = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    }
    setGroups(list);
    save();
}

void SidebarStore::move(const QUuid& item, const QUuid& groupID, int offset)
{
    QList<SidebarGroup> list = m_groups;
    const auto found = std::find_if(list.begin(), list.end(), [&](const SidebarGroup& g) { return g.id == groupID; });
    if (found == list.end())
        return;
    const qsizetype from = indexOfSidebarItem(found->items, item);
    const qsizetype to = from + offset;
    if (from >= 0 && to >= 0 && to < found->items.size())
        found->items.swapItemsAt(from, to);
    setGroups(list);
    save();
}

void SidebarStore::moveItem(const QUuid& dragged, const QUuid& onto, const QUuid& groupID)
{
    QList<SidebarGroup> list = m_groups;
    const auto found = std::find_if(list.begin(), list.end(), [&](const SidebarGroup& g) { return g.id == groupID; });
    if (found == list.end())
        return;
    const qsizetype from = indexOfSidebarItem(found->items, dragged);
    const qsizetype to = indexOfSidebarItem(found->items, onto);
    if (dragged != onto && from >= 0 && to >= 0)
        found->items.move(from, to);
    setGroups(list);
    save();
}

void SidebarStore::move(const QUuid& item, const QUuid& from, const QUuid& to)
{
    if (from == to || !group(to))
        return; // an unknown destination would drop the folder from the sidebar
    QList<SidebarGroup> list = m_groups;
    const auto source = std::find_if(list.begin(), list.end(), [&](const SidebarGroup& g) { return g.id == from; });
    if (source == list.end())
        return;
    const qsizetype index = indexOfSidebarItem(source->items, item);
    if (index < 0)
        return;
    const SidebarItem moved = source->items[index];
    source->items.removeIf([&](const SidebarItem& candidate) { return candidate.id == item; });
    setGroups(list);
    save();

    list = m_groups;
    const auto destination = std::find_if(list.begin(), list.end(), [&](const SidebarGroup& g) { return g.id == to; });
    const bool held = std::any_of(destination->items.cbegin(), destination->items.cend(),
                                  [&](const SidebarItem& candidate) { return candidate.path == moved.path; });
    if (!held)
        destination->items.append(moved);
    setGroups(list);
    save();
}

void SidebarStore::renameGroup(const QUuid& groupID, const QString& name)
{
    setRenamingGroup(std::nullopt);
    const QString trimmed = trimmedName(name);
    if (trimmed.isEmpty())
        return;
    QList<SidebarGroup> list = m_groups;
    const auto found = std::find_if(list.begin(), list.end(), [&](const SidebarGroup& g) { return g.id == groupID; });
    if (found == list.end())
        return;
    found->name = trimmed;
    setGroups(list);
    save();
}

void SidebarStore::moveGroup(const QUuid& groupID, int offset)
{
    const QStringList order = sections();
    const QString key = SidebarGroup::keyOf(groupID);
    const qsizetype from = order.indexOf(key);
    if (from < 0)
        return;
    const qsizetype to = from + offset;
    if (to < 0 || to >= order.size())
        return;
    moveSection(key, order[to]);
}

void SidebarStore::deleteGroup(const QUuid& groupID)
{
    QList<SidebarGroup> list = m_groups;
    list.removeIf([&](const SidebarGroup& g) { return g.id == groupID; });
    setGroups(list);
    QSet<QString> folded = m_collapsed;
    folded.remove(SidebarGroup::keyOf(groupID));
    setCollapsed(folded);
    save();
}

void SidebarStore::toggle(const QString& url)
{
    if (!contains(url)) {
        add({url});
        return;
    }
    const QString path = standardized(url);
    QList<SidebarGroup> list = m_groups;
    for (SidebarGroup& g : list)
        g.items.removeIf([&](const SidebarItem& item) { return item.path == path; });
    setGroups(list);
    save();
}

bool SidebarStore::contains(const QString& url) const
{
    const QString path = standardized(url);
    return std::any_of(m_groups.cbegin(), m_groups.cend(), [&](const SidebarGroup& g) {
        return std::any_of(g.items.cbegin(), g.items.cend(), [&](const SidebarItem& item) { return item.path == path; });
    });
}

QList<QString> SidebarStore::urls() const
{
    QList<QString> result;
    QSet<QString> seen;
    for (const SidebarGroup& g : m_groups) {
        for (const SidebarItem& item : g.items) {
            const QString path = standardized(item.path);
            if (seen.contains(path))
                continue;
            seen.insert(path);
            result.append(path);
        }
    }
    return result;
}
