#include "platform/mounts/GioVolumes.h"

#include "EventLoop.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <sys/mount.h>

namespace {

TEST(GioVolumes, ListsTheRootFirstWithItsSpace)
{
    GioVolumes volumes;
    const QList<MountedVolume> mounted = volumes.mounted();
    ASSERT_FALSE(mounted.isEmpty());
    const MountedVolume& root = mounted.first();
    EXPECT_EQ(root.path, QStringLiteral("/"));
    EXPECT_EQ(root.name, GioVolumes::rootName());
    EXPECT_FALSE(root.name->isEmpty());
    ASSERT_TRUE(root.availableCapacity && root.totalCapacity);
    EXPECT_GT(*root.totalCapacity, 0);
    EXPECT_LE(*root.availableCapacity, *root.totalCapacity);
    QSet<QString> paths;
    for (const MountedVolume& volume : mounted) {
        EXPECT_TRUE(volume.path.startsWith(u'/'));
        EXPECT_FALSE(paths.contains(volume.path));
        paths.insert(volume.path);
    }
}

// A tmpfs mounted by hand in the home folder is no volume of the desktop's
// monitor, yet it is listed, and mounting and unmounting it are announced.
// Mounting needs root (or the capability); elsewhere the test is skipped.
TEST(GioVolumes, ListsATmpfsMountedByHandAndFollowsItsMountAndUnmount)
{
    const QString point = QDir::homePath() + QStringLiteral("/Scratch");
    ASSERT_TRUE(QDir().mkpath(point));
    GioVolumes volumes;
    QSignalSpy changes(&volumes, &Volumes::changed);
    const QByteArray path = QFile::encodeName(point);
    if (::mount("tollin-test", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    const auto listed = [&] {
        const QList<MountedVolume> mounted = volumes.mounted();
        return std::find_if(mounted.cbegin(), mounted.cend(), [&](const MountedVolume& v) { return v.path == point; })
               != mounted.cend();
    };
    EXPECT_TRUE(waitUntil([&] { return !changes.isEmpty(); }));
    EXPECT_TRUE(listed());
    const qsizetype before = changes.size();
    ASSERT_EQ(::umount2(path.constData(), MNT_DETACH), 0);
    EXPECT_TRUE(waitUntil([&] { return changes.size() > before; }));
    EXPECT_FALSE(listed());
}

TEST(GioVolumes, CapacitiesOfAMissingPathAreAbsent)
{
    const auto [available, total] = Volumes::capacities(QStringLiteral("/no/such/folder"));
    EXPECT_FALSE(available || total);
}

} // namespace
