/*
 * Asks GIO which applications open a file's type, and starts one of them on a list of files. The
 * type comes from Qt's MIME database and the applications from GIO, whose objects describeApp()
 * copies into plain values. The id links the calls: entries without one are left out of the
 * answers, because launch() finds its application by id alone.
 */
#include "platform/DesktopApps.h"

#include "support/Paths.h"

#include <QMimeDatabase>

// GLib names a struct member "signals", which Qt defines as a macro. This file
// is kept out of unity batches, so GLib's macros reach no other file.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace {

// The path's own bytes, percent-encoded, so names that are not UTF-8 arrive intact.
QByteArray fileURI(const QString& path)
{
    return QByteArrayLiteral("file://") + Paths::encoded(path).toPercentEncoding("/");
}

QString contentTypeOf(const QString& path)
{
    static const QMimeDatabase database;
    return database.mimeTypeForFile(path).name();
}

DesktopApp describeApp(GAppInfo* app)
{
    DesktopApp result;
    if (const char* id = g_app_info_get_id(app))
        result.id = QString::fromUtf8(id);
    if (const char* name = g_app_info_get_display_name(app))
        result.name = QString::fromUtf8(name);
    if (GIcon* icon = g_app_info_get_icon(app)) {
        // The icon belongs to the application and is not released, but its text is a new string
        // that must be freed. An icon with no text form leaves iconName empty.
        if (gchar* text = g_icon_to_string(icon)) {
            result.iconName = QString::fromUtf8(text);
            g_free(text);
        }
    }
    return result;
}

} // namespace

QList<DesktopApp> DesktopApps::appsFor(const QString& path)
{
    QList<DesktopApp> result;
    const QByteArray type = contentTypeOf(path).toUtf8();
    GList* apps = g_app_info_get_all_for_type(type.constData());
    for (GList* node = apps; node; node = node->next) {
        DesktopApp app = describeApp(static_cast<GAppInfo*>(node->data));
        if (!app.id.isEmpty() && !result.contains(app))
            result.append(std::move(app));
    }
    // The caller owns both the list and a reference to each application, so both are released.
    g_list_free_full(apps, g_object_unref);
    return result;
}

std::optional<DesktopApp> DesktopApps::defaultFor(const QString& path)
{
    const QByteArray type = contentTypeOf(path).toUtf8();
    GAppInfo* app = g_app_info_get_default_for_type(type.constData(), FALSE);
    if (!app)
        return std::nullopt;
    DesktopApp result = describeApp(app);
    g_object_unref(app);
    if (result.id.isEmpty())
        return std::nullopt;
    return result;
}

bool DesktopApps::launch(const QString& id, const QStringList& paths)
{
    const QByteArray wanted = id.toUtf8();
    GAppInfo* app = nullptr;
    GList* all = g_app_info_get_all();
    for (GList* node = all; node && !app; node = node->next) {
        auto* candidate = static_cast<GAppInfo*>(node->data);
        const char* candidateID = g_app_info_get_id(candidate);
        // Takes a reference of its own, because freeing the list below drops the one the list
        // holds.
        if (candidateID && wanted == candidateID)
            app = G_APP_INFO(g_object_ref(candidate));
    }
    g_list_free_full(all, g_object_unref);
    if (!app)
        return false;
    // GLib needs strings that outlast the loop, so each URI is duplicated before its temporary
    // byte array ends, and freed after the launch.
    GList* uris = nullptr;
    for (const QString& path : paths)
        uris = g_list_append(uris, g_strdup(fileURI(path).constData()));
    const gboolean launched = g_app_info_launch_uris(app, uris, nullptr, nullptr);
    g_list_free_full(uris, g_free);
    g_object_unref(app);
    return launched;
}
