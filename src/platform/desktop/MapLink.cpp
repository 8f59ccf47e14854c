#include "platform/desktop/MapLink.h"

#include <QLocale>
#include <cmath>

#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace MapLink {

namespace {

bool valid(double latitude, double longitude)
{
    return std::isfinite(latitude) && std::isfinite(longitude) && std::abs(latitude) <= 90
           && std::abs(longitude) <= 180;
}

QString coordinate(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

bool launch(const QUrl& url)
{
    if (!url.isValid())
        return false;
    GError* error = nullptr;
    const QByteArray text = url.toEncoded();
    const bool launched = g_app_info_launch_default_for_uri(text.constData(), nullptr, &error);
    if (error)
        g_error_free(error);
    return launched;
}

} // namespace

QUrl geoURI(double latitude, double longitude)
{
    if (!valid(latitude, longitude))
        return {};
    return QUrl(QStringLiteral("geo:") + coordinate(latitude) + u',' + coordinate(longitude));
}

QUrl webMap(double latitude, double longitude)
{
    if (!valid(latitude, longitude))
        return {};
    const QString lat = coordinate(latitude);
    const QString lon = coordinate(longitude);
    return QUrl(QStringLiteral("https://www.openstreetmap.org/?mlat=%1&mlon=%2#map=16/%1/%2").arg(lat, lon));
}

bool hasGeoHandler()
{
    GAppInfo* app = g_app_info_get_default_for_uri_scheme("geo");
    if (!app)
        return false;
    g_object_unref(app);
    return true;
}

bool open(double latitude, double longitude)
{
    if (!valid(latitude, longitude))
        return false;
    if (hasGeoHandler() && launch(geoURI(latitude, longitude)))
        return true;
    return launch(webMap(latitude, longitude));
}

} // namespace MapLink
