/*
 * Checks how the lines of an archive listing become a summary of files, bytes and the names at the
 * top. The parts are tested in the order data takes: a line is parsed into path, folder flag and
 * size, the entry is added to the totals and to the top and inner levels, and the result is sorted
 * for display. Further tests read real archives made with zip and bsdtar, stop a reader that would
 * otherwise hang, and check the limit on stored names. Tests that need those tools are skipped
 * where they are not installed.
 */
#include "services/preview/ArchiveSummary.h"

#include "PreviewFixtures.h"

#include "QtPrinters.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

using ArchiveEntry = ArchiveSummary::Entry;

namespace {

// A verbose listing line for a path: type "-", "d", "l" or "h".
QString listingLine(char type, qint64 size, const QString& path)
{
    // The path is filled in last, so a %1 inside it would not be taken for a placeholder.
    return QStringLiteral("%1rw-r--r--  0 user   staff    %2 Mar  4 14:05 %3").arg(QChar(type)).arg(size).arg(path);
}

// Runs parse and add as a pair. Lines that yield no entry are passed over.
ArchiveSummary summarise(const QStringList& lines)
{
    ArchiveSummary summary;
    for (const QString& line : lines) {
        if (const auto entry = ArchiveSummary::parse(line))
            summary.add(entry->path, entry->isFolder, entry->size);
    }
    return summary;
}

// Reduces entries to their names, for checks where only choice and order matter.
QStringList names(const QList<ArchiveEntry>& entries)
{
    QStringList out;
    for (const ArchiveEntry& entry : entries)
        out.append(entry.name);
    return out;
}

} // namespace

TEST(ArchiveSummaryParse, Columns)
{
    struct Case {
        const char* line;
        const char* path;   // nullptr: no entry
        bool isFolder;
        qint64 size;
    };
    // The path starts after exactly one space behind the date, so a second space belongs to the
    // name, as in " lead.txt". " -> " is cut only for type l, while " link to " is cut for a plain
    // file too. Links and devices have size 0 whatever the column says: 40 for latest becomes 0. A
    // size that is not a whole number or does not fit in qint64 rejects the line, as do an empty
    // path and tabs between columns.
    const std::vector<Case> cases{
        {"-rw-r--r--  0 user   staff    1200 Mar  4 14:05 notes.txt", "notes.txt", false, 1200},
        {"drwxr-xr-x  0 user   staff       0 Mar  4 14:05 Photos/", "Photos/", true, 0},
        {"-rw-r--r--  0 user   staff     512 Mar  4  2023 Photos/Beach day.jpg", "Photos/Beach day.jpg", false, 512},
        {"-rw-r--r--  0 user   staff     512 Mar  4  2023  lead.txt", " lead.txt", false, 512},
        {"lrwxr-xr-x  0 user   staff      40 Mar  4 14:05 latest -> Photos/b.jpg", "latest", false, 0},
        {"hrw-r--r--  0 user   staff       0 Mar  4 14:05 copy.txt link to notes.txt", "copy.txt", false, 0},
        {"-rw-r--r--  0 user   staff       9 Mar  4 14:05 a link to b.txt", "a", false, 9},
        {"-rw-r--r--  0 user   staff       9 Mar  4 14:05 x -> y", "x -> y", false, 9},
        {"crw-r--r--  0 user   staff      99 Mar  4 14:05 dev/tty", "dev/tty", false, 0},
        {"-rw-r--r--  0 user   staff     +12 Mar  4 14:05 plus", "plus", false, 12},
        {"-rw-r--r--  0 user   staff     1,5 Mar  4 14:05 comma.txt", nullptr, false, 0},
        {"-rw-r--r--  0 user   staff    12a Mar  4 14:05 letter.txt", nullptr, false, 0},
        {"-rw-r--r--  0 user   staff 99999999999999999999 Mar  4 14:05 huge", nullptr, false, 0},
        {"-rw-r--r--  0 user   staff      12 Mar  4 14:05 ", nullptr, false, 0},
        {"-rw-r--r--  0 user   staff      12 Mar  4 14:05", nullptr, false, 0},
        {"-rw-r--r--\t0 user staff 12 Mar 4 14:05 tabbed", nullptr, false, 0},
        {"", nullptr, false, 0},
        {"bsdtar: Error opening archive", nullptr, false, 0},
    };
    for (const Case& c : cases) {
        // Kept in a variable because the entry's path may be a view into it.
        const QString line = QString::fromUtf8(c.line);
        const auto entry = ArchiveSummary::parse(line);
        if (!c.path) {
            EXPECT_FALSE(entry) << c.line;
            // There is no entry to look into, so the field checks are skipped.
            continue;
        }
        ASSERT_TRUE(entry) << c.line;
        EXPECT_EQ(entry->path.toString(), QString::fromUtf8(c.path)) << c.line;
        EXPECT_EQ(entry->isFolder, c.isFolder) << c.line;
        EXPECT_EQ(entry->size, c.size) << c.line;
    }
}

