/*
 * Opens the parent folders of the given items in a file manager other than this program. reveal()
 * reduces the items to distinct folders, gets an application from folderViewer() and hands it all
 * the folders as URIs in one launch.
 */
#include "platform/desktop/ShowInFinder.h"

#include "support/Paths.h"

#include <QFileInfo>
#include <QUrl>

// GLib names a struct member "signals", which Qt defines as a macro. This file
// is kept out of unity batches, so GLib's macros reach no other file.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace {

bool isOwnApp(GAppInfo* app)
{
    // The id can be null for an application without a desktop file; such a one counts as another
    // program.
    const char* id = g_app_info_get_id(app);
    return id && qstrcmp(id, ShowInFinder::ownDesktopID) == 0;
}

// The caller owns the reference returned, or gets null when no other application opens folders.
GAppInfo* folderViewer()
{
    const char* type = "inode/directory";
    GAppInfo* chosen = g_app_info_get_default_for_type(type, FALSE);
    if (chosen && !isOwnApp(chosen))
        return chosen;
    if (chosen)
        g_object_unref(chosen);
    chosen = nullptr;
    GList* apps = g_app_info_get_all_for_type(type);
    for (GList* node = apps; node && !chosen; node = node->next) {
        auto* app = static_cast<GAppInfo*>(node->data);
        // Freeing the list drops its references, so the chosen one needs its own.
        if (!isOwnApp(app))
            chosen = G_APP_INFO(g_object_ref(app));
    }
    g_list_free_full(apps, g_object_unref);
    return chosen;
}

} // namespace

void ShowInFinder::reveal(const QList<QString>& urls)
{
    if (urls.isEmpty())
        return;
    QList<QString> folders;
    for (const QString& url : urls) {
        // The parent is taken for folders too: "/a/b.txt" and "/a/c" both give "/a", which is
        // listed once.
        const QString folder = Paths::normalized(QFileInfo(Paths::normalized(url)).path());
        if (!folders.contains(folder))
            folders.append(folder);
    }
    GAppInfo* app = folderViewer();
    if (!app)
        return;
    GList* uris = nullptr;
    // The encoded bytes are a temporary, so the list gets copies, freed after the launch.
    for (const QString& folder : std::as_const(folders))
        uris = g_list_append(uris, g_strdup(QUrl::fromLocalFile(folder).toEncoded().constData()));
    g_app_info_launch_uris(app, uris, nullptr, nullptr);
    g_list_free_full(uris, g_free);
    g_object_unref(app);
}
