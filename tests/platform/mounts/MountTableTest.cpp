// The mount table: parsing the kernel's mountinfo lines and choosing the
// mounts that stand for the user's volumes.
#include "platform/mounts/MountTable.h"

#include "platform/files/MainThreadCalls.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

MountTable::Entry mountEntry(const char* path, const char* type)
{
    return {QString::fromUtf8(path), QString::fromLatin1(type), QStringLiteral("src")};
}

TEST(MountTable, ParsesPathsTypesAndSourcesSkippingBrokenLines)
{
    const QByteArray text = "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
                            "27 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
                            "60 27 0:50 / /mnt/My\\040Disk rw,relatime shared:9 master:2 - tmpfs scratch rw,size=4k\n"
                            "61 27 0:51 / /home/ann/back\\134slash rw - vfat /dev/sdb1 rw\n"
                            "garbage without fields\n"
                            "62 27 0:52 / /mnt/cut rw\n"
                            "\n";
    const QList<MountTable::Entry> entries = MountTable::parse(text);
    const QList<MountTable::Entry> expected{
        {QStringLiteral("/proc"), QStringLiteral("proc"), QStringLiteral("proc")},
        {QStringLiteral("/"), QStringLiteral("ext4"), QStringLiteral("/dev/vda")},
        {QStringLiteral("/mnt/My Disk"), QStringLiteral("tmpfs"), QStringLiteral("scratch")},
        {QStringLiteral("/home/ann/back\\slash"), QStringLiteral("vfat"), QStringLiteral("/dev/sdb1")},
    };
    EXPECT_EQ(entries, expected);
}

TEST(MountTable, ShowsMountsWhereVolumesGoAndHidesTheSystemsOwn)
{
    struct Case {
        const char* path;
        const char* type;
        bool shown;
    };
    const Case cases[] = {
        {"/mnt/scratch", "tmpfs", true},
        {"/mnt", "ext4", true},
        {"/media/usb", "vfat", true},
        {"/media/ann/Photos", "exfat", true},
        {"/run/media/ann/Backup", "ext4", true},
        {"/home/ann/remote", "fuse.sshfs", true},
        {"/", "ext4", false},
        {"/mnt/sandbox/tools/v1/python", "tmpfs", false},  // deep inside /mnt: a program's own
        {"/run/media/bob/Backup", "ext4", false},          // another user's
        {"/run/user/1000", "tmpfs", false},
        {"/dev/shm", "tmpfs", false},
        {"/tmp", "tmpfs", false},
        {"/sys/fs/cgroup", "tmpfs", false},
        {"/home/ann", "ext4", false},                      // the home folder itself
        {"/home/ann/.cache/gvfs", "fuse.gvfsd-fuse", false},
        {"/home/ann/.local/share/box", "ext4", false},     // in a hidden folder
        {"/media/cdrom", "autofs", false},
        {"/mnt/proc", "proc", false},
        {"/home/annex/data", "ext4", false},               // beside the home folder, not inside it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MountTable::isShownToUser(mountEntry(c.path, c.type), QStringLiteral("/home/ann"), QStringLiteral("ann")),
                  c.shown)
            << c.path;
    }
}

TEST(MountTable, TheMountHoldingAPathIsTheDeepestAndTheLaterOfTwoOnOnePoint)
{
    const QList<MountTable::Entry> table = MountTable::parse("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                                             "2 1 0:5 / /mnt/a rw - tmpfs first rw\n"
                                                             "3 1 0:6 / /mnt/a rw - nfs server:/a rw\n"
                                                             "4 1 0:7 / /mnt/a/b rw - cifs //host/b rw\n");
    struct Case {
        const char* path;
        const char* type;
    };
    const Case cases[] = {
        {"/", "ext4"},
        {"/home/ann", "ext4"},
        {"/mnt/a", "nfs"},           // the later mount hides the earlier
        {"/mnt/a/docs", "nfs"},
        {"/mnt/ab", "ext4"},         // a longer name beside the mount is not inside it
        {"/mnt/a/b", "cifs"},
        {"/mnt/a/b/c", "cifs"},
    };
    for (const Case& c : cases) {
        const std::optional<MountTable::Entry> entry = MountTable::holding(table, QString::fromUtf8(c.path));
        ASSERT_TRUE(entry.has_value()) << c.path;
        EXPECT_EQ(entry->type, QString::fromUtf8(c.type)) << c.path;
    }
    EXPECT_FALSE(MountTable::holding({}, QStringLiteral("/mnt")).has_value());
}

