/*
 * Checks on real directories, modes and links where PrivateFolder puts its base, how it closes a
 * folder to others and how it removes one. RuntimeDirectory steers base() through XDG_RUNTIME_DIR,
 * and folderMode() reads back the permissions that prepare() left. Each test works below its own
 * QTemporaryDir, with the cache folder as the fallback that base() is compared with.
 */
#include "platform/files/PrivateFolder.h"

#include "platform/settings/AppPaths.h"
#include "support/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Uses lstat(), so a link at `path` would give its own mode and not its target's. The mask drops
// the file type and keeps the permission, set-id and sticky bits. A failed lookup gives 0, which
// matches no mode expected below.
mode_t folderMode(const QString& path)
{
    struct stat status {};
    return ::lstat(Paths::encoded(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Points XDG_RUNTIME_DIR elsewhere for one test.
struct RuntimeDirectory {
    // `saved` is initialised before the body overwrites the variable. Nested instances end in
    // reverse order, so an inner one gives back the value the outer one had set.
    explicit RuntimeDirectory(const QByteArray& value) : saved(qgetenv("XDG_RUNTIME_DIR")) { qputenv("XDG_RUNTIME_DIR", value); }
    ~RuntimeDirectory() { qputenv("XDG_RUNTIME_DIR", saved); }
    QByteArray saved;
};

TEST(PrivateFolder, TheRuntimeFolderOnlyWhileItIsPrivate)
{
    QTemporaryDir root;
    const QString runtime = root.path() + QStringLiteral("/run");
    ASSERT_TRUE(QDir().mkdir(runtime));
    RuntimeDirectory pointed(QFile::encodeName(runtime));

    ::chmod(Paths::encoded(runtime).constData(), 0700);
    EXPECT_EQ(PrivateFolder::base(), runtime);
    // Open to others, a link, relative or unset: the cache folder.
    ::chmod(Paths::encoded(runtime).constData(), 0777);
    // Only the mode has changed since the last check, not the variable, so base() has to look at
    // the folder anew on each call.
    EXPECT_EQ(PrivateFolder::base(), AppPaths::cacheDirectory());
    ::chmod(Paths::encoded(runtime).constData(), 0700);
    // The target is private again by now, which leaves the link itself as the only reason to fall
    // back.
    const QString link = root.path() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(runtime, link));
    {
        RuntimeDirectory linked(QFile::encodeName(link));
        EXPECT_EQ(PrivateFolder::base(), AppPaths::cacheDirectory());
    }
    {
        RuntimeDirectory relative("run");
        EXPECT_EQ(PrivateFolder::base(), AppPaths::cacheDirectory());
    }
    {
        RuntimeDirectory unset("");
        EXPECT_EQ(PrivateFolder::base(), AppPaths::cacheDirectory());
    }
}

TEST(PrivateFolder, PreparingMakesAClosedFolderAndRefusesALink)
{
    QTemporaryDir root;
    const QString fresh = root.path() + QStringLiteral("/a/b/private");
    // Neither `a` nor `b` exists yet, so the missing parents have to be made as well.
    ASSERT_TRUE(PrivateFolder::prepare(fresh).has_value());
    EXPECT_EQ(folderMode(fresh), mode_t(0700));

    // An existing folder open to others is closed.
    const QString open = root.path() + QStringLiteral("/open");
    ASSERT_TRUE(QDir().mkdir(open));
    ::chmod(Paths::encoded(open).constData(), 0777);
    ASSERT_TRUE(PrivateFolder::prepare(open).has_value());
    EXPECT_EQ(folderMode(open), mode_t(0700));

    // A symbolic link in its place is refused, and its target left alone.
    const QString target = root.path() + QStringLiteral("/target");
    ASSERT_TRUE(QDir().mkdir(target));
    ::chmod(Paths::encoded(target).constData(), 0755);
    const QString link = root.path() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_FALSE(PrivateFolder::prepare(link).has_value());
    // chmod() follows links, so closing the folder through the link would have turned this into
    // 0700.
    EXPECT_EQ(folderMode(target), mode_t(0755));
}

TEST(PrivateFolder, ClearingNeverFollowsLinks)
{
    QTemporaryDir root;
    const QString outside = root.path() + QStringLiteral("/outside");
    ASSERT_TRUE(QDir().mkpath(outside + QStringLiteral("/keep")));
    const QString folder = root.path() + QStringLiteral("/private");
    ASSERT_TRUE(PrivateFolder::prepare(folder).has_value());
    // A removal that went through this link would take `keep` with it.
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/into-outside")));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/x/y")));

    PrivateFolder::clear(folder);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep")));

    // A link standing in for the folder is left, and so is what it points to.
    const QString link = root.path() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(outside, link));
    PrivateFolder::clear(link);
    // QFileInfo::exists() would answer for the target; isSymLink() asks about the link itself.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep")));

    // A folder that isn't there has nothing to clear; the call just has to return.
    PrivateFolder::clear(root.path() + QStringLiteral("/missing"));
}

} // namespace
