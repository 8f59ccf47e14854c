#include "platform/FileViewer.h"

#include "platform/ShowInFinder.h"

#include <QByteArray>

// GLib names a struct member "signals", which Qt defines as a macro. This file
// is kept out of unity batches, so GLib's macros reach no other file.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace {

constexpr const char* folderType = "inode/directory";

} // namespace

namespace FileViewer {

bool isTollin()
{
    GAppInfo* app = g_app_info_get_default_for_type(folderType, FALSE);
    if (!app)
        return false;
    const char* id = g_app_info_get_id(app);
    const bool ours = id && QByteArray(id) == ShowInFinder::ownDesktopID;
    g_object_unref(app);
    return ours;
}

void setTollin(bool tollin)
{
    if (!tollin) {
        // Another program's default is the user's own choice: left alone.
        if (isTollin())
            g_app_info_reset_type_associations(folderType);
        return;
    }
    GDesktopAppInfo* own = g_desktop_app_info_new(ShowInFinder::ownDesktopID);
    if (!own)
        return;
    g_app_info_set_as_default_for_type(G_APP_INFO(own), folderType, nullptr);
    g_object_unref(own);
}

} // namespace FileViewer
