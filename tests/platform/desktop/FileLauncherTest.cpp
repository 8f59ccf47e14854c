/*
 * Checks how XdgOpenLauncher hands a path to its opener program and what it reports when opening
 * fails. The tests put a small shell script, or a program that does not exist, in the place of
 * xdg-open, and its recorded arguments or exit status decide the outcome. A failure comes through
 * openFailed with the path and a message, so the tests wait for that signal before they compare
 * the text.
 */
#include "platform/desktop/FileLauncher.h"

#include "EventLoop.h"
#include "TreeBuilder.h"
#include "support/Paths.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Writes an executable shell script standing in for xdg-open.
QString fakeOpener(const TempTree& tree, const QByteArray& body)
{
    const QString path = tree.path(QStringLiteral("xdg-open"));
    QFile file(path);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

TEST(FileLauncher, OpensWithTheFileUrlOfThePathsOwnBytesAsOneArgument)
{
    TempTree tree;
    const QString argsFile = tree.path(QStringLiteral("args"));
    // The script records the number of arguments and then the first one. A count of 1 shows that
    // the space and the semicolon did not split the path.
    XdgOpenLauncher launcher(fakeOpener(tree, "printf '%s\\n' \"$#\" \"$1\" > '" + Paths::encoded(argsFile) + "'\n"));
    QSignalSpy failures(&launcher, &FileLauncher::openFailed);
    // 0xff is not valid UTF-8, so the path is built from bytes, and encoding it must give the same
    // bytes back.
    const QString path = Paths::decoded(Paths::encoded(tree.root()) + "/a b;$(x)-\xff.txt");
    launcher.open(path);
    // The shell creates the file before printf fills it, so the size is checked as well as the
    // existence.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(argsFile) && QFile(argsFile).size() > 0; }));
    QFile args(argsFile);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = args.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.at(0), "1");
    // Slashes stay as they are, while the space becomes %20, the semicolon %3B and the raw byte
    // %FF.
    EXPECT_EQ(lines.at(1), "file://" + Paths::encoded(tree.root()).toPercentEncoding("/") + "/a%20b%3B%24%28x%29-%FF.txt");
    EXPECT_EQ(QByteArray::fromPercentEncoding(lines.at(1).mid(7)), Paths::encoded(path));
    // Lets a failure that is already queued arrive before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(failures.count(), 0);
}

// Without a handler (xdg-open's status 3), or without xdg-open, opening says so.
TEST(FileLauncher, AFileThatCannotBeOpenedIsReported)
{
    TempTree tree;
    const QString path = QStringLiteral("/home/u/report.xyz");
    const struct {
        QString program;
        QString message;
    } cases[] = {
        {fakeOpener(tree, "exit 3\n"), QStringLiteral("“report.xyz” couldn’t be opened because no application is set to open it.")},
        {tree.path(QStringLiteral("missing-opener")), QStringLiteral("“report.xyz” couldn’t be opened because xdg-open couldn’t be started.")},
    };
    for (const auto& c : cases) {
        XdgOpenLauncher launcher(c.program);
        QSignalSpy failures(&launcher, &FileLauncher::openFailed);
        launcher.open(path);
        ASSERT_TRUE(waitUntil([&] { return failures.count() > 0; })) << c.program.toStdString();
        EXPECT_EQ(failures.at(0).at(0).toString(), path);
        EXPECT_EQ(failures.at(0).at(1).toString(), c.message);
    }
    EXPECT_EQ(XdgOpenLauncher::messageForExitCode(2, path), QStringLiteral("“report.xyz” couldn’t be opened because it doesn’t exist."));
}

// xdg-open's status 2 means it could not look at the file: the file itself
// is looked at (on the pool) before anything is said.
TEST(FileLauncher, StatusTwoSaysDoesNotExistOnlyWhenNothingIsThere)
{
    TempTree tree(QStringLiteral("here.txt\nFolder/"));
    // here.txt/inner has a plain file as its parent, so looking it up fails with "not a directory"
    // and not with "no such file". Both count as nothing being there.
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {tree.path(QStringLiteral("gone.txt")), QStringLiteral("“gone.txt” couldn’t be opened because it doesn’t exist.")},
        {tree.path(QStringLiteral("here.txt/inner")), QStringLiteral("“inner” couldn’t be opened because it doesn’t exist.")},
        {tree.path(QStringLiteral("here.txt")), QStringLiteral("“here.txt” couldn’t be opened (xdg-open ended with status 2).")},
        {tree.path(QStringLiteral("Folder")), QStringLiteral("“Folder” couldn’t be opened (xdg-open ended with status 2).")},
    };
    XdgOpenLauncher launcher(fakeOpener(tree, "exit 2\n"));
    for (const auto& c : cases) {
        // One launcher serves all the cases, so each gets a new spy whose count starts at zero.
        QSignalSpy failures(&launcher, &FileLauncher::openFailed);
        launcher.open(c.path);
        ASSERT_TRUE(waitUntil([&] { return failures.count() > 0; })) << c.path.toStdString();
        EXPECT_EQ(failures.at(0).at(1).toString(), c.message);
        // Called directly, the check has to give the same text as the signal carried.
        EXPECT_EQ(XdgOpenLauncher::messageForMissingFile(c.path), c.message);
    }
}

} // namespace
