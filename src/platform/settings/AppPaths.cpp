#include "platform/settings/AppPaths.h"

#include "support/Paths.h"

#include <QDir>
#include <QFile>

#include <pwd.h>
#include <vector>

namespace AppPaths {

namespace {

// Read at every call: tests point the variables at temporary folders.
QString xdgBase(const char* variable, const char* fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return Paths::normalized(value);
    return Paths::appending(home(), QString::fromLatin1(fallbackBelowHome));
}

} // namespace

QString home()
{
    return Paths::normalized(QDir::homePath());
}

QString expandingTilde(const QString& path, const QString& home)
{
    if (!path.startsWith(u'~'))
        return path;
    const qsizetype slash = path.indexOf(u'/');
    const QString user = path.mid(1, slash < 0 ? -1 : slash - 1);
    const QString rest = slash < 0 ? QString() : path.mid(slash);
    QString folder;
    if (user.isEmpty()) {
        folder = Paths::normalized(home);
    } else {
        passwd entry{};
        passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (::getpwnam_r(QFile::encodeName(user).constData(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
            return path;
        folder = Paths::normalized(Paths::decoded(found->pw_dir));
    }
    return folder == QLatin1String("/") && !rest.isEmpty() ? rest : folder + rest;
}

QString dataDirectory()
{
    return Paths::appending(xdgBase("XDG_DATA_HOME", ".local/share"), QStringLiteral("Tollin"));
}

QString applicationsDirectory()
{
    return Paths::appending(xdgBase("XDG_DATA_HOME", ".local/share"), QStringLiteral("applications"));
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
