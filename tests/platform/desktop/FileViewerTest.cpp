// The default file manager through GIO, over desktop entries written into the
// test's own XDG data folder and the test's own mimeapps.list.
#include "platform/desktop/FileViewer.h"

#include "platform/desktop/DesktopApps.h"

#include "EventLoop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeEntry(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray mimeApps()
{
    return contents(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/mimeapps.list"));
}

bool desktopKnowsTollin()
{
    return DesktopApps::app(QStringLiteral("tollin.desktop")).has_value();
}

// Removes the user's entry of this program and waits until GIO has noticed.
void removeOwnEntry()
{
    QFile::remove(FileViewer::userEntryPath());
    EXPECT_TRUE(waitUntil([] { return !desktopKnowsTollin(); }));
}

TEST(FileViewerTest, TheDefaultForFoldersIsSetReadBackAndGivenBack)
{
    const QString data = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    ASSERT_FALSE(data.isEmpty());
    writeEntry(data + QStringLiteral("/applications/tollin-test-files.desktop"),
               "[Desktop Entry]\nType=Application\nName=Files\nExec=/bin/true %U\nMimeType=inode/directory;\n");
    drainEvents(300); // GIO hears of new entries through its folder monitors
    ASSERT_FALSE(desktopKnowsTollin());

    // Without an entry for the program (it runs from a build), the user's own
    // is written for the running program, then made the default.
    ASSERT_TRUE(FileViewer::setTollin(true));
    EXPECT_TRUE(FileViewer::isTollin());
    const QString entry = FileViewer::userEntryPath();
    EXPECT_EQ(entry, data + QStringLiteral("/applications/tollin.desktop"));
    const QByteArray written = contents(entry);
    EXPECT_TRUE(written.contains("\nExec=" + FileViewer::execArgument(QCoreApplication::applicationFilePath()).toUtf8()
                                 + " %U\n"))
        << written.toStdString();
    EXPECT_TRUE(written.contains("\nName=Tollin\n"));
    EXPECT_TRUE(written.contains("\nMimeType=inode/directory;x-scheme-handler/tollin;\n"));
    EXPECT_TRUE(mimeApps().contains("inode/directory=tollin.desktop")) << mimeApps().toStdString();

    ASSERT_TRUE(FileViewer::setTollin(false));
    EXPECT_FALSE(FileViewer::isTollin());
    EXPECT_FALSE(mimeApps().contains("tollin.desktop;")) << mimeApps().toStdString();
    EXPECT_FALSE(mimeApps().contains("=tollin.desktop")) << mimeApps().toStdString();

    // An entry the user has is used as it is, never rewritten.
    const QByteArray own = "[Desktop Entry]\nType=Application\nName=Tollin\nExec=/bin/true %U\nMimeType=inode/directory;\n";
    writeEntry(entry, own);
    ASSERT_TRUE(FileViewer::setTollin(true));
    EXPECT_TRUE(FileViewer::isTollin());
    EXPECT_EQ(contents(entry), own);
    ASSERT_TRUE(FileViewer::setTollin(false));

    // Another app chosen by the user stays when Tollin is turned off.
    writeEntry(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/mimeapps.list"),
               "[Default Applications]\ninode/directory=tollin-test-files.desktop\n");
    ASSERT_TRUE(FileViewer::setTollin(false));
    EXPECT_TRUE(mimeApps().contains("inode/directory=tollin-test-files.desktop"));
    QFile::remove(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/mimeapps.list"));
    removeOwnEntry();
}

TEST(FileViewerTest, TheWrittenEntryStartsTheProgramWhateverItsPathHolds)
{
    ASSERT_FALSE(desktopKnowsTollin());
    QTemporaryDir work;
    // Blanks, quotes, a dollar, a backslash, a back quote, a parenthesis and a semicolon.
    const QString folder = QDir(work.path()).filePath(QStringLiteral("a b\"c'd$e\\g`h(i);j"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = QDir(folder).filePath(QStringLiteral("tollin"));
    const QString record = work.filePath(QStringLiteral("record.txt"));
    writeEntry(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.toUtf8() + ".part'\nmv '" + record.toUtf8()
                            + ".part' '" + record.toUtf8() + "'\n");
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);

    ASSERT_TRUE(FileViewer::installEntry(program));
    ASSERT_TRUE(desktopKnowsTollin());
    // Started as the desktop starts it (GIO's launch), handed a folder.
    ASSERT_TRUE(DesktopApps::launch(QStringLiteral("tollin.desktop"), {work.path()}));
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(record); }, 10000));
    EXPECT_EQ(contents(record), work.path().toUtf8() + '\n');
    removeOwnEntry();
}

TEST(FileViewerTest, AnEntryThatCannotBeWrittenSaysWhy)
{
    ASSERT_FALSE(desktopKnowsTollin());
    // The user's applications folder is a file here.
    QTemporaryDir other;
    writeEntry(other.filePath(QStringLiteral("applications")), "not a folder");
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", other.path().toUtf8());
    const std::expected<void, Error> set = FileViewer::setTollin(true);
    qputenv("XDG_DATA_HOME", data);
    ASSERT_FALSE(set);
    EXPECT_EQ(set.error().message, QStringLiteral("Couldn’t make the folder for Tollin’s app entry"));
    EXPECT_FALSE(FileViewer::isTollin());

    // GIO looks for an entry's program before it reads "%%" as "%".
    const std::expected<void, Error> percent = FileViewer::installEntry(QStringLiteral("/opt/100%/tollin"));
    ASSERT_FALSE(percent);
    EXPECT_EQ(percent.error().message, QStringLiteral("Tollin’s path holds “%”: the desktop can’t start it"));
    EXPECT_FALSE(QFileInfo::exists(FileViewer::userEntryPath()));
}

TEST(FileViewerTest, ExecArgumentsAreQuotedAsDesktopEntriesAsk)
{
    const struct {
        const char* argument;
        const char* expected;
    } cases[] = {
        {"/usr/bin/tollin", "/usr/bin/tollin"},
        {"/opt/My Apps/tollin", "\"/opt/My Apps/tollin\""},
        {"/a\"b", "\"/a\\\"b\""},
        {"/a$b`c\\d", "\"/a\\$b\\`c\\\\d\""},
        {"/a'b", "\"/a'b\""},
        {"/100%", "/100%%"},
        {"/a b%c", "\"/a b%%c\""},
        {"", "\"\""},
    };
    for (const auto& [argument, expected] : cases)
        EXPECT_EQ(FileViewer::execArgument(QString::fromUtf8(argument)), QString::fromUtf8(expected)) << argument;
    // The value's own escapes come on top: a backslash is written twice, a line feed as "\n".
    EXPECT_TRUE(FileViewer::entryText(QStringLiteral("/a\\b\nc")).contains("\nExec=\"/a\\\\\\\\b\\nc\" %U\n"))
        << FileViewer::entryText(QStringLiteral("/a\\b\nc")).toStdString();
}

} // namespace
