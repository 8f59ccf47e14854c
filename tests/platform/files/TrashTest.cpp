/*
 * Covers the Trash as text and path rules and as real moves on disk. An item lies in a trash's
 * `files` folder and its record, which names the original place, in `info`; the tests follow an
 * item from trashItem() or a handmade record back to that place through info(). The home trash
 * lies wherever XDG_DATA_HOME points and is shared by the tests, which don't empty it. Those that
 * trash into it therefore go by the path trashItem() returns and not by a fixed name.
 */
#include "platform/files/Trash.h"

#include "QtPrinters.h"
#include "TreeBuilder.h"
#include "support/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

TEST(Trash, homeTrashFollowsXdgDataHome)
{
    // The variable may hold a trailing or doubled slash; cleanPath() removes it, so the comparison
    // is between tidy paths.
    EXPECT_EQ(Trash::homeTrash(), QDir::cleanPath(qEnvironmentVariable("XDG_DATA_HOME")) + QStringLiteral("/Trash"));
    EXPECT_EQ(Trash::filesFolder(QStringLiteral("/t")), QStringLiteral("/t/files"));
    EXPECT_EQ(Trash::infoFolder(QStringLiteral("/t")), QStringLiteral("/t/info"));
}

TEST(Trash, parsesInfoFiles)
{
    // Percent escapes stand for bytes, not characters: %C3%A9 is the two-byte UTF-8 form of é and
    // has to be decoded as a pair.
    const auto info = Trash::parseInfo("[Trash Info]\nPath=/home/u/a%20b%C3%A9.txt\nDeletionDate=2024-05-06T07:08:09\n");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->originalPath, QStringLiteral("/home/u/a bé.txt"));
    EXPECT_EQ(info->deletionDate, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));

    // The second argument is the volume that a relative path is joined to. A missing date doesn't
    // spoil the record, it only leaves deletionDate invalid.
    const auto relative = Trash::parseInfo("[Trash Info]\nPath=photos/x.jpg\n", QStringLiteral("/media/u/Stick"));
    ASSERT_TRUE(relative);
    EXPECT_EQ(relative->originalPath, QStringLiteral("/media/u/Stick/photos/x.jpg"));
    EXPECT_FALSE(relative->deletionDate.isValid());

    // A relative path that climbs out of its volume, no group, no path: no record.
    EXPECT_FALSE(Trash::parseInfo("[Trash Info]\nPath=../../etc/passwd\n", QStringLiteral("/media/u/Stick")));
    EXPECT_FALSE(Trash::parseInfo("Path=/a\n"));
    EXPECT_FALSE(Trash::parseInfo("[Trash Info]\nDeletionDate=2024-05-06T07:08:09\n"));
    EXPECT_FALSE(Trash::parseInfo(QByteArray()));
}

TEST(Trash, findsTheInfoOfATrashedItem)
{
    const QString trash = Trash::homeTrash();
    TreeBuilder::build(trash, QStringLiteral("files/report.txt = x\ninfo/\n"));
    QFile infoFile(trash + QStringLiteral("/info/report.txt.trashinfo"));
    ASSERT_TRUE(infoFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    infoFile.write("[Trash Info]\nPath=/home/u/report.txt\nDeletionDate=2024-01-01T00:00:00\n");
    infoFile.close();

    const QString item = trash + QStringLiteral("/files/report.txt");
    EXPECT_EQ(Trash::trashHolding(item), trash);
    // The suffix goes after the whole file name, so the extension stays: report.txt gives
    // report.txt.trashinfo.
    EXPECT_EQ(Trash::infoFile(item), trash + QStringLiteral("/info/report.txt.trashinfo"));
    const auto info = Trash::info(item);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->originalPath, QStringLiteral("/home/u/report.txt"));

    // A parent called `files` isn't enough, the folder above it has to be a trash.
    EXPECT_FALSE(Trash::trashHolding(QStringLiteral("/home/u/files/x")));
    // A volume's trash is either `.Trash-` with the user id or a folder named by the id inside
    // `.Trash`. The test creates neither, so the answer has to come from the shape of the path.
    EXPECT_EQ(Trash::trashHolding(QStringLiteral("/media/u/Stick/.Trash-%1/files/x").arg(::getuid())),
              QStringLiteral("/media/u/Stick/.Trash-%1").arg(::getuid()));
    EXPECT_EQ(Trash::trashHolding(QStringLiteral("/media/u/Stick/.Trash/%1/files/x").arg(::getuid())),
              QStringLiteral("/media/u/Stick/.Trash/%1").arg(::getuid()));
    // Inside a trash but without a record, and then outside any trash: both give no value.
    EXPECT_FALSE(Trash::info(trash + QStringLiteral("/files/unknown")));
    EXPECT_FALSE(Trash::info(QStringLiteral("/tmp/not-trashed")));
}