TEST(MountTable, NetworkAndFuseFileSystemsAnswerRemotely)
{
    struct Case {
        const char* type;
        bool network;
        bool fuse;
    };
    const Case cases[] = {
        {"nfs", true, false},        {"nfs4", true, false},         {"cifs", true, false},
        {"smb3", true, false},       {"9p", true, false},           {"fuse.sshfs", true, true},
        {"sshfs", true, false},      {"fuse.gvfsd-fuse", true, true}, {"fuse", false, true},
        {"fuseblk", false, true},    {"fuse.mergerfs", false, true}, {"ext4", false, false},
        {"tmpfs", false, false},     {"btrfs", false, false},       {"fusectl", false, false},
    };
    for (const Case& c : cases) {
        const QString type = QString::fromLatin1(c.type);
        EXPECT_EQ(MountTable::isNetworkFileSystem(type), c.network) << c.type;
        EXPECT_EQ(MountTable::isFuse(type), c.fuse) << c.type;
        EXPECT_EQ(MountTable::answersRemotely(type), c.network || c.fuse) << c.type;
    }
}

// A volume is its mount point; in gvfs's FUSE folder each share is one of its own.
TEST(MountTable, TheVolumeOfAPathIsItsMountOrItsShareInTheGvfsFolder)
{
    const QList<MountTable::Entry> table = MountTable::parse(
        "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
        "2 1 0:5 / /mnt/share rw - fuse hanging_share rw\n"
        "3 1 0:6 / /run/user/1000/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw\n");
    struct Case {
        const char* path;
        const char* volume;
    };
    const Case cases[] = {
        {"/home/ann/Documents", "/"},
        {"/mnt/share", "/mnt/share"},
        {"/mnt/share/a/b", "/mnt/share"},
        {"/run/user/1000/gvfs", "/run/user/1000/gvfs"},
        {"/run/user/1000/gvfs/sftp:host=one", "/run/user/1000/gvfs/sftp:host=one"},
        {"/run/user/1000/gvfs/sftp:host=one/home/ann", "/run/user/1000/gvfs/sftp:host=one"},
        {"/run/user/1000/gvfs/smb-share:server=two,share=d/x", "/run/user/1000/gvfs/smb-share:server=two,share=d"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MountTable::volumeOf(table, QString::fromUtf8(c.path)), QString::fromUtf8(c.volume)) << c.path;
    EXPECT_EQ(MountTable::volumeOf({}, QStringLiteral("/home")), QString());
}

// The current table is the kernel's, read again only when the kernel tells of a change.
TEST(MountTable, TheCurrentTableIsTheKernelsAndIsKeptWhileNothingChanges)
{
    const std::shared_ptr<const QList<MountTable::Entry>> first = MountTable::current();
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, MountTable::read());
    EXPECT_EQ(MountTable::current(), first);
}

// The user's mounts come from the table alone: nothing asks a volume, whose
// readability and space the volume list reads in the background.
TEST(MountTable, ListsTheUsersMountsOnceFromTheTableAlone)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString disk = QDir(QDir::homePath()).filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    const QByteArray line = "70 27 0:60 / " + QFile::encodeName(disk) + " rw - tmpfs scratch rw\n";
    const QString missing = QDir::homePath() + QStringLiteral("/missing");
    const QByteArray gone = "71 27 0:61 / " + QFile::encodeName(missing) + " rw - ext4 /dev/sdc rw\n";
    const QString share = QDir(QDir::homePath()).filePath(QStringLiteral("share"));
    const QByteArray remote = "72 27 0:62 / " + QFile::encodeName(share) + " rw - nfs4 server:/export rw\n";
    QFile table(home.filePath(QStringLiteral("mountinfo")));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("27 1 254:0 / / rw - ext4 /dev/vda rw\n" + line + line + gone + remote);
    table.close();

    MainThreadCalls::startRecording();
    const QList<MountedVolume> volumes = MountTable::userMounts(MountTable::read(table.fileName()));
    MainThreadCalls::stopRecording();
    EXPECT_EQ(MainThreadCalls::recorded(), QStringList());
    ASSERT_EQ(volumes.size(), 3);
    const MountedVolume& volume = volumes.first();
    EXPECT_EQ(volume.path, disk);
    EXPECT_FALSE(volume.name.has_value());
    EXPECT_EQ(volume.isEjectable, false);
    EXPECT_EQ(volume.isRemovable, false);
    EXPECT_EQ(volume.format, QStringLiteral("tmpfs"));
    EXPECT_EQ(volume.isLocal, true);
    EXPECT_EQ(volumes[1].path, missing);
    EXPECT_EQ(volumes[2].path, share);
    EXPECT_EQ(volumes[2].format, QStringLiteral("nfs4"));
    EXPECT_EQ(volumes[2].isLocal, false);
    for (const MountedVolume& listed : volumes)
        EXPECT_FALSE(listed.totalCapacity || listed.availableCapacity) << qPrintable(listed.path);

    EXPECT_TRUE(MountTable::userMounts(MountTable::read(home.filePath(QStringLiteral("none")))).isEmpty());
}

} // namespace
