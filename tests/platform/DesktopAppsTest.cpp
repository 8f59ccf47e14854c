// The desktop's applications through GIO, over desktop entries written into
// the test's own XDG data folder.
#include "platform/DesktopApps.h"

#include "EventLoop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeDesktopFile(const QString& path, const QByteArray& text, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

TEST(DesktopAppsTest, ListsTheDefaultAndLaunchesWithEachFileAsOneArgument)
{
    const QString data = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    const QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    ASSERT_FALSE(data.isEmpty());
    QTemporaryDir work;
    const QString recorder = work.filePath(QStringLiteral("record.sh"));
    const QString record = work.filePath(QStringLiteral("args.txt"));
    writeDesktopFile(recorder, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + record.toUtf8() + ".part\"\n"
                               "mv \"" + record.toUtf8() + ".part\" \"" + record.toUtf8() + "\"\n", true);
    writeDesktopFile(data + QStringLiteral("/applications/tollin-test-recorder.desktop"),
                     "[Desktop Entry]\nType=Application\nName=Recorder\nIcon=text-editor\nExec=" + recorder.toUtf8()
                         + " %F\nMimeType=text/plain;\n");
    writeDesktopFile(data + QStringLiteral("/applications/tollin-test-viewer.desktop"),
                     "[Desktop Entry]\nType=Application\nName=Viewer\nExec=/bin/true %F\nMimeType=text/plain;\n");
    // What update-desktop-database writes on a real system.
    writeDesktopFile(data + QStringLiteral("/applications/mimeinfo.cache"),
                     "[MIME Cache]\ntext/plain=tollin-test-recorder.desktop;tollin-test-viewer.desktop;\n");
    writeDesktopFile(config + QStringLiteral("/mimeapps.list"),
                     "[Default Applications]\ntext/plain=tollin-test-recorder.desktop\n");

    const QString text = work.filePath(QStringLiteral("it's a \"note\" $HOME.txt"));
    writeDesktopFile(text, "hello");
    const QList<DesktopApp> apps = DesktopApps::appsFor(text);
    QStringList ids;
    for (const DesktopApp& app : apps)
        ids.append(app.id);
    EXPECT_TRUE(ids.contains(QStringLiteral("tollin-test-recorder.desktop"))) << ids.join(u',').toStdString();
    EXPECT_TRUE(ids.contains(QStringLiteral("tollin-test-viewer.desktop")));
    const std::optional<DesktopApp> preferred = DesktopApps::defaultFor(text);
    ASSERT_TRUE(preferred);
    EXPECT_EQ(preferred->id, QStringLiteral("tollin-test-recorder.desktop"));
    EXPECT_EQ(preferred->name, QStringLiteral("Recorder"));
    EXPECT_EQ(preferred->iconName, QStringLiteral("text-editor"));

    const QString second = work.filePath(QStringLiteral("second; rm -rf x.txt"));
    writeDesktopFile(second, "b");
    ASSERT_TRUE(DesktopApps::launch(QStringLiteral("tollin-test-recorder.desktop"), {text, second}));
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(record); }, 10000));
    QFile out(record);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(out.readAll()).split(u'\n', Qt::SkipEmptyParts), (QStringList{text, second}));

    EXPECT_FALSE(DesktopApps::launch(QStringLiteral("no-such-app.desktop"), {text}));
}

} // namespace