TEST(Trash, infoTextRoundTrips)
{
    // Whole seconds, because the record's date has no fraction and milliseconds would not survive
    // the round trip.
    const QDateTime when(QDate(2025, 2, 3), QTime(4, 5, 6));
    const QString odd = QStringLiteral("/home/u/50% off é & [x]#1.txt");
    const QByteArray text = Trash::infoContent(odd, when);
    // The percent sign must itself be escaped as %25, or it could be taken for the start of an
    // escape on reading. Slashes and dots stay as they are.
    EXPECT_TRUE(text.startsWith("[Trash Info]\nPath=/home/u/50%25%20off%20%C3%A9%20%26%20%5Bx%5D%231.txt\n")) << text.constData();
    EXPECT_EQ(Trash::parseInfo(text), (Trash::Info{odd, when}));

    // On a volume the path is kept relative to it.
    const QByteArray relative = Trash::infoContent(QStringLiteral("/media/u/Stick/a b.txt"), when, QStringLiteral("/media/u/Stick"));
    EXPECT_TRUE(relative.contains("\nPath=a%20b.txt\n"));
    // Reading needs the same volume that was given for writing, since the record holds only `a
    // b.txt`.
    EXPECT_EQ(Trash::parseInfo(relative, QStringLiteral("/media/u/Stick"))->originalPath, QStringLiteral("/media/u/Stick/a b.txt"));
}

TEST(Trash, trashingWritesTheRecordAndTakesAFreeName)
{
    TempTree tree(QStringLiteral("one/report.txt = 1\ntwo/report.txt = 2\nbroken -> nowhere\nfolder/inner.txt = i"));
    // 244 bytes, so that the record's name with `.trashinfo` has 254 and just fits the usual limit
    // of 255.
    const QString longName = QString(240, u'x') + QStringLiteral(".txt");
    TreeBuilder::build(tree.root(), longName + QStringLiteral(" = long"));
    const QString files = Trash::filesFolder(Trash::homeTrash());

    const auto first = Trash::trashItem(tree.path(QStringLiteral("one/report.txt")));
    const auto second = Trash::trashItem(tree.path(QStringLiteral("two/report.txt")));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(Paths::parent(*first), files);
    EXPECT_NE(*first, *second);
    // section() takes the text before the first space. A name such as `report 2.txt` gives
    // `report`, while an unchanged `report.txt` would give itself and fail, so the addition must
    // sit between base name and extension.
    EXPECT_EQ(Paths::fileName(*second).section(u' ', 0, 0), QStringLiteral("report"));
    EXPECT_TRUE(Paths::fileName(*second).endsWith(QStringLiteral(".txt")));
    // With no record the empty Info makes the comparison fail, where reading the missing value
    // directly would be undefined.
    EXPECT_EQ(Trash::info(*second).value_or(Trash::Info{}).originalPath, tree.path(QStringLiteral("two/report.txt")));
    QFile secondFile(*second);
    ASSERT_TRUE(secondFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(secondFile.readAll(), "2");

    for (const QString& name : {QStringLiteral("broken"), QStringLiteral("folder"), longName}) {
        const auto trashed = Trash::trashItem(tree.path(name));
        ASSERT_TRUE(trashed) << name.toStdString() << ": " << trashed.error().message.toStdString();
        // exists() follows links and is false for a broken one even while it is still there, hence
        // the second question.
        EXPECT_FALSE(QFileInfo(tree.path(name)).exists() || QFileInfo(tree.path(name)).isSymLink());
        // The 10 is the length of `.trashinfo`: the name chosen in the trash must leave room for
        // it in the record's name.
        EXPECT_LE(Paths::encoded(Paths::fileName(*trashed)).size() + 10, 255);
        EXPECT_EQ(Trash::info(*trashed).value_or(Trash::Info{}).originalPath, tree.path(name));
    }

    const auto missing = Trash::trashItem(tree.path(QStringLiteral("missing.txt")));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, QStringLiteral("“missing.txt” couldn’t be moved to the Trash because it doesn’t exist."));
    EXPECT_FALSE(Trash::trashItem(Trash::homeTrash())); // never the trash itself
    // The parent holds the trash, so trashing it would mean moving a folder into itself.
    EXPECT_FALSE(Trash::trashItem(Paths::parent(Trash::homeTrash())));
}

