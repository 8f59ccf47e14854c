/*
 * Asks GIO which applications exist and starts them, turning each GIO record into a plain
 * `DesktopApp` so that callers never hold a GIO reference. Questions about a file go first through
 * Qt's MIME database, whose type name is the key for the GIO query. Applications start in two
 * ways: `launch` hands file URIs to GIO, which expands the Exec line, while `launchWith` expands
 * it here through `commandLine` and runs the outcome through `startDetached`. Strings are copied
 * out of a GIO object before it is released.
 */
#include "platform/desktop/DesktopApps.h"

#include "support/Paths.h"

#include <QMimeDatabase>
#include <QProcess>

// GLib names a struct member "signals", which Qt defines as a macro. This file
// is kept out of unity batches, so GLib's macros reach no other file.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#include <gio/gdesktopappinfo.h>
#pragma pop_macro("signals")

namespace {

// The path's own bytes, percent-encoded, so names that are not UTF-8 arrive intact.
QByteArray fileURI(const QString& path)
{
    return QByteArrayLiteral("file://") + Paths::encoded(path).toPercentEncoding("/");
}

QString contentTypeOf(const QString& path)
{
    // One instance serves every calling thread; QMimeDatabase is thread-safe.
    static const QMimeDatabase database;
    return database.mimeTypeForFile(path).name();
}

DesktopApp describeApp(GAppInfo* app)
{
    DesktopApp result;
    // GIO may return null for an id or an icon, so a missing value leaves its field empty.
    if (const char* id = g_app_info_get_id(app))
        result.id = QString::fromUtf8(id);
    if (const char* name = g_app_info_get_display_name(app))
        result.name = QString::fromUtf8(name);
    // The icon belongs to `app` and is not unreffed here; the text made from it is a new
    // allocation and must be freed.
    if (GIcon* icon = g_app_info_get_icon(app)) {
        if (gchar* text = g_icon_to_string(icon)) {
            result.iconName = QString::fromUtf8(text);
            g_free(text);
        }
    }
    return result;
}

// The desktop entry with this id, or null; the caller unrefs it.
GDesktopAppInfo* desktopEntry(const QString& id)
{
    if (id.isEmpty())
        return nullptr;
    return g_desktop_app_info_new(id.toUtf8().constData());
}

} // namespace

QList<DesktopApp> DesktopApps::appsFor(const QString& path)
{
    QList<DesktopApp> result;
    const QByteArray type = contentTypeOf(path).toUtf8();
    GList* apps = g_app_info_get_all_for_type(type.constData());
    for (GList* node = apps; node; node = node->next) {
        DesktopApp app = describeApp(static_cast<GAppInfo*>(node->data));
        // `launch` finds applications by id, so one without an id is left out. The duplicate test
        // compares id, name and icon together.
        if (!app.id.isEmpty() && !result.contains(app))
            result.append(std::move(app));
    }
    g_list_free_full(apps, g_object_unref);
    return result;
}

std::optional<DesktopApp> DesktopApps::defaultFor(const QString& path)
{
    const QByteArray type = contentTypeOf(path).toUtf8();
    // FALSE means that the default need not support URIs, so an application that takes only local
    // paths counts too.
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
        // The extra reference keeps the match alive when the whole list is released below.
        if (candidateID && wanted == candidateID)
            app = G_APP_INFO(g_object_ref(candidate));
    }
    g_list_free_full(all, g_object_unref);
    if (!app)
        return false;
    GList* uris = nullptr;
    // Each URI is duplicated because the list frees its elements with `g_free`, while the
    // QByteArray dies at the end of the statement.
    for (const QString& path : paths)
        uris = g_list_append(uris, g_strdup(fileURI(path).constData()));
    const gboolean launched = g_app_info_launch_uris(app, uris, nullptr, nullptr);
    g_list_free_full(uris, g_free);
    g_object_unref(app);
    return launched;
}

std::optional<DesktopApp> DesktopApps::app(const QString& id)
{
    GDesktopAppInfo* entry = desktopEntry(id);
    if (!entry)
        return std::nullopt;
    DesktopApp result = describeApp(G_APP_INFO(entry));
    g_object_unref(entry);
    // An entry that reports no id keeps the one it was asked for by, so the returned id is never
    // empty.
    if (result.id.isEmpty())
        result.id = id;
    return result;
}

