#include "platform/desktop/FileViewer.h"

#include "platform/desktop/ShowInFinder.h"
#include "platform/files/FileSystem.h"
#include "platform/settings/AppPaths.h"
#include "support/Paths.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QThread>

#include <algorithm>

// GLib names a struct member "signals", which Qt defines as a macro. This file
// is kept out of unity batches, so GLib's macros reach no other file.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace {

constexpr const char* folderType = "inode/directory";
// The entry template the build ships (scripts/run fills it in too).
const QString entryTemplate = QStringLiteral(":/desktop/tollin.desktop.in");
const QString programField = QStringLiteral("@TOLLIN_BIN@");
constexpr std::chrono::milliseconds entryNoticePoll{5};

bool desktopKnowsEntry()
{
    GDesktopAppInfo* own = g_desktop_app_info_new(ShowInFinder::ownDesktopID);
    if (!own)
        return false;
    g_object_unref(own);
    return true;
}

// A desktop entry's string value: backslashes, tabs, line feeds and carriage
// returns in their escaped forms.
QString escapedValue(const QString& value)
{
    QString escaped;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\': escaped += QStringLiteral("\\\\"); break;
        case u'\n': escaped += QStringLiteral("\\n"); break;
        case u'\t': escaped += QStringLiteral("\\t"); break;
        case u'\r': escaped += QStringLiteral("\\r"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

// The reasons are shown in a toast: short, the cause first.
Error failure(const QString& message)
{
    return {message, 0};
}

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

QString userEntryPath()
{
    return Paths::appending(AppPaths::applicationsDirectory(), QString::fromLatin1(ShowInFinder::ownDesktopID));
}

QString execArgument(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    static const QString escapedInQuotes = QStringLiteral("\"`$\\");
    const bool quoted = argument.isEmpty()
                     || std::any_of(argument.cbegin(), argument.cend(), [](QChar c) { return reserved.contains(c); });
    QString result;
    for (const QChar c : argument) {
        if (quoted && escapedInQuotes.contains(c))
            result += u'\\';
        result += c;
    }
    if (quoted)
        result = u'"' + result + u'"';
    return result.replace(u'%', QStringLiteral("%%"));
}

QByteArray entryText(const QString& program)
{
    QFile file(entryTemplate);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    return text.replace(programField, escapedValue(execArgument(program))).toUtf8();
}

std::expected<void, Error> installEntry(const QString& program)
{
    if (desktopKnowsEntry())
        return {};
    const QString path = userEntryPath();
    if (!FileSystem::exists(path)) {
        // Names that are not UTF-8 (kept as lone surrogates) cannot stand in
        // an entry, and GIO looks for the program before it reads "%%" as "%".
        if (program.toUtf8() != Paths::encoded(program))
            return std::unexpected(failure(QStringLiteral("Tollin’s path isn’t UTF-8: the desktop can’t start it")));
        if (program.contains(u'%'))
            return std::unexpected(failure(QStringLiteral("Tollin’s path holds “%”: the desktop can’t start it")));
        const QByteArray text = entryText(program);
        if (text.isEmpty())
            return std::unexpected(failure(QStringLiteral("Couldn’t read Tollin’s app entry template")));
        if (!QDir().mkpath(AppPaths::applicationsDirectory()))
            return std::unexpected(failure(QStringLiteral("Couldn’t make the folder for Tollin’s app entry")));
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
            return std::unexpected(failure(QStringLiteral("Couldn’t write Tollin’s app entry (") + file.errorString() + u')'));
    }
    // The desktop reads new entries through its folder monitors, on a thread of its own.
    QDeadlineTimer deadline(entryNoticeTimeout);
    while (!desktopKnowsEntry()) {
        if (deadline.hasExpired())
            return std::unexpected(failure(QStringLiteral("The desktop didn’t take Tollin’s app entry")));
        QThread::msleep(entryNoticePoll.count());
    }
    return {};
}

std::expected<void, Error> setTollin(bool tollin)
{
    if (!tollin) {
        // Another program's default is the user's own choice: left alone.
        if (isTollin())
            g_app_info_reset_type_associations(folderType);
        return {};
    }
    if (const std::expected<void, Error> installed = installEntry(QCoreApplication::applicationFilePath()); !installed)
        return installed;
    GDesktopAppInfo* own = g_desktop_app_info_new(ShowInFinder::ownDesktopID);
    if (!own)
        return std::unexpected(failure(QStringLiteral("The desktop didn’t take Tollin’s app entry")));
    GError* error = nullptr;
    const bool set = g_app_info_set_as_default_for_type(G_APP_INFO(own), folderType, &error);
    g_object_unref(own);
    if (!set) {
        const QString reason = error ? QString::fromUtf8(error->message) : QString();
        g_clear_error(&error);
        return std::unexpected(failure(QStringLiteral("Couldn’t make Tollin the default for folders (") + reason + u')'));
    }
    if (!isTollin())
        return std::unexpected(failure(QStringLiteral("The desktop kept another app for folders")));
    return {};
}

} // namespace FileViewer
