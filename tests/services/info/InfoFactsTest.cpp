/*
 * Checks the texts and numbers given for files and folders: permissions, kind, dates, size and
 * SHA-256. Many expected values are worked out at run time through lstat(), the account database
 * or QCryptographicHash, so they follow the machine the tests run on. Hashing and measuring are
 * tried both as direct calls, which answer before they return, and as a task or stream, whose
 * results are awaited with waitUntil().
 */
#include "services/info/FolderSize.h"
#include "services/info/InfoFacts.h"

#include "records/FileItem.h"
#include "support/ByteCountFormatter.h"
#include "support/Paths.h"

#include "EventLoop.h"
#include "TestFiles.h"
#include "TreeBuilder.h"

#include <QCryptographicHash>
#include <QFile>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString infoAccountName()
{
    // Files made by the tests belong to the effective user. The entry is in static storage, so its
    // name is copied at once; without an entry the name is empty.
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

qint64 infoAllocated(const QString& path)
{
    struct stat status{};
    // st_blocks counts units of 512 bytes whatever block size the file system uses, so 8 blocks
    // are 4096 bytes. lstat() measures a link itself and not its target; a failure counts as 0.
    return ::lstat(Paths::encoded(path).constData(), &status) == 0 ? qint64(status.st_blocks) * 512 : 0;
}

// The path is taken by value so that the coroutine has its own copy while it is suspended. The
// outer optional says that the task has finished, the inner one whether it found a digest.
QCoro::Task<> keepInfoHash(QString path, std::optional<std::optional<QString>>* out)
{
    auto task = InfoFacts::sha256(path);
    *out = co_await task;
}

std::optional<QString> infoHashNow(const QString& path)
{
    std::optional<std::optional<QString>> result;
    auto keep = keepInfoHash(path, &result);
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
    return result.value_or(std::nullopt);
}

} // namespace

