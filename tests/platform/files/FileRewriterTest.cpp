#include "platform/files/FileRewriter.h"

#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

QByteArray rewriterAttribute(const QString& path, const char* name)
{
    char buffer[256];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), name, buffer, sizeof buffer);
    return size < 0 ? QByteArray("<none>") : QByteArray(buffer, size);
}

QStringList rewriterLeftovers(const QString& folder)
{
    return QDir(folder).entryList({".tollin-save-*"}, QDir::Hidden | QDir::Files);
}

TEST(FileRewriter, ReplacesContentsKeepingModeAndUserAttributes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("note.md");
    writeFile(path, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const QByteArray file = QFile::encodeName(path);
    if (::setxattr(file.constData(), "user.first", "1", 1, 0) != 0)
        GTEST_SKIP() << "no user attributes on this file system";
    ASSERT_EQ(::setxattr(file.constData(), "user.second", "", 0, 0), 0);
    struct stat before {};
    ::stat(file.constData(), &before);

    ASSERT_TRUE(FileRewriter::replaceContents(path, "new contents"));

    EXPECT_EQ(FileRewriter::read(path).value(), "new contents");
    struct stat after {};
    ::stat(file.constData(), &after);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_NE(after.st_ino, before.st_ino); // replaced by a rename, not written over
    EXPECT_EQ(rewriterAttribute(path, "user.first"), "1");
    EXPECT_EQ(rewriterAttribute(path, "user.second"), "");
    EXPECT_TRUE(rewriterLeftovers(dir.path()).isEmpty());
}

TEST(FileRewriter, RewritesTheTargetOfALinkAndKeepsTheLink)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("real"));
    const QString target = dir.filePath("real/a.md");
    writeFile(target, "old");
    const QString link = dir.filePath("link.md");
    ASSERT_EQ(::symlink("real/a.md", QFile::encodeName(link).constData()), 0);

    ASSERT_TRUE(FileRewriter::replaceContents(link, "new"));

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(FileRewriter::read(target).value(), "new");
    EXPECT_TRUE(rewriterLeftovers(dir.filePath("real")).isEmpty());
    EXPECT_TRUE(rewriterLeftovers(dir.path()).isEmpty());
}

TEST(FileRewriter, FailuresLeaveTheFileAsItWas)
{
    QTemporaryDir dir;
    // Missing file, a dangling link, a folder.
    EXPECT_FALSE(FileRewriter::replaceContents(dir.filePath("missing"), "x"));
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(dir.filePath("dangling")).constData()), 0);
    const auto dangling = FileRewriter::replaceContents(dir.filePath("dangling"), "x");
    ASSERT_FALSE(dangling);
    EXPECT_TRUE(dangling.error().message.contains(QStringLiteral("“dangling” couldn’t be saved")));
    EXPECT_FALSE(FileRewriter::replaceContents(dir.path(), "x"));
    EXPECT_FALSE(FileRewriter::read(dir.path()));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere")));

    if (::geteuid() != 0) {
        // A folder that takes no new files: the rename cannot happen, the file stays.
        const QString locked = dir.filePath("locked");
        QDir().mkpath(locked);
        writeFile(locked + "/a.txt", "old");
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
        EXPECT_FALSE(FileRewriter::replaceContents(locked + "/a.txt", "new"));
        EXPECT_EQ(FileRewriter::read(locked + "/a.txt").value(), "old");
        ::chmod(QFile::encodeName(locked).constData(), 0755);
    }
}

TEST(FileRewriter, RefusesAFileTheUserMayNotWrite)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        mode_t mode;
        bool otherOwner; // owned by another user and group (needs the right to change owners)
    };
    const Case cases[] = {
        {"read-only.md", 0444, false},
        {"owner-only.md", 0644, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        writeFile(path, "old");
        const QByteArray file = QFile::encodeName(path);
        if (c.otherOwner && ::chown(file.constData(), 65534, 65534) != 0)
            continue; // not privileged: another owner cannot be given
        ASSERT_EQ(::chmod(file.constData(), c.mode), 0);
        struct stat before {};
        ::stat(file.constData(), &before);

        const auto written = FileRewriter::replaceContents(path, "new");

        ASSERT_FALSE(written);
        EXPECT_TRUE(written.error().message.contains(QStringLiteral("couldn’t be saved")));
        EXPECT_EQ(FileRewriter::read(path).value(), "old");
        struct stat after {};
        ::stat(file.constData(), &after);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_TRUE(rewriterLeftovers(dir.path()).isEmpty());
    }
}

} // namespace
