#include "TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace TestEnvironment {

namespace {
std::unique_ptr<QTemporaryDir>& directory()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}
} // namespace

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
