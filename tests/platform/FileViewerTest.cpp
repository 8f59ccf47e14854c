// The default file manager through GIO, over a desktop entry written into the
// test's own XDG data folder and the test's own mimeapps.list.
#include "platform/FileViewer.h"

#include "EventLoop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

void writeEntry(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

QByteArray mimeApps()
{
    QFile file(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/mimeapps.list"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(FileViewerTest, TheDefaultForFoldersIsSetReadBackAndGivenBack)
{
    const QString data = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    ASSERT_FALSE(data.isEmpty());
    const QString other = data + QStringLiteral("/applications/tollin-test-files.desktop");
    writeEntry(other, "[Desktop Entry]\nType=Application\nName=Files\nExec=/bin/true %U\nMimeType=inode/directory;\n");
    drainEvents(300); // GIO hears of new entries through its folder monitors

    // Without its desktop entry the program cannot become the default.
    FileViewer::setTollin(true);
    EXPECT_FALSE(FileViewer::isTollin());

    writeEntry(data + QStringLiteral("/applications/tollin.desktop"),
               "[Desktop Entry]\nType=Application\nName=Tollin\nExec=/bin/true %U\nMimeType=inode/directory;\n");
    drainEvents(300);
    FileViewer::setTollin(true);
    EXPECT_TRUE(FileViewer::isTollin());
    EXPECT_TRUE(mimeApps().contains("inode/directory=tollin.desktop")) << mimeApps().toStdString();

    FileViewer::setTollin(false);
    EXPECT_FALSE(FileViewer::isTollin());
    EXPECT_FALSE(mimeApps().contains("tollin.desktop;")) << mimeApps().toStdString();
    EXPECT_FALSE(mimeApps().contains("=tollin.desktop")) << mimeApps().toStdString();

    // Another app chosen by the user stays when Tollin is turned off.
    writeEntry(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/mimeapps.list"),
               "[Default Applications]\ninode/directory=tollin-test-files.desktop\n");
    FileViewer::setTollin(false);
    EXPECT_TRUE(mimeApps().contains("inode/directory=tollin-test-files.desktop"));
    QFile::remove(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/mimeapps.list"));
}

} // namespace