QString DesktopApps::entryFile(const QString& id)
{
    GDesktopAppInfo* entry = desktopEntry(id);
    if (!entry)
        return {};
    QString file;
    if (const char* name = g_desktop_app_info_get_filename(entry))
        file = QString::fromUtf8(name);
    g_object_unref(entry);
    return file;
}

QStringList DesktopApps::commandLine(const QString& exec, const QStringList& arguments, const QString& name,
                                     const QString& icon, const QString& file)
{
    gint count = 0;
    gchar** parsed = nullptr;
    // Splits by shell quoting rules without running a shell or expanding variables. An empty
    // `exec` fails here too, and on failure there is no vector to free.
    if (!g_shell_parse_argv(exec.toUtf8().constData(), &count, &parsed, nullptr))
        return {};
    QStringList tokens;
    for (gint i = 0; i < count; ++i)
        tokens.append(QString::fromUtf8(parsed[i]));
    g_strfreev(parsed);

    static const QStringList fileCodes = {QStringLiteral("%f"), QStringLiteral("%F"), QStringLiteral("%u"), QStringLiteral("%U")};
    QStringList result;
    bool placed = false;
    for (const QString& token : std::as_const(tokens)) {
        // Only a token that is exactly a file code takes the arguments, each as its own token:
        // "edit %F --wait" with a and b gives edit, a, b, --wait. A later file code adds nothing.
        if (fileCodes.contains(token)) {
            if (!placed)
                result.append(arguments);
            placed = true;
            continue;
        }
        if (token == QStringLiteral("%i")) {
            if (!icon.isEmpty())
                result << QStringLiteral("--icon") << icon;
            continue;
        }
        // Expand the codes inside the token; an unknown code and a file code
        // inside a longer token expand to nothing.
        QString expanded;
        bool dropped = false;
        for (qsizetype i = 0; i < token.size(); ++i) {
            // A percent sign at the very end has no code after it and is kept as text.
            if (token[i] != u'%' || i + 1 == token.size()) {
                expanded.append(token[i]);
                continue;
            }
            // Stepping past the code means it is not read twice: "%%c" gives "%c", not the name.
            const QChar code = token[++i];
            if (code == u'%')
                expanded.append(u'%');
            else if (code == u'c')
                expanded.append(name);
            else if (code == u'k')
                expanded.append(file);
            else
                dropped = true;
        }
        // A token that was nothing but dropped codes, such as "%d", disappears, while "--x=%d"
        // stays as "--x=". A quoted empty argument in `exec` is kept, since nothing was dropped
        // from it.
        if (dropped && expanded.isEmpty())
            continue;
        result.append(expanded);
    }
    // Tested before the arguments are appended: with an Exec of only "%d", appending first would
    // make the first argument the program.
    if (result.isEmpty())
        return {};
    if (!placed)
        result.append(arguments);
    return result;
}

bool DesktopApps::launchWith(const QString& id, const QStringList& arguments, const QString& workingDirectory)
{
    GDesktopAppInfo* entry = desktopEntry(id);
    if (!entry)
        return false;
    // Stays empty when the entry has no command line; `commandLine` then returns an empty list and
    // the launch reports false.
    QString exec;
    if (const char* line = g_app_info_get_commandline(G_APP_INFO(entry)))
        exec = QString::fromUtf8(line);
    const DesktopApp described = describeApp(G_APP_INFO(entry));
    QString file;
    if (const char* name = g_desktop_app_info_get_filename(entry))
        file = QString::fromUtf8(name);
    g_object_unref(entry);
    const QStringList command = commandLine(exec, arguments, described.name, described.iconName, file);
    if (command.isEmpty())
        return false;
    return startDetached(command.first(), command.mid(1), workingDirectory);
}

bool DesktopApps::startDetached(const QString& program, const QStringList& arguments, const QString& workingDirectory)
{
    return QProcess::startDetached(program, arguments, workingDirectory);
}
