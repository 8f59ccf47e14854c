#include "TestEnvironment.h"

#include "services/apps/ExternalApps.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace TestEnvironment {

namespace {
std::unique_ptr<QTemporaryDir>& directory()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

QStringList searchList(const char* variable, const char* fallback)
{
    QString value = qEnvironmentVariable(variable);
    if (value.isEmpty())
        value = QString::fromLatin1(fallback);
    return value.split(u':', Qt::SkipEmptyParts);
}

// Each of `folders` as a folder under `root` that links each of its entries
// but those `hidden` names; the new list, in the same order, joined for an
// environment variable.
QByteArray linkedFolders(const QString& root, const QStringList& folders, const std::function<bool(const QString&)>& hidden)
{
    QStringList linked;
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const QString copy = root + u'/' + QString::number(i);
        QDir().mkpath(copy);
        const QDir folder(folders.at(i));
        for (const QString& name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (!hidden(name))
                QFile::link(folder.filePath(name), copy + u'/' + name);
        }
        linked.append(copy);
    }
    return QFile::encodeName(linked.join(u':'));
}

// The machine's applications out of sight; see the header.
void hideApplications(const QString& root)
{
    qputenv("XDG_DATA_DIRS", linkedFolders(root + QStringLiteral("/system-data"),
                                           searchList("XDG_DATA_DIRS", "/usr/local/share:/usr/share"),
                                           [](const QString& name) { return name == QLatin1String("applications"); }));
    qputenv("XDG_CONFIG_DIRS", linkedFolders(root + QStringLiteral("/system-config"), searchList("XDG_CONFIG_DIRS", "/etc/xdg"),
                                             [](const QString& name) { return name.endsWith(QLatin1String("mimeapps.list")); }));

    // One folder for the whole PATH, the first of each name winning as it
    // would on the machine's PATH.
    const QString programs = root + QStringLiteral("/programs");
    QDir().mkpath(programs);
    QSet<QString> taken(hiddenPrograms().cbegin(), hiddenPrograms().cend());
    for (const QString& path : searchList("PATH", "/usr/local/bin:/usr/bin:/bin")) {
        const QDir folder(path);
        if (folder.isRelative())
            continue;
        for (const QString& name : folder.entryList(QDir::Files | QDir::Executable | QDir::NoDotAndDotDot)) {
            if (!taken.contains(name)) {
                taken.insert(name);
                QFile::link(folder.filePath(name), programs + u'/' + name);
            }
        }
    }
    qputenv("PATH", QFile::encodeName(programs));

    // The desktop's and the user's own choices of browser, and the desktop
    // whose default lists would apply.
    for (const char* variable : {"BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"})
        qunsetenv(variable);
}

} // namespace

const QStringList& hiddenPrograms()
{
    static const QStringList names = [] {
        QStringList list;
        // Our terminals of last resort.
        for (const ExternalApps::Known& app : ExternalApps::known(ExternalApps::Role::terminal)) {
            if (!app.program.isEmpty())
                list.append(app.program);
        }
        // The desktop's openers (what opens files, folders, links and mail),
        // the toolkit's fallbacks when they are missing, and the terminals
        // GIO runs an entry that asks for a terminal in.
        list += {QStringLiteral("xdg-open"),     QStringLiteral("xdg-email"),      QStringLiteral("kfmclient"),
                 QStringLiteral("gnome-open"),   QStringLiteral("google-chrome"),  QStringLiteral("firefox"),
                 QStringLiteral("mozilla"),      QStringLiteral("opera"),          QStringLiteral("xdg-terminal-exec"),
                 QStringLiteral("kgx"),          QStringLiteral("gnome-terminal"), QStringLiteral("mate-terminal"),
                 QStringLiteral("xfce4-terminal"), QStringLiteral("tilix"),        QStringLiteral("konsole"),
                 QStringLiteral("nxterm"),       QStringLiteral("color-xterm"),    QStringLiteral("rxvt"),
                 QStringLiteral("dtterm")};
        list.removeDuplicates();
        return list;
    }();
    return names;
}

void setUp()
{
    directory() = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tollin-test-XXXXXX"));
    const QString root = directory()->path();
    const auto make = [&](const char* variable, const QString& sub) {
        const QString path = root + u'/' + sub;
        QDir().mkpath(path);
        qputenv(variable, QFile::encodeName(path));
    };
    make("HOME", QStringLiteral("home"));
    make("XDG_CONFIG_HOME", QStringLiteral("home/.config"));
    make("XDG_DATA_HOME", QStringLiteral("home/.local/share"));
    make("XDG_CACHE_HOME", QStringLiteral("home/.cache"));
    make("XDG_RUNTIME_DIR", QStringLiteral("runtime"));
    QFile::setPermissions(root + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    hideApplications(root);
}

QString home()
{
    return directory()->path() + QStringLiteral("/home");
}

const QStringList& UserFolders::names()
{
    static const QStringList folders{QStringLiteral("Desktop"), QStringLiteral("Documents"), QStringLiteral("Downloads"),
                                     QStringLiteral("Pictures"), QStringLiteral("Music"), QStringLiteral("Videos")};
    return folders;
}

UserFolders::UserFolders()
{
    for (const QString& name : names())
        QDir(home()).mkpath(name);
}

UserFolders::~UserFolders()
{
    for (const QString& name : names())
        QDir(home()).rmdir(name);
}

} // namespace TestEnvironment
