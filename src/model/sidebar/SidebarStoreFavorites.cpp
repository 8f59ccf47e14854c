#include "model/sidebar/SidebarStore.h"

#include "support/Paths.h"

QStringList SidebarStore::ordered(const QStringList& paths, const QStringList& order)
{
    const QSet<QString> given(paths.cbegin(), paths.cend());
    QStringList result;
    QSet<QString> placed;
    for (const QString& path : order) {
        if (given.contains(path) && !placed.contains(path)) {
            result.append(path);
            placed.insert(path);
        }
    }
    for (const QString& path : paths)
        if (!placed.contains(path))
            result.append(path);
    return result;
}

QList<Place> SidebarStore::naturalFavorites() const
{
    // One place per folder: when two built-in favorites share a folder (an
    // XDG folder that is the home folder), the first stands for both.
    QList<Place> places;
    QSet<QString> seen;
    for (Place& place : Place::favorites()) {
        if (!seen.contains(place.url)) {
            seen.insert(place.url);
            places.append(std::move(place));
        }
    }
    for (const QString& custom : m_customFavorites) {
        Place place(Paths::fileName(standardized(custom)), custom, QStringLiteral("folder"));
        if (!seen.contains(place.url)) {
            seen.insert(place.url);
            places.append(std::move(place));
        }
    }
    return places;
}

QList<Place> SidebarStore::allFavorites() const
{
    const QList<Place> natural = naturalFavorites();
    QHash<QString, Place> byPath;
    QStringList paths;
    for (const Place& place : natural) {
        byPath.insert(place.url, place);
        paths.append(place.url);
    }
    QList<Place> result;
    for (const QString& path : ordered(paths, m_favoriteOrder)) {
        Place place = byPath.value(path);
        if (const auto name = m_favoriteNames.constFind(path); name != m_favoriteNames.cend())
            place.name = *name;
        result.append(std::move(place));
    }
    return result;
}

QList<Place> SidebarStore::favorites() const
{
    QList<Place> shown = allFavorites();
    shown.removeIf([this](const Place& place) { return m_hiddenFavorites.contains(place.url); });
    return shown;
}

bool SidebarStore::isFavorite(const QString& url) const
{
    const QString key = standardized(url);
    if (m_customFavorites.contains(key))
        return true;
    if (m_hiddenFavorites.contains(key))
        return false;
    const QList<Place> builtIn = Place::favorites();
    return std::any_of(builtIn.cbegin(), builtIn.cend(), [&](const Place& place) { return place.url == key; });
}

void SidebarStore::addFavorites(const QList<QString>& urls)
{
    QSet<QString> builtIn;
    for (const Place& place : Place::favorites())
        builtIn.insert(place.url);
    QSet<QString> hidden = m_hiddenFavorites;
    QStringList custom = m_customFavorites;
    for (const QString& url : urls) {
        const QString key = standardized(url);
        if (builtIn.contains(key))
            hidden.remove(key);
        else if (!custom.contains(key))
            custom.append(key);
    }
    setHiddenFavorites(hidden);
    setCustomFavorites(custom);
    QSet<QString> folded = m_collapsed;
    folded.remove(favoritesKey);
    setCollapsed(folded);
    save();
}

void SidebarStore::removeFavorite(const QString& url)
{
    const QString key = standardized(url);
    if (!m_customFavorites.contains(key)) {
        setHidden(true, url);
        return;
    }
    QStringList custom = m_customFavorites;
    custom.removeAll(key);
    setCustomFavorites(custom);
    QHash<QString, QString> names = m_favoriteNames;
    names.remove(key);
    setFavoriteNames(names);
    save();
}

void SidebarStore::setHidden(bool hidden, const QString& url)
{
    QSet<QString> paths = m_hiddenFavorites;
    if (hidden)
        paths.insert(standardized(url));
    else
        paths.remove(standardized(url));
    setHiddenFavorites(paths);
    save();
}

void SidebarStore::renameFavorite(const QString& url, const std::optional<QString>& name)
{
    const QString key = standardized(url);
    const QString trimmed = trimmedName(name.value_or(QString()));
    QString defaultName;
    bool isBuiltIn = false;
    for (const Place& place : Place::favorites()) {
        if (place.url == key) {
            defaultName = place.name;
            isBuiltIn = true;
            break;
        }
    }
    if (!isBuiltIn) {
        // The last component of the location as given (a trailing slash aside).
        QString given = url;
        while (given.size() > 1 && given.endsWith(u'/'))
            given.chop(1);
        defaultName = Paths::fileName(given);
    }
    QHash<QString, QString> names = m_favoriteNames;
    if (trimmed.isEmpty() || trimmed == defaultName)
        names.remove(key);
    else
        names.insert(key, trimmed);
    setFavoriteNames(names);
    save();
}

void SidebarStore::moveFavorite(const QString& dragged, const QString& onto)
{
    QStringList order;
    for (const Place& place : favorites())
        order.append(place.url);
    const qsizetype from = order.indexOf(dragged);
    const qsizetype to = order.indexOf(onto);
    if (dragged != onto && from >= 0 && to >= 0)
        order.move(from, to);
    const QSet<QString> shown(order.cbegin(), order.cend());
    for (const QString& path : m_favoriteOrder)
        if (!shown.contains(path))
            order.append(path);
    setFavoriteOrder(order);
    save();
}