TEST(ArchiveSummaryAdd, TopAndInnerLevels)
{
    const ArchiveSummary one = summarise({listingLine('-', 1200, "notes.txt")});
    EXPECT_EQ(one.files, 1);
    EXPECT_EQ(one.bytes, 1200);
    // The fields are name, folder flag, files and bytes. A file counts itself as one.
    EXPECT_EQ(one.top, (QList<ArchiveEntry>{{"notes.txt", false, 1, 1200}}));
    EXPECT_TRUE(one.inner.isEmpty());
    EXPECT_EQ(one.shown(), one.top);

    // Folder lines add no files or bytes. Photos collects 100 + 50 = 150 from everything below it,
    // while inner holds just its direct children, so b.jpg is counted under Trip.
    const ArchiveSummary photos = summarise({listingLine('d', 0, "Photos/"), listingLine('-', 100, "Photos/a.jpg"),
                                             listingLine('d', 0, "Photos/Trip/"), listingLine('-', 50, "Photos/Trip/b.jpg")});
    EXPECT_EQ(photos.files, 2);
    EXPECT_EQ(photos.bytes, 150);
    EXPECT_EQ(photos.top, (QList<ArchiveEntry>{{"Photos", true, 2, 150}}));
    EXPECT_EQ(photos.inner, (QList<ArchiveEntry>{{"a.jpg", false, 1, 100}, {"Trip", true, 1, 50}}));
    // With a single folder at the top, its contents are shown instead, folders first.
    EXPECT_EQ(names(photos.shown()), (QStringList{"Trip", "a.jpg"}));
    // The indexes map a name to its position in the unsorted lists, so sorting for display must
    // not reorder those.
    EXPECT_EQ(photos.topIndex, (QHash<QString, qsizetype>{{"Photos", 0}}));
    EXPECT_EQ(photos.innerIndex, (QHash<QString, qsizetype>{{"a.jpg", 0}, {"Trip", 1}}));

    // Some archives list no folders. Here a and b are known to be folders only from the path of
    // the file.
    const ArchiveSummary zip = summarise({listingLine('-', 7, "a/b/c.txt")});
    EXPECT_EQ(zip.top, (QList<ArchiveEntry>{{"a", true, 1, 7}}));
    EXPECT_EQ(zip.inner, (QList<ArchiveEntry>{{"b", true, 1, 7}}));

    // An only folder with nothing inside is shown itself, so the list is not empty.
    const ArchiveSummary folderOnly = summarise({listingLine('d', 0, "Photos/")});
    EXPECT_EQ(names(folderOnly.shown()), QStringList{"Photos"});

    ArchiveSummary two;
    two.add(u"A/x", false, 1);
    two.add(u"A/y", false, 1);
    EXPECT_EQ(names(two.inner), (QStringList{"x", "y"}));
    // Inner entries are kept only while there is one top entry. A second one clears both the list
    // and its index.
    two.add(u"B/z", false, 1);
    EXPECT_TRUE(two.inner.isEmpty());
    EXPECT_TRUE(two.innerIndex.isEmpty());
    EXPECT_EQ(names(two.shown()), (QStringList{"A", "B"}));
    // Once dropped, the inner level stays empty, even when the first folder gets another file.
    two.add(u"A/w", false, 1);
    EXPECT_TRUE(two.inner.isEmpty());
}

