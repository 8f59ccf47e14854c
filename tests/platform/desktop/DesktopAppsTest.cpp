// The desktop's applications through GIO, over desktop entries written into
// the test's own XDG data folder.
#include "platform/desktop/DesktopApps.h"

#include "EventLoop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Creates the parent folders first, because QFile::open makes none, and replaces an existing file.
// A failed ASSERT ends only this helper, so the calling test goes on, marked as failed.
void writeDesktopFile(const QString& path, const QByteArray& text, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    // Closed before anything can launch it: Linux refuses to execute a file that is still open for
    // writing.
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

TEST(DesktopAppsTest, ListsTheDefaultAndLaunchesWithEachFileAsOneArgument)
{
    const QString data = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    const QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    // An empty value would turn the paths below into /applications at the root of the filesystem,
    // so the test stops here.
    ASSERT_FALSE(data.isEmpty());
    QTemporaryDir work;
    const QString recorder = work.filePath(QStringLiteral("record.sh"));
    const QString record = work.filePath(QStringLiteral("args.txt"));
    // The script writes each argument on its own line into a .part file and then renames it. The
    // rename happens in one step, so args.txt is complete as soon as it exists, and the wait below
    // can go by its existence alone.
    writeDesktopFile(recorder, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + record.toUtf8() + ".part\"\n"
                               "mv \"" + record.toUtf8() + ".part\" \"" + record.toUtf8() + "\"\n", true);
    // %F stands for all the files, each as an argument of its own, so one launch with two files
    // runs the recorder once with two arguments.
    writeDesktopFile(data + QStringLiteral("/applications/tollin-test-recorder.desktop"),
                     "[Desktop Entry]\nType=Application\nName=Recorder\nIcon=text-editor\nExec=" + recorder.toUtf8()
                         + " %F\nMimeType=text/plain;\n");
    writeDesktopFile(data + QStringLiteral("/applications/tollin-test-viewer.desktop"),
                     "[Desktop Entry]\nType=Application\nName=Viewer\nExec=/bin/true %F\nMimeType=text/plain;\n");
    // What update-desktop-database writes on a real system.
    writeDesktopFile(data + QStringLiteral("/applications/mimeinfo.cache"),
                     "[MIME Cache]\ntext/plain=tollin-test-recorder.desktop;tollin-test-viewer.desktop;\n");
    // The cache names both applications as handlers of text/plain, while this file names the
    // recorder as the default.
    writeDesktopFile(config + QStringLiteral("/mimeapps.list"),
                     "[Default Applications]\ntext/plain=tollin-test-recorder.desktop\n");

    // The space, the quotes and $HOME would be changed or split by a shell, but the recorder must
    // get the name as it is.
    const QString text = work.filePath(QStringLiteral("it's a \"note\" $HOME.txt"));
    writeDesktopFile(text, "hello");
    const QList<DesktopApp> apps = DesktopApps::appsFor(text);
    QStringList ids;
    // Only membership is checked, since other applications on the machine may handle text/plain as
    // well.
    for (const DesktopApp& app : apps)
        ids.append(app.id);
    EXPECT_TRUE(ids.contains(QStringLiteral("tollin-test-recorder.desktop"))) << ids.join(u',').toStdString();
    EXPECT_TRUE(ids.contains(QStringLiteral("tollin-test-viewer.desktop")));
    const std::optional<DesktopApp> preferred = DesktopApps::defaultFor(text);
    ASSERT_TRUE(preferred);
    EXPECT_EQ(preferred->id, QStringLiteral("tollin-test-recorder.desktop"));
    EXPECT_EQ(preferred->name, QStringLiteral("Recorder"));
    EXPECT_EQ(preferred->iconName, QStringLiteral("text-editor"));

    // The semicolon would end a command in a shell and start a second one.
    const QString second = work.filePath(QStringLiteral("second; rm -rf x.txt"));
    writeDesktopFile(second, "b");
    ASSERT_TRUE(DesktopApps::launch(QStringLiteral("tollin-test-recorder.desktop"), {text, second}));
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(record); }, 10000));
    QFile out(record);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // Splitting by line works because neither path contains a line feed. SkipEmptyParts drops the
    // empty piece after the last one.
    EXPECT_EQ(QString::fromUtf8(out.readAll()).split(u'\n', Qt::SkipEmptyParts), (QStringList{text, second}));

    EXPECT_FALSE(DesktopApps::launch(QStringLiteral("no-such-app.desktop"), {text}));
}

} // namespace

