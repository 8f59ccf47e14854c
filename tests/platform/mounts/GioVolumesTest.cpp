#include "platform/mounts/GioVolumes.h"

#include "EventLoop.h"
#include "platform/files/MainThreadCalls.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <sys/mount.h>

namespace {

// The root comes first; its space and name are read on the pool and come
// with `changed`, the main thread asking nothing of any volume.
TEST(GioVolumes, ListsTheRootFirstWithItsSpaceReadInTheBackground)
{
    MainThreadCalls::startRecording();
    GioVolumes volumes;
    const auto root = [&] { return volumes.mounted().first(); };
    EXPECT_EQ(root().path, QStringLiteral("/"));
    EXPECT_TRUE(waitUntil([&] { return root().totalCapacity.has_value(); }));
    const QList<MountedVolume> mounted = volumes.mounted();
    MainThreadCalls::stopRecording();
    EXPECT_EQ(MainThreadCalls::recorded(), QStringList());
    ASSERT_FALSE(mounted.isEmpty());
    EXPECT_EQ(mounted.first().name, GioVolumes::rootName());
    EXPECT_FALSE(mounted.first().name->isEmpty());
    ASSERT_TRUE(mounted.first().availableCapacity && mounted.first().totalCapacity);
    EXPECT_GT(*mounted.first().totalCapacity, 0);
    EXPECT_LE(*mounted.first().availableCapacity, *mounted.first().totalCapacity);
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
    MainThreadCalls::startRecording();
    EXPECT_TRUE(waitUntil([&] { return !changes.isEmpty(); }));
    EXPECT_TRUE(listed());
    // Its space follows from the pool.
    const auto space = [&] {
        for (const MountedVolume& volume : volumes.mounted())
            if (volume.path == point)
                return volume.totalCapacity;
        return std::optional<qint64>();
    };
    EXPECT_TRUE(waitUntil([&] { return space() == 1024 * 1024; }));
    MainThreadCalls::stopRecording();
    EXPECT_EQ(MainThreadCalls::recorded(), QStringList());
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
