/*
 * Works out the program's data, config and cache folders from the XDG variables, with fixed
 * folders below the home folder as fallback.
 */
#include "platform/AppPaths.h"

#include "support/Paths.h"

#include <QDir>

namespace AppPaths {

namespace {

// Read at every call: tests point the variables at temporary folders.
QString xdgBase(const char* variable, const char* fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    // A relative value is ignored, as the XDG specification asks: with XDG_DATA_HOME set to
    // "data", the result is still .local/share below home.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return Paths::normalized(value);
    return Paths::appending(home(), QString::fromLatin1(fallbackBelowHome));
}

} // namespace

QString home()
{
    return Paths::normalized(QDir::homePath());
}

// Expands only "~" itself and a leading "~/"; "~bob/x" comes back unchanged, since other users'
// homes are not looked up.
QString expandingTilde(const QString& path)
{
    if (path == QLatin1String("~"))
        return home();
    if (path.startsWith(QLatin1String("~/")))
        return Paths::appending(home(), path.mid(2));
    return path;
}

QString dataDirectory()
{
    return Paths::appending(xdgBase("XDG_DATA_HOME", ".local/share"), QStringLiteral("Tollin"));
}

QString configDirectory()
{
    return Paths::appending(xdgBase("XDG_CONFIG_HOME", ".config"), QStringLiteral("Tollin"));
}

QString cacheDirectory()
{
    return Paths::appending(xdgBase("XDG_CACHE_HOME", ".cache"), QStringLiteral("Tollin"));
}

QString dataFile(const QString& name)
{
    return Paths::appending(dataDirectory(), name);
}

} // namespace AppPaths