namespace {

// One Exec line with the arguments to put into it. An empty expected list means that no command
// can be built.
struct ExecCase {
    const char* exec;
    QStringList arguments;
    QStringList expected;
};

TEST(DesktopAppsTest, CommandLinesPutTheArgumentsInPlaceOfTheFileCode)
{
    // Quotes, a command substitution and line breaks in one name: it must still come out as a
    // single argument.
    const QString folder = QStringLiteral("/tmp/it's \"odd\" $(touch x) & -rf\nline\rend");
    // The first file code takes the arguments and a later one adds nothing, so "app %f %F" with /x
    // gives app /x. Without a file code they go to the end, as for konsole. %i becomes two
    // arguments, --icon and the icon name, %c the name, %k the entry's file and %% a percent sign.
    // %d and %m vanish, so "app %d %m --x" with /y gives app --x /y. An unclosed quote or an empty
    // line gives no command.
    const ExecCase cases[] = {
        {"code --unity-launch %F", {QStringLiteral("--goto"), QStringLiteral("/a b:4:1")},
         {QStringLiteral("code"), QStringLiteral("--unity-launch"), QStringLiteral("--goto"), QStringLiteral("/a b:4:1")}},
        {"konsole", {QStringLiteral("--workdir"), folder}, {QStringLiteral("konsole"), QStringLiteral("--workdir"), folder}},
        {"\"/opt/My App/run\" %U --new", {QStringLiteral("/x")}, {QStringLiteral("/opt/My App/run"), QStringLiteral("/x"), QStringLiteral("--new")}},
        {"app %f %F", {QStringLiteral("/x")}, {QStringLiteral("app"), QStringLiteral("/x")}},
        {"app %i --name=%c --from=%k 100%%", {}, {QStringLiteral("app"), QStringLiteral("--icon"), QStringLiteral("icon"),
                                              QStringLiteral("--name=Name"), QStringLiteral("--from=/e.desktop"), QStringLiteral("100%")}},
        {"app %d %m --x", {QStringLiteral("/y")}, {QStringLiteral("app"), QStringLiteral("--x"), QStringLiteral("/y")}},
        {"app \"unclosed", {QStringLiteral("/x")}, {}},
        {"", {QStringLiteral("/x")}, {}},
    };
    for (const ExecCase& c : cases) {
        // Adds the Exec line to a failure message, to show which case it was.
        SCOPED_TRACE(c.exec);
        EXPECT_EQ(DesktopApps::commandLine(QString::fromUtf8(c.exec), c.arguments, QStringLiteral("Name"), QStringLiteral("icon"),
                                           QStringLiteral("/e.desktop")),
                  c.expected);
    }
}

TEST(DesktopAppsTest, LaunchesAnEntryWithExactArgumentsInAFolder)
{
    const QString data = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    QTemporaryDir work;
    // A folder whose name a shell would act on: it must arrive as it is, and run nothing.
    const QString folder = work.filePath(QStringLiteral("-it's \"q\" $(touch pwned) `id` &\nx\ry"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString record = work.filePath(QStringLiteral("launch.txt"));
    const QString recorder = work.filePath(QStringLiteral("launch.sh"));
    // Records the working folder and then each argument, with a NUL after each. The folder's name
    // holds a line feed, so lines could not separate the fields, while NUL is the one byte an
    // argument cannot contain. As above, the rename makes the file appear only when it is
    // complete.
    writeDesktopFile(recorder, "#!/bin/sh\n{ pwd; printf '\\0'; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > \"" + record.toUtf8()
                                   + ".part\"\nmv \"" + record.toUtf8() + ".part\" \"" + record.toUtf8() + "\"\n", true);
    // Exec has no file code, so the launch arguments have to follow --flag.
    writeDesktopFile(data + QStringLiteral("/applications/tollin-test-launcher.desktop"),
                     "[Desktop Entry]\nType=Application\nName=Launcher\nExec=" + recorder.toUtf8() + " --flag\n");

    // GIO notices a new entry through its folder monitor, on a turn of the event loop.
    ASSERT_TRUE(waitUntil([] { return DesktopApps::app(QStringLiteral("tollin-test-launcher.desktop")).has_value(); }, 5000));
    const std::optional<DesktopApp> app = DesktopApps::app(QStringLiteral("tollin-test-launcher.desktop"));
    ASSERT_TRUE(app);
    EXPECT_EQ(app->name, QStringLiteral("Launcher"));
    EXPECT_EQ(DesktopApps::entryFile(QStringLiteral("tollin-test-launcher.desktop")),
              data + QStringLiteral("/applications/tollin-test-launcher.desktop"));
    EXPECT_FALSE(DesktopApps::app(QStringLiteral("tollin-no-such.desktop")));
    EXPECT_TRUE(DesktopApps::entryFile(QStringLiteral("tollin-no-such.desktop")).isEmpty());

    // The folder is passed twice: as the argument after --dir, and as the working folder of the
    // new process.
    ASSERT_TRUE(DesktopApps::launchWith(QStringLiteral("tollin-test-launcher.desktop"), {QStringLiteral("--dir"), folder}, folder));
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(record); }, 10000));
    QFile out(record);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // The pieces are the output of pwd, --flag, --dir, the folder and an empty one after the last
    // NUL. Four remain once that is dropped.
    QStringList fields = QString::fromUtf8(out.readAll()).split(QChar(0));
    ASSERT_FALSE(fields.isEmpty());
    fields.removeLast(); // after the last NUL
    ASSERT_EQ(fields.size(), 4);
    // pwd ends its output with a line feed, so both sides are trimmed. canonicalPath resolves
    // symbolic links, which the reported path may have resolved too.
    EXPECT_EQ(fields[0].trimmed(), QDir(folder).canonicalPath().trimmed());
    EXPECT_EQ(fields.mid(1), (QStringList{QStringLiteral("--flag"), QStringLiteral("--dir"), folder}));
    // These files would appear if the command in the folder's name had been run in the work folder
    // or in the test's own working folder.
    EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("pwned")));
    EXPECT_FALSE(DesktopApps::launchWith(QStringLiteral("tollin-no-such.desktop"), {}));
}

} // namespace
