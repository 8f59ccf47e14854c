/*
 * Checks the volume list of the machine the tests run on: the root comes first with its name and
 * space, paths are absolute and unique, and a missing path has no capacities.
 */
#include "platform/GioVolumes.h"

#include <gtest/gtest.h>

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
    // Both optionals must hold a value before the lines below dereference them, so this check is
    // an ASSERT.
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

TEST(GioVolumes, CapacitiesOfAMissingPathAreAbsent)
{
    const auto [available, total] = Volumes::capacities(QStringLiteral("/no/such/folder"));
    EXPECT_FALSE(available || total);
}

} // namespace
