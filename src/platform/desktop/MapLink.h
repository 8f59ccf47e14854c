#pragma once

#include <QString>
#include <QUrl>

// Opening a place on a map. The desktop has no one map application: a
// "geo:" URI goes to the application registered for that scheme, and
// without one, the place opens on the OpenStreetMap web site in the browser.
namespace MapLink {

// "geo:48.8584,2.2945": each coordinate in the shortest form that reads back
// as the same double; none for coordinates that are not finite or out of range.
QUrl geoURI(double latitude, double longitude);

// The place on openstreetmap.org, marked; none as above.
QUrl webMap(double latitude, double longitude);

// Whether the desktop has an application for "geo:" URIs.
bool hasGeoHandler();

// Opens the place (geo: when handled, else the web map); false when nothing
// could be asked to open it.
bool open(double latitude, double longitude);

} // namespace MapLink