TEST(ArchiveSummaryAdd, FiltersAndOddPaths)
{
    // Empty and "." parts of a path are ignored, so "./" and "///" add nothing. __MACOSX is
    // skipped only at the top, but .DS_Store inside a folder too. That leaves 5 + 3 + 2 = 10 bytes
    // in three files.
    ArchiveSummary summary;
    summary.add(u"./", true, 0);
    summary.add(u"./docs/a.md", false, 5);
    summary.add(u"__MACOSX/._a.md", false, 100);
    summary.add(u"docs/.DS_Store", false, 100);
    summary.add(u"docs/__MACOSX/keep", false, 3);
    summary.add(u"docs/./b.md", false, 2);
    summary.add(u"///", false, 2);
    EXPECT_EQ(summary.files, 3);
    EXPECT_EQ(summary.bytes, 10);
    EXPECT_EQ(names(summary.top), QStringList{"docs"});
    EXPECT_EQ(names(summary.inner), (QStringList{"a.md", "__MACOSX", "b.md"}));

    // The same path twice counts twice; a file that later has children becomes a folder.
    ArchiveSummary twice;
    // The totals are 4 + 4 + 1 = 9 bytes in three files, all under the one entry a.
    twice.add(u"a", false, 4);
    twice.add(u"a", false, 4);
    twice.add(u"a/b", false, 1);
    EXPECT_EQ(twice.files, 3);
    EXPECT_EQ(twice.top, (QList<ArchiveEntry>{{"a", true, 3, 9}}));

    // Counts saturate instead of wrapping.
    ArchiveSummary big;
    big.add(u"x", false, std::numeric_limits<qint64>::max());
    big.add(u"y", false, 5);
    EXPECT_EQ(big.bytes, std::numeric_limits<qint64>::max());
}

TEST(ArchiveSummaryShown, FoldersFirstThenNameOrder)
{
    ArchiveSummary summary;
    // Names are added unsorted, and "beta/" is a folder by its slash although the flag is false.
    // Letter case is ignored and digits compare as numbers, so file2 comes before file10.
    for (const char16_t* name : {u"file10", u"a.txt", u"file2", u"Folder/x", u"B.txt", u"beta/"})
        summary.add(name, false, 1);
    EXPECT_EQ(names(summary.shown()), (QStringList{"beta", "Folder", "a.txt", "B.txt", "file2", "file10"}));
}

