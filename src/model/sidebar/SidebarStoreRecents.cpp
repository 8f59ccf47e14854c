#include "model/sidebar/SidebarStore.h"

#include "support/Paths.h"

QList<Place> SidebarStore::recentPlaces(const QList<Frecency::Ranked>& ranked) const
{
    QSet<QString> shown;
    for (const Place& place : favorites())
        shown.insert(place.url);
    for (const QString& url : urls())
        shown.insert(url);
    QList<Place> places;
    for (const Frecency::Ranked& entry : ranked) {
        const QString path = standardized(entry.url);
        if (path.isEmpty() || path == QLatin1String("/") || shown.contains(path))
            continue;
        places.append(Place(Paths::fileName(path), path, QStringLiteral("clock")));
        if (places.size() == recentLimit)
            break;
    }
    return places;
}
