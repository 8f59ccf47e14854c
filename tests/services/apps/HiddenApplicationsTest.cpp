// The shared test environment hides the machine's applications: whatever
// terminals, editors, file managers, browsers and default-application lists
// the machine has, a test finds only what it installed in its own folders,
// while the system's MIME database and icon themes stay in sight.
#include "platform/desktop/DesktopApps.h"
#include "services/apps/ExternalApps.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The folder the test environment made, which holds the test home.
QString testRoot()
{
    return QDir::cleanPath(TestEnvironment::home() + QStringLiteral("/.."));
}

bool isTestOwn(const QString& path)
{
    return path.startsWith(testRoot() + u'/');
}

} // namespace

TEST(HiddenApplicationsTest, NoApplicationOfTheMachineIsFound)
{
    for (const ExternalApps::Role role : {ExternalApps::Role::editor, ExternalApps::Role::terminal}) {
        for (const ExternalApps::App& app : ExternalApps::installed(role))
            EXPECT_TRUE(isTestOwn(app.url)) << app.url.toStdString();
    }

    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    QFile text(work.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("words\n");
    text.close();
    // A folder, a text file and a web page: each type's applications and
    // its default.
    for (const QString& path : {work.path(), text.fileName(), work.filePath(QStringLiteral("page.html"))}) {
        for (const DesktopApp& app : DesktopApps::appsFor(path))
            EXPECT_TRUE(isTestOwn(DesktopApps::entryFile(app.id))) << app.id.toStdString();
        if (const std::optional<DesktopApp> chosen = DesktopApps::defaultFor(path)) {
            EXPECT_TRUE(isTestOwn(DesktopApps::entryFile(chosen->id))) << chosen->id.toStdString();
        }
    }

    for (const QString& program : TestEnvironment::hiddenPrograms()) {
        EXPECT_EQ(QStandardPaths::findExecutable(program), QString()) << program.toStdString();
    }
    for (const char* variable : {"BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP"})
        EXPECT_FALSE(qEnvironmentVariableIsSet(variable)) << variable;
}

TEST(HiddenApplicationsTest, TheSystemsToolsTypesAndIconsStayInSight)
{
    // The tools the program runs for real.
    for (const char* program : {"git", "sh", "zip", "bsdtar", "rg"})
        EXPECT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) << program;

    // The MIME database by content and by name, and the icon themes, when the
    // machine has them.
    const QMimeDatabase types;
    EXPECT_EQ(types.mimeTypeForFile(QStringLiteral("notes.md"), QMimeDatabase::MatchExtension).name(), QStringLiteral("text/markdown"));
    for (const QString& system : {QStringLiteral("/usr/share/mime/mime.cache"), QStringLiteral("/usr/share/icons/hicolor/index.theme"),
                                  QStringLiteral("/usr/share/glib-2.0/schemas/gschemas.compiled")}) {
        if (!QFile::exists(system))
            continue;
        const QString relative = system.mid(QStringLiteral("/usr/share/").size());
        EXPECT_FALSE(QStandardPaths::locate(QStandardPaths::GenericDataLocation, relative).isEmpty()) << relative.toStdString();
    }
    // No system folder of desktop entries is left in sight.
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        if (!isTestOwn(folder)) {
            ADD_FAILURE() << "a data folder of the machine: " << folder.toStdString();
        } else if (folder != QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) {
            EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/applications"))) << folder.toStdString();
        }
    }
}
