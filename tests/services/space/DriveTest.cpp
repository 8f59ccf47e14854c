// Drives from the mounted volumes: their fields, defaults and order.
#include "services/space/Drive.h"

#include "platform/mounts/Volumes.h"

#include "FakeVolumes.h"

#include <gtest/gtest.h>

namespace {

// Only the path and, if given, the name are set. The other fields keep the state of a fresh
// MountedVolume, so a test states just the values it depends on.
MountedVolume driveVolume(const QString& path, std::optional<QString> name = std::nullopt)
{
    MountedVolume volume;
    volume.path = path;
    volume.name = std::move(name);
    return volume;
}

} // namespace

TEST(DriveTest, AVolumeWithoutValuesTakesTheDefaults)
{
    // Without a name the last part of the path is used, here "Scratch". Missing capacities become
    // 0 and a missing format an empty string; the path doubles as the id.
    const Drive drive = Drive::from(driveVolume(QStringLiteral("/media/Scratch")));
    EXPECT_EQ(drive, (Drive{QStringLiteral("/media/Scratch"), QStringLiteral("Scratch"), 0, 0, QString(), false, false, false}));
    EXPECT_EQ(drive.id(), QStringLiteral("/media/Scratch"));
}

TEST(DriveTest, EjectableAndNetworkFollowWhatTheVolumeReports)
{
    struct Case {
        const char* path;
        std::optional<bool> ejectable, removable, internal, local;
        bool isEjectable, isNetwork;
    };
    // One sign is enough to make a drive ejectable: ejectable is true, removable is true, or
    // internal is false. An unset internal is no sign, which separates /media/fixed from
    // /media/disk. The root is never ejectable, even with all three signs. A drive is a network
    // drive when local is reported as false; unset does not count.
    const Case cases[] = {
        {"/media/usb", true, std::nullopt, std::nullopt, true, true, false},
        {"/media/card", false, true, std::nullopt, std::nullopt, true, false},
        {"/media/disk", false, false, false, std::nullopt, true, false},
        {"/media/fixed", false, false, std::nullopt, std::nullopt, false, false},
        {"/", true, true, false, std::nullopt, false, false},
        {"/mnt/share", std::nullopt, std::nullopt, true, false, false, true},
    };
    for (const Case& c : cases) {
        MountedVolume volume = driveVolume(QString::fromLatin1(c.path));
        volume.isEjectable = c.ejectable;
        volume.isRemovable = c.removable;
        volume.isInternal = c.internal;
        volume.isLocal = c.local;
        const Drive drive = Drive::from(volume);
        EXPECT_EQ(drive.isEjectable, c.isEjectable) << c.path;
        EXPECT_EQ(drive.isNetwork, c.isNetwork) << c.path;
        EXPECT_EQ(drive.isStartup, QString::fromLatin1(c.path) == QStringLiteral("/")) << c.path;
    }
}

TEST(DriveTest, TheRootComesFirstThenNamesInNaturalOrderKeepingTies)
{
    // Drive::all() takes no arguments and gets its volumes from this fake, so the fake must exist
    // before the call and stay alive until the last one.
    FakeVolumes volumes;
    // Two drives share a name and differ in path and capacity, which makes their relative order
    // visible after sorting.
    MountedVolume first = driveVolume(QStringLiteral("/media/a"), QStringLiteral("Same"));
    first.totalCapacity = 1;
    MountedVolume second = driveVolume(QStringLiteral("/media/b"), QStringLiteral("Same"));
    second.totalCapacity = 2;
    MountedVolume root = driveVolume(QStringLiteral("/"), QStringLiteral("Zeta"));
    root.availableCapacity = 5;
    root.totalCapacity = 10;
    root.format = QStringLiteral("ext4");
    // The input is out of order on purpose, with first before second. The root stands at index 3,
    // which the change further down relies on.
    volumes.list = {driveVolume(QStringLiteral("/media/10"), QStringLiteral("Disk 10")), first,
                    driveVolume(QStringLiteral("/media/2"), QStringLiteral("disk 2")), root, second,
                    driveVolume(QStringLiteral("/media/data"), QStringLiteral("Data")),
                    driveVolume(QStringLiteral("/media/backup"), QStringLiteral("backup"))};
    const QList<Drive> drives = Drive::all();
    QStringList order;
    for (const Drive& drive : drives)
        order.append(drive.url);
    // By name alone "Zeta" would be last, but the root leads. The rest ignores case and compares
    // digits as numbers: backup, Data, disk 2, Disk 10, then the two called Same in input order.
    EXPECT_EQ(order, (QStringList{QStringLiteral("/"), QStringLiteral("/media/backup"), QStringLiteral("/media/data"),
                                  QStringLiteral("/media/2"), QStringLiteral("/media/10"), QStringLiteral("/media/a"),
                                  QStringLiteral("/media/b")}));
    EXPECT_EQ(drives.first().free, 5);
    EXPECT_EQ(drives.first().total, 10);
    EXPECT_EQ(drives.first().format, QStringLiteral("ext4"));

    // A fresh reading of unchanged volumes is equal; a change of free space is not.
    EXPECT_EQ(Drive::all(), drives);
    // Index 3 is the root, whose free space drops from 5 to 4.
    volumes.list[3].availableCapacity = 4;
    EXPECT_NE(Drive::all(), drives);
}