TEST(ArchiveSummaryRead, RealArchives)
{
    if (!PreviewFixtures::have(QStringLiteral("bsdtar")) || !PreviewFixtures::have(QStringLiteral("zip")))
        GTEST_SKIP() << "bsdtar and zip are needed";
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("src"));
    QDir().mkpath(source + QStringLiteral("/Photos/Trip"));
    ASSERT_TRUE(PreviewFixtures::writeBytes(source + QStringLiteral("/Photos/Beach day.jpg"), QByteArray(100, 'x')));
    ASSERT_TRUE(PreviewFixtures::writeBytes(source + QStringLiteral("/Photos/Trip/b.jpg"), QByteArray(50, 'y')));
    ASSERT_TRUE(PreviewFixtures::writeBytes(source + QStringLiteral("/Photos/Trip/ünï €.txt"), QByteArray(7, 'z')));
    // A symbolic link counts as a file of size 0.
    ASSERT_TRUE(QFile::link(QStringLiteral("Beach day.jpg"), source + QStringLiteral("/Photos/latest")));

    const QString zip = dir.filePath(QStringLiteral("photos.zip"));
    const QString tar = dir.filePath(QStringLiteral("-photos.tar.gz"));   // a name that looks like an option
    // The y option stores the link as a link. Without it zip would store a copy of the target and
    // the byte total would differ from the tar.
    ASSERT_TRUE(PreviewFixtures::run(QStringLiteral("zip"), {"-qry", zip, "Photos"}, source));
    ASSERT_TRUE(PreviewFixtures::run(QStringLiteral("bsdtar"), {"-czf", tar, "Photos"}, source));

    for (const QString& archive : {zip, tar}) {
        const auto summary = ArchiveSummary::readNow(archive);
        ASSERT_TRUE(summary) << archive.toStdString();
        EXPECT_EQ(summary->files, 4);
        // 100 + 50 + 7 bytes, with nothing added for the link.
        EXPECT_EQ(summary->bytes, 157);
        EXPECT_EQ(summary->top, (QList<ArchiveEntry>{{"Photos", true, 4, 157}}));
        EXPECT_EQ(names(summary->shown()), (QStringList{"Trip", "Beach day.jpg", "latest"}));
        const ArchiveEntry trip = summary->shown().first();
        EXPECT_EQ(trip.files, 2);
        EXPECT_EQ(trip.bytes, 57);
    }

    // Through the asynchronous form.
    QFuture<std::optional<ArchiveSummary>> later = ArchiveSummary::read(zip);
    // Blocks until the result is there, so the checks below can read it.
    later.waitForFinished();
    ASSERT_TRUE(later.result());
    EXPECT_EQ(later.result()->files, 4);

    // Not archives, missing, empty, truncated.
    const QString text = dir.filePath(QStringLiteral("plain.zip"));
    ASSERT_TRUE(PreviewFixtures::writeBytes(text, "hello there\n"));
    EXPECT_FALSE(ArchiveSummary::readNow(text));
    EXPECT_FALSE(ArchiveSummary::readNow(dir.filePath(QStringLiteral("missing.zip"))));
    const QString empty = dir.filePath(QStringLiteral("empty.tar"));
    // Tar ends with zero-filled blocks, so this is an archive without entries, and that gives no
    // summary.
    ASSERT_TRUE(PreviewFixtures::writeBytes(empty, QByteArray(10240, '\0')));
    EXPECT_FALSE(ArchiveSummary::readNow(empty));

    QFile whole(tar);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const QString cut = dir.filePath(QStringLiteral("cut.tar.gz"));
    // Half of a compressed archive may still list some names, depending on where the cut falls.
    // Either outcome is accepted, but a summary must then contain files.
    ASSERT_TRUE(PreviewFixtures::writeBytes(cut, bytes.left(bytes.size() / 2)));
    const auto partial = ArchiveSummary::readNow(cut);
    if (partial) {
        EXPECT_GT(partial->files, 0);
    }
}

TEST(ArchiveSummaryRead, CancelAndTimeLimitStopTheLister)
{
    if (!PreviewFixtures::have(QStringLiteral("bsdtar")))
        GTEST_SKIP() << "bsdtar is needed";
    QTemporaryDir dir;
    // A listing that never ends: the lister reads a FIFO that nobody writes.
    const QString fifo = dir.filePath(QStringLiteral("endless.tar"));
    // Opening a FIFO for reading blocks until somebody opens it for writing, so the lister cannot
    // finish by itself.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(ArchiveSummary::readNow(fifo, {}, std::chrono::milliseconds(300)));
    // Far above the limit of 300 ms, to leave room for a slow machine, yet it still catches a
    // hang.
    EXPECT_LT(clock.elapsed(), 5000);

    CancelFlag cancel;
    QFuture<std::optional<ArchiveSummary>> running = ArchiveSummary::read(fifo, cancel);
    // Gives the lister time to start, so that the cancel is meant to reach a running process.
    QThread::msleep(100);
    // Measures only the time from the cancel to the end.
    clock.restart();
    cancel.cancel();
    running.waitForFinished();
    EXPECT_FALSE(running.result());
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST(ArchiveSummaryRead, ManyNamesAreBounded)
{
    ArchiveSummary summary;
    for (qsizetype i = 0; i < ArchiveSummary::maxEntries + 10; ++i)
        summary.add(QString::number(i), false, 1);
    // The lists stop growing at maxEntries, and the index stays the same size as its list. The
    // file total goes on counting, so the last ten names are in the number though not in the list.
    EXPECT_EQ(summary.top.size(), ArchiveSummary::maxEntries);
    EXPECT_EQ(summary.topIndex.size(), ArchiveSummary::maxEntries);
    EXPECT_EQ(summary.files, ArchiveSummary::maxEntries + 10);
}
