/*
 * Runs the duplicate finder over temporary folder trees and checks which files are grouped, in
 * what order, and when a scan counts as partial. File content can come from a seed, so equal size
 * and seed give true duplicates, while one changed byte gives a near miss. A scan takes a root, a
 * minimum size and a file limit, and its groups are compared with expected paths relative to that
 * root. Group ids, the suggested file to keep and digests are checked directly, without a scan.
 */
#include "services/tools/Duplicates.h"

#include "TestFiles.h"
#include "TreeBuilder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far above the largest tree here, 50 files, so a scan given this limit does not turn partial by
// reaching it.
constexpr qint64 duplicateNoLimit = 300'000;

// `size` bytes of a pattern that depends on `seed`.
QByteArray duplicatePattern(qint64 size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Unsigned arithmetic wraps modulo 2^32, so a size and seed give the same bytes on every run;
    // signed overflow would be undefined.
    quint32 state = quint32(seed) * 2654435761u + 1;
    for (qint64 i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        // Takes the top byte because the low bits of a generator modulo a power of two repeat
        // quickly: the lowest byte has a period of at most 256.
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

// ASSERT_EQ needs a function that returns void, and its failure leaves only this helper, not the
// calling test. Zero nanoseconds let a test compare the time with a whole second exactly.
void setDuplicateModified(const QString& path, qint64 secondsSince1970)
{
    const struct timespec times[2] = {{secondsSince1970, 0}, {secondsSince1970, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

QStringList duplicateNames(const Duplicates::Group& group, const QString& root)
{
    QStringList names;
    // Keeps the group's own order, so callers can check sorting as well as membership.
    for (const Duplicates::File& file : group.files)
        names.append(QDir(root).relativeFilePath(file.url));
    return names;
}

TEST(Duplicates, NarrowsBySizeThenHeadThenWholeFile)
{
    TempTree tree;
    const QString root = tree.root();
    // Equal small files: the head digest covers them whole.
    writeFile(root + "/small/a.txt", "0123456789");
    writeFile(root + "/small/deep/er/b.txt", "0123456789");
    writeFile(root + "/small/c.txt", "9876543210"); // same size, other content
    // Equal at exactly the head size.
    writeFile(root + "/head/x.bin", duplicatePattern(65'536, 1));
    writeFile(root + "/head/y.bin", duplicatePattern(65'536, 1));
    // Same first 4 KiB, different before the end of the head: no group.
    QByteArray early = duplicatePattern(30'000, 5);
    writeFile(root + "/early/u.bin", early);
    // Flips one bit past 4 KiB but inside the first 65,536 bytes. The size stays equal, so only
    // content can tell the two apart.
    early[20'000] = char(early[20'000] ^ 1);
    writeFile(root + "/early/v.bin", early);
    // Same first 65,536 bytes, different later: no group.
    QByteArray late = duplicatePattern(100'000, 2);
    writeFile(root + "/late/p.bin", late);
    // Byte 90,000 lies past the head, so both head digests match and only reading further
    // separates the pair.
    late[90'000] = char(late[90'000] ^ 1);
    writeFile(root + "/late/q.bin", late);
    // Equal past the head.
    writeFile(root + "/big/1.bin", duplicatePattern(300'000, 3));
    writeFile(root + "/big/2.bin", duplicatePattern(300'000, 3));
    writeFile(root + "/big/3.bin", duplicatePattern(300'000, 3));
    // A size nobody else has.
    writeFile(root + "/alone.bin", duplicatePattern(1234, 4));

    const Duplicates::Scan scan = Duplicates::find(root, 1, duplicateNoLimit);
    // 3 small, 2 head, 2 early, 2 late, 3 big and 1 alone: files that join no group count too.
    EXPECT_EQ(scan.files, 13);
    EXPECT_FALSE(scan.isPartial);
    ASSERT_EQ(scan.groups.size(), 3);
    // Groups come by wasted space: 2 × 300,000, then 65,536, then 10.
    EXPECT_EQ(scan.groups[0].size, 300'000);
    EXPECT_EQ(scan.groups[0].files.size(), 3);
    EXPECT_EQ(scan.groups[1].size, 65'536);
    EXPECT_EQ(scan.groups[2].size, 10);
    QStringList small = duplicateNames(scan.groups[2], root);
    // Files in a group are ordered by modification time, which this test does not set, so the
    // names are sorted before comparing.
    small.sort();
    EXPECT_EQ(small, (QStringList{"small/a.txt", "small/deep/er/b.txt"}));
}

TEST(Duplicates, PassesOverSkippedHiddenLinkedAndOtherNames)
{
    // The plain file build is passed over while the folder Build is entered, so skipped names are
    // matched by case and apply to files as well as folders.
    TempTree tree(R"(
        build = same
        Build/inside.txt = same
        node_modules/x.txt = same
        vendor/x.txt = same
        .hidden = same
        .config/y.txt = same
        kept.txt = same
        link.txt -> kept.txt
        linked-folder -> Build
    )");
    const QString root = tree.root();
    // Following either link would reach kept.txt or Build/inside.txt a second time and raise the
    // count above 2.
    const Duplicates::Scan scan = Duplicates::find(root, 1, duplicateNoLimit);
    EXPECT_EQ(scan.files, 2); // Build/inside.txt and kept.txt
    ASSERT_EQ(scan.groups.size(), 1);
    EXPECT_EQ(duplicateNames(scan.groups[0], root).size(), 2);
    EXPECT_TRUE(duplicateNames(scan.groups[0], root).contains("Build/inside.txt"));
    EXPECT_TRUE(duplicateNames(scan.groups[0], root).contains("kept.txt"));
}

TEST(Duplicates, HardLinksToOneFileAreNotAPair)
{
    TempTree tree("a.txt = twins\nc.txt = other");
    const QString root = tree.root();
    // Both names now lead to the same data on disk, so removing one would free nothing.
    ASSERT_EQ(::link(QFile::encodeName(root + "/a.txt").constData(), QFile::encodeName(root + "/b.txt").constData()), 0);
    EXPECT_TRUE(Duplicates::find(root, 1, duplicateNoLimit).groups.isEmpty());

    tree.add("d.txt = twins");
    const Duplicates::Scan scan = Duplicates::find(root, 1, duplicateNoLimit);
    ASSERT_EQ(scan.groups.size(), 1);
    EXPECT_EQ(scan.groups[0].files.size(), 2); // one name of the linked file, and d.txt
    // Only d.txt is named, because either a.txt or b.txt may stand for the linked file.
    EXPECT_TRUE(duplicateNames(scan.groups[0], root).contains("d.txt"));
}

TEST(Duplicates, MinimumSizeDecidesWhetherEmptyFilesAreCompared)
{
    TempTree tree("e1\ne2\nsub/e3\nfull.txt = x");
    const Duplicates::Scan counted = Duplicates::find(tree.root(), 1, duplicateNoLimit);
    // Files below the minimum size are still counted; they are only kept out of the groups.
    EXPECT_EQ(counted.files, 4);
    EXPECT_TRUE(counted.groups.isEmpty());

    const Duplicates::Scan all = Duplicates::find(tree.root(), 0, duplicateNoLimit);
    ASSERT_EQ(all.groups.size(), 1);
    EXPECT_EQ(all.groups[0].size, 0);
    EXPECT_EQ(all.groups[0].files.size(), 3);
}

TEST(Duplicates, StopsAtTheLimitAndWhenCancelled)
{
    TempTree tree;
    for (int i = 0; i < 50; ++i)
        writeFile(tree.path(QStringLiteral("f%1.txt").arg(i)), "same content");

    const Duplicates::Scan limited = Duplicates::find(tree.root(), 1, 10);
    EXPECT_TRUE(limited.isPartial);
    EXPECT_EQ(limited.files, 10);
    ASSERT_EQ(limited.groups.size(), 1);
    EXPECT_EQ(limited.groups[0].files.size(), 9);

    CancelFlag cancel;
    // Cancelled before the scan starts, so the result is partial from the outset.
    cancel.cancel();
    const Duplicates::Scan cancelled = Duplicates::find(tree.root(), 1, duplicateNoLimit, cancel);
    EXPECT_TRUE(cancelled.isPartial);
    EXPECT_TRUE(cancelled.groups.isEmpty());
}

TEST(Duplicates, AFolderThatCannotBeOpenedGivesAnEmptyCompleteScan)
{
    const Duplicates::Scan scan = Duplicates::find(QStringLiteral("/nonexistent/tollin-duplicates"), 1, duplicateNoLimit);
    // Partial is kept for a scan cut short by the limit or a cancel; a folder that cannot be
    // opened does not set it.
    EXPECT_EQ(scan, (Duplicates::Scan{{}, 0, false}));
}

TEST(Duplicates, OrdersGroupsByWastedSpaceAndFilesByAge)
{
    TempTree tree;
    const QString root = tree.root();
    for (const char* name : {"m/a", "m/b", "m/c"})
        writeFile(root + "/" + name, duplicatePattern(1'000'000, 7)); // wastes 2,000,000
    // Both sets occupy 3,000,000 bytes in total, so ordering by total would tie and ordering by
    // file size would put this one first.
    for (const char* name : {"l/a", "l/b"})
        writeFile(root + "/" + name, duplicatePattern(1'500'000, 8)); // wastes 1,500,000
    for (const char* name : {"t1/x", "t1/y"})
        writeFile(root + "/" + name, duplicatePattern(500, 9)); // 500 each: ties broken by path, descending
    // A different seed from t1 keeps these four 500-byte files in two groups.
    for (const char* name : {"t2/x", "t2/y"})
        writeFile(root + "/" + name, duplicatePattern(500, 10));
    setDuplicateModified(root + "/m/a", 3000);
    setDuplicateModified(root + "/m/b", 1000);
    // Same time as m/b, so the path decides between them, ascending; m/a is newer and comes last.
    setDuplicateModified(root + "/m/c", 1000);
    for (const char* name : {"t1/x", "t1/y", "t2/x", "t2/y"})
        setDuplicateModified(root + "/" + name, 5000);

    const Duplicates::Scan scan = Duplicates::find(root, 1, duplicateNoLimit);
    ASSERT_EQ(scan.groups.size(), 4);
    EXPECT_EQ(duplicateNames(scan.groups[0], root), (QStringList{"m/b", "m/c", "m/a"}));
    EXPECT_EQ(scan.groups[0].wasted(), 2'000'000);
    EXPECT_EQ(scan.groups[1].size, 1'500'000);
    EXPECT_EQ(duplicateNames(scan.groups[2], root), (QStringList{"t2/x", "t2/y"}));
    EXPECT_EQ(duplicateNames(scan.groups[3], root), (QStringList{"t1/x", "t1/y"}));
    EXPECT_EQ(scan.groups[0].files[1].modified, QDateTime::fromSecsSinceEpoch(1000, Qt::UTC));
}

TEST(Duplicates, GroupIdJoinsThePaths)
{
    // The id holds neither size nor times, so null dates are enough here.
    const Duplicates::Group group{4, {{"/a/x.txt", {}}, {"/b/x.txt", {}}}};
    EXPECT_EQ(group.id(), QStringLiteral("/a/x.txt|/b/x.txt"));
}

TEST(Duplicates, SuggestsKeepingTheFirstFileThatIsNotACopy)
{
    // A copy marker must be a separate word or a number in brackets, in any letter case:
    // "photocopy", a bare "copy" and "(old)" do not count, so those files are kept even with a
    // plainer name beside them.
    const struct {
        QStringList names;
        QString kept;
    } cases[] = {
        {{"Report copy.pdf", "Report.pdf"}, "Report.pdf"},
        {{"Copy of notes.txt", "notes (2).txt"}, "Copy of notes.txt"},
        {{"a copy 2.txt", "a(3).txt", "a.txt"}, "a.txt"},
        {{"photocopy.txt", "x.txt"}, "photocopy.txt"},
        {{"copy.txt", "x.txt"}, "copy.txt"},
        {{"REPORT COPY.PDF", "b.pdf"}, "b.pdf"},
        {{"notes (old).txt", "n.txt"}, "notes (old).txt"},
    };
    for (const auto& c : cases) {
        Duplicates::Group group{1, {}};
        for (const QString& name : c.names)
            group.files.append({"/folder/" + name, {}});
        EXPECT_EQ(Duplicates::suggestedKeep(group), "/folder/" + c.kept) << c.names.join(", ").toStdString();
    }
}

TEST(Duplicates, GivesNoDigestForAFileItCannotReadWhole)
{
    TempTree tree;
    const QString path = tree.path("data.bin");
    const QByteArray bytes = duplicatePattern(200'000, 11);
    writeFile(path, bytes);
    const QByteArray whole = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    const QByteArray head = QCryptographicHash::hash(bytes.left(65'536), QCryptographicHash::Sha256);

    EXPECT_EQ(Duplicates::digest(path, 200'000), whole);
    // With a head length given, the file may go on past it; without one, the file must end exactly
    // at the stated size.
    EXPECT_EQ(Duplicates::digest(path, 65'536, 65'536), head);
    // The file is shorter or longer than it was measured: what was read is
    // only part of the file the walk saw.
    EXPECT_EQ(Duplicates::digest(path, 250'000), std::nullopt);
    EXPECT_EQ(Duplicates::digest(path, 150'000), std::nullopt);
    // A read that fails (reading address 0 of our own memory gives EIO).
    EXPECT_EQ(Duplicates::digest("/proc/self/mem", 4096), std::nullopt);
    // Missing, and not a regular file.
    EXPECT_EQ(Duplicates::digest(tree.path("missing"), 10), std::nullopt);
    // Size 0 leaves nothing to read, yet a folder still gives no digest rather than the digest of
    // empty data.
    EXPECT_EQ(Duplicates::digest(tree.root(), 0), std::nullopt);
}

TEST(Duplicates, AFileThatCannotBeOpenedJoinsNoGroup)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop the superuser";
    TempTree tree("a.txt = same\nb.txt = same\nc.txt = same");
    // Mode 0 blocks opening but not reading the size, so c.txt still looks like a candidate until
    // its content is needed.
    ASSERT_EQ(::chmod(QFile::encodeName(tree.path("c.txt")).constData(), 0), 0);
    const Duplicates::Scan scan = Duplicates::find(tree.root(), 1, duplicateNoLimit);
    ASSERT_EQ(scan.groups.size(), 1);
    EXPECT_EQ(duplicateNames(scan.groups[0], tree.root()), (QStringList{"a.txt", "b.txt"}));
}

} // namespace