TEST(InfoFacts, PermissionTexts)
{
    // Only the nine lowest bits count: 04755 loses the set-user-ID bit, and 0100644 | 01000 the
    // file type and the sticky bit. The octal number has no leading zeros, so 07 reads (7).
    const struct {
        uint mode;
        const char* text;
    } cases[] = {
        {0755, "rwxr-xr-x (755)"}, {0644, "rw-r--r-- (644)"}, {04755, "rwxr-xr-x (755)"},
        {0700, "rwx------ (700)"}, {07, "------rwx (7)"},      {0100644 | 01000, "rw-r--r-- (644)"},
        {0, "--------- (0)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InfoFacts::permissionText(c.mode), QString::fromUtf8(c.text)) << c.text;
}

TEST(InfoFacts, DetailsOfAFileALinkAndAMissingItem)
{
    TempTree tree(QStringLiteral("docs/a.txt = hello\nnotes.md mode=644\nlink -> docs/a.txt\nfolder/\n"));
    ::chmod(Paths::encoded(tree.path(QStringLiteral("notes.md"))).constData(), 0644);
    const InfoFacts::Details file = InfoFacts::details(tree.path(QStringLiteral("notes.md")));
    EXPECT_EQ(file.permissions, QStringLiteral("rw-r--r-- (644)"));
    EXPECT_EQ(file.owner, infoAccountName());
    EXPECT_FALSE(file.kind.isEmpty());
    EXPECT_FALSE(file.linkTarget);
    ASSERT_TRUE(file.modified);
    EXPECT_LT(qAbs(file.modified->secsTo(QDateTime::currentDateTimeUtc())), 60);
    EXPECT_TRUE(file.opened);

    const InfoFacts::Details link = InfoFacts::details(tree.path(QStringLiteral("link")));
    EXPECT_EQ(link.linkTarget, QStringLiteral("docs/a.txt")); // as stored, relative
    EXPECT_EQ(link.permissions, QStringLiteral("rwxrwxrwx (777)")); // the link's own
    EXPECT_EQ(link.owner, infoAccountName());
    EXPECT_NE(link.kind, file.kind);

    EXPECT_EQ(InfoFacts::details(tree.path(QStringLiteral("folder"))).kind, QStringLiteral("Folder"));

    const InfoFacts::Details missing = InfoFacts::details(tree.path(QStringLiteral("gone.txt")));
    EXPECT_EQ(missing, InfoFacts::Details{});
}

// A FIFO, socket or device is named by what it is, never by its name's
// extension, and by the same rule the file list's items follow.
TEST(InfoFacts, SpecialFilesAreKindsOfTheirOwnWhateverTheirNames)
{
    TempTree tree;
    const QString pipe = tree.path(QStringLiteral("pipe.md"));
    ASSERT_EQ(::mkfifo(Paths::encoded(pipe).constData(), 0644), 0);
    const QString socketPath = tree.path(QStringLiteral("sock.txt"));
    makeSocket(socketPath);

    const struct {
        QString path;
        const char* kind;
    } cases[] = {
        {pipe, "Named pipe"},
        {socketPath, "Socket"},
        {QStringLiteral("/dev/null"), "Character device"},
    };
    // The kind has to be found without opening the file: opening the FIFO for reading would wait
    // for a writer that this test never provides.
    for (const auto& c : cases) {
        EXPECT_EQ(InfoFacts::details(c.path).kind, QString::fromUtf8(c.kind)) << c.kind;
        EXPECT_EQ(FileItem(c.path).kind, QString::fromUtf8(c.kind)) << c.kind;
    }
}

TEST(InfoFacts, SizeTexts)
{
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const QString kb = ByteCountFormatter::file(4096, locale);
    EXPECT_EQ(InfoFacts::sizeText(std::nullopt, false, locale), QStringLiteral("Measuring…"));
    // The same one-item result shows no count with false and a count with true; with false, two
    // items are enough to bring the count back.
    EXPECT_EQ(InfoFacts::sizeText(FolderSize::Result{4096, 1, true}, false, locale), kb);
    EXPECT_EQ(InfoFacts::sizeText(FolderSize::Result{4096, 2, true}, false, locale), kb + QStringLiteral("  ·  2 items"));
    EXPECT_EQ(InfoFacts::sizeText(FolderSize::Result{4096, 0, true}, true, locale), kb + QStringLiteral("  ·  0 items"));
    EXPECT_EQ(InfoFacts::sizeText(FolderSize::Result{4096, 1, true}, true, locale), kb + QStringLiteral("  ·  1 items"));
    EXPECT_EQ(InfoFacts::sizeText(FolderSize::Result{4096, 12345, false}, true, locale),
              kb + QStringLiteral("  ·  12,345 items  ·  measuring…"));
}

TEST(FolderSize, CountsEverythingInsideFoldersAndOnlyNonFoldersAtTheTop)
{
    TempTree tree(QStringLiteral("empty/\nfull/.hidden = x\nfull/sub/b.bin size=10000\nfull/link -> ../nowhere\n"
                                 "a.txt = hello\nb.txt = hi\n"));
    const auto finalResult = [](const QStringList& urls) {
        QList<FolderSize::Result> results;
        FolderSize::measureNow(urls, CancelFlag(), [&](const FolderSize::Result& r) { results.append(r); });
        EXPECT_FALSE(results.isEmpty());
        EXPECT_TRUE(results.last().isFinished);
        return results.isEmpty() ? FolderSize::Result{} : results.last();
    };
    const QString a = tree.path(QStringLiteral("a.txt"));
    // A file at the top counts as an item, a folder there does not, so the empty folder gives 0. A
    // missing path is still one item of size 0.
    EXPECT_EQ(finalResult({a}), (FolderSize::Result{infoAllocated(a), 1, true}));
    EXPECT_EQ(finalResult({tree.path(QStringLiteral("empty"))}).items, 0);
    EXPECT_EQ(finalResult({a, tree.path(QStringLiteral("b.txt"))}).items, 2);
    EXPECT_EQ(finalResult({tree.path(QStringLiteral("gone"))}), (FolderSize::Result{0, 1, true}));

    const QString full = tree.path(QStringLiteral("full"));
    qint64 expected = 0;
    // The folder's own blocks, under the empty suffix, are part of the size though the folder is
    // no item: five paths are summed and four items expected.
    for (const char* inside : {"", "/.hidden", "/sub", "/sub/b.bin", "/link"})
        expected += infoAllocated(full + QString::fromUtf8(inside));
    EXPECT_EQ(finalResult({full}), (FolderSize::Result{expected, 4, true}));

    // A file with two names takes its blocks once, and each name is an item.
    const QString twice = full + QStringLiteral("/sub/twice.bin");
    ASSERT_EQ(::link(QFile::encodeName(full + QStringLiteral("/sub/b.bin")).constData(), QFile::encodeName(twice).constData()), 0);
    EXPECT_EQ(finalResult({full}), (FolderSize::Result{expected, 5, true}));
    // One item for the name given at the top plus five inside the folder make 6; the blocks are
    // counted once across both arguments.
    EXPECT_EQ(finalResult({twice, full}), (FolderSize::Result{expected, 6, true}));
}

TEST(FolderSize, SendsPartialResultsWhileMeasuringAndStopsWhenTheStreamGoes)
{
    TempTree tree;
    QString description;
    for (int i = 0; i < 400; ++i)
        description += QStringLiteral("d/f%1\n").arg(i);
    tree.add(description);
    // A negative interval sends after each entry.
    auto stream = FolderSize::measure({tree.path(QStringLiteral("d"))}, std::chrono::milliseconds(-1));
    QList<FolderSize::Result> results;
    QObject::connect(stream.get(), &FolderSize::Stream::received, [&](const FolderSize::Result& r) { results.append(r); });
    ASSERT_TRUE(waitUntil([&] { return !results.isEmpty() && results.last().isFinished; }));
    EXPECT_GT(results.size(), 2);
    EXPECT_FALSE(results.first().isFinished);
    EXPECT_EQ(results.last().items, 400);

    // Cancelled measuring sends no final result.
    QList<FolderSize::Result> late;
    CancelFlag cancel;
    FolderSize::measureNow({tree.path(QStringLiteral("d"))}, cancel, [&](const FolderSize::Result& r) {
        late.append(r);
        // With a result after each entry, cancelling inside the third callback must leave exactly
        // three; a fourth would mean that measuring went on after the flag was set.
        if (late.size() == 3)
            cancel.cancel();
    }, std::chrono::milliseconds(-1));
    EXPECT_EQ(late.size(), 3);
    EXPECT_FALSE(late.last().isFinished);
}

TEST(InfoFacts, Checksums)
{
    TempTree tree(QStringLiteral("empty.txt\nlocked.txt = secret\nfolder/\n"));
    EXPECT_EQ(infoHashNow(tree.path(QStringLiteral("empty.txt"))),
              QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    // The 17 extra bytes keep the length from being a multiple of a usual buffer size, so the last
    // read is a short one.
    QByteArray big(3 * 1024 * 1024 + 17, '\0');
    // Multiples of 7 alone repeat every 256 bytes; adding i / 4096 makes neighbouring blocks
    // differ, byte 0 being 0 and byte 4096 being 1, so swapping them changes the digest.
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 + i / 4096);
    const QString bigPath = tree.path(QStringLiteral("big.bin"));
    {
        // The file is closed, and its buffer written out, when this block ends; the hash below
        // reads it from disk.
        QFile out(bigPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(big);
    }
    EXPECT_EQ(infoHashNow(bigPath), QString::fromLatin1(QCryptographicHash::hash(big, QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(infoHashNow(tree.path(QStringLiteral("gone.txt"))), std::nullopt);
    // A folder opens but cannot be read: a failure, never the digest of nothing.
    EXPECT_EQ(InfoFacts::sha256Now(tree.path(QStringLiteral("folder"))), std::nullopt);
    // Permission bits do not stop root, who could read the file even with mode 0.
    if (::geteuid() != 0) {
        ::chmod(Paths::encoded(tree.path(QStringLiteral("locked.txt"))).constData(), 0);
        EXPECT_EQ(InfoFacts::sha256Now(tree.path(QStringLiteral("locked.txt"))), std::nullopt);
    }
}