TEST(Trash, aRecordOfAnItemInTheTrashIsNeverReplaced)
{
    TempTree tree(QStringLiteral("a.txt = a"));
    const auto trashed = Trash::trashItem(tree.path(QStringLiteral("a.txt")));
    ASSERT_TRUE(trashed);
    // The item still lies in the trash, so its record is in use: the write is refused and the
    // first original path stays.
    EXPECT_FALSE(Trash::writeInfo(*trashed, QStringLiteral("/elsewhere/a.txt")));
    EXPECT_EQ(Trash::info(*trashed).value_or(Trash::Info{}).originalPath, tree.path(QStringLiteral("a.txt")));

    // A record left without its item is stale and gives way.
    const QString free = Paths::appending(Trash::filesFolder(Trash::homeTrash()), QStringLiteral("stale.txt"));
    // infoFile() works out the record's path for an item that doesn't exist, which is what makes a
    // stale record possible here.
    QFile stale(*Trash::infoFile(free));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("[Trash Info]\nPath=/old\n");
    stale.close();
    EXPECT_TRUE(Trash::writeInfo(free, QStringLiteral("/new/stale.txt")));
    Trash::removeInfo(free);
    EXPECT_FALSE(QFile::exists(*Trash::infoFile(free)));
    EXPECT_FALSE(Trash::writeInfo(QStringLiteral("/not/a/trash/x"), QStringLiteral("/x")));
}

// An item trashed on a volume mounted anywhere (not only where the desktop
// mounts drives) goes to that volume's own trash, and the Trash lists that
// trash once, even when the volume is mounted at a second place as well.
// Mounting needs root (or the capability); elsewhere the test is skipped.
TEST(Trash, listsTheTrashOfEveryVolumeItWritesTo)
{
    QTemporaryDir mounts;
    ASSERT_TRUE(mounts.isValid());
    const QString point = mounts.filePath(QStringLiteral("data"));
    const QString again = mounts.filePath(QStringLiteral("again"));
    ASSERT_TRUE(QDir().mkpath(point) && QDir().mkpath(again));
    const QByteArray pointBytes = QFile::encodeName(point);
    const QByteArray againBytes = QFile::encodeName(again);
    if (::mount("tollin-test", pointBytes.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    // The second mount is optional. Without it the count below must still be one.
    const bool bound = ::mount(pointBytes.constData(), againBytes.constData(), nullptr, MS_BIND, nullptr) == 0;
    TreeBuilder::build(point, QStringLiteral("report.txt = r"));

    const auto trashed = Trash::trashItem(Paths::appending(point, QStringLiteral("report.txt")));
    // Taken while both mounts are up, as the same trash can be reached twice only then.
    const QStringList listed = Trash::volumeTrashes();
    if (bound)
        ::umount2(againBytes.constData(), MNT_DETACH);
    ASSERT_TRUE(trashed) << trashed.error().message.toStdString();
    const QString trash = Paths::appending(point, QStringLiteral(".Trash-") + QString::number(::getuid()));
    // The volume is newly made and empty, so no other item can force a different name.
    EXPECT_EQ(*trashed, Paths::appending(Trash::filesFolder(trash), QStringLiteral("report.txt")));
    // Either mount point may be the one listed, but the sum must be 1: 0 would mean the trash was
    // missed, 2 that it was listed under both.
    EXPECT_EQ(listed.count(trash) + listed.count(Paths::appending(again, Paths::fileName(trash))), 1) << listed.join(u' ').toStdString();
    EXPECT_FALSE(listed.contains(Trash::homeTrash()));
    EXPECT_EQ(Trash::info(*trashed).value_or(Trash::Info{}).originalPath, Paths::appending(point, QStringLiteral("report.txt")));
    // Has to come before `mounts` goes out of scope, since a folder with something mounted on it
    // can't be removed.
    ASSERT_EQ(::umount2(pointBytes.constData(), MNT_DETACH), 0);
}
