#include "services/fileops/CopyEngine.h"

#include "services/folders/DirectoryLoader.h"

#include "QtPrinters.h"
#include "TreeBuilder.h"
#include "support/Clock.h"
#include "support/Paths.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

struct stat statOf(const QString& path)
{
    struct stat info {};
    ::lstat(Paths::encoded(path).constData(), &info);
    return info;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every entry below `root` with its kind, mode and content (for files) or
// target (for links), sorted: two trees are equal when their listings are.
QStringList listingOf(const QString& root)
{
    QStringList lines;
    const std::function<void(const QString&, const QString&)> walk = [&](const QString& folder, const QString& prefix) {
        const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            const QString path = folder + u'/' + name;
            const struct stat info = statOf(path);
            QString line = prefix + name + QStringLiteral(" mode=") + QString::number(info.st_mode, 8);
            if (S_ISLNK(info.st_mode))
            {
                char target[4096] = {};
                const ssize_t length = ::readlink(Paths::encoded(path).constData(), target, sizeof target - 1);
                line += QStringLiteral(" -> ") + QString::fromUtf8(target, std::max<ssize_t>(length, 0));
            }
            else if (S_ISREG(info.st_mode) && info.st_size > (1 << 20))
                line += QStringLiteral(" size=") + QString::number(info.st_size);
            else if (S_ISREG(info.st_mode))
                line += QStringLiteral(" = ") + QString::fromLatin1(contentOf(path).toHex());
            lines << line;
            if (S_ISDIR(info.st_mode))
                walk(path, prefix + name + u'/');
        }
    };
    walk(root, QString());
    lines.sort();
    return lines;
}

// Drops the file-permission overrides of root from this thread while alive,
// so that unreadable files are unreadable in tests that run as root.
class CopyTestWithoutOverrides {
public:
    CopyTestWithoutOverrides()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~CopyTestWithoutOverrides()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};

// Limits the size of files this process may write while alive (writes beyond
// it fail with EFBIG), standing in for a full volume.
class CopyTestFileSizeLimit {
public:
    explicit CopyTestFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~CopyTestFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

const QString copyTestTree = QStringLiteral(R"(
docs/a.txt mtime=2021-01-02T03:04:05Z = alpha
docs/nested/b.txt = beta beta
docs/nested/deeper/c.bin size=70000
docs/empty/
docs/.hidden = h
docs/link -> nested/b.txt
docs/dangling -> nowhere
docs/locked.txt mode=400 = locked
docs/readonly/inside.txt = in
docs/readonly/ mode=555
)");

} // namespace

TEST(CopyEngine, copiesATreeWholeWithModesTimesLinksAndAttributes)
{
    TempTree tree(copyTestTree);
    const struct timespec folderTimes[2] = {{1588748889, 5000}, {1588748889, 123456789}};
    ::utimensat(AT_FDCWD, Paths::encoded(tree.path(QStringLiteral("docs/nested"))).constData(), folderTimes, 0);
    const QByteArray source = Paths::encoded(tree.path(QStringLiteral("docs/a.txt")));
    const bool hasAttributes = ::setxattr(source.constData(), "user.app.tollin.test", "v1", 2, 0) == 0;
    const QString destination = tree.path(QStringLiteral("copy"));

    CopyProgress progress;
    progress.update([](CopyProgress::Snapshot& s) { s.finishedBytes = 1000; });
    const qint64 size = CopyEngine::size(tree.path(QStringLiteral("docs")));
    const auto copied = CopyEngine::copy(tree.path(QStringLiteral("docs")), destination, size, progress);
    ASSERT_TRUE(copied) << copied.error().message.toStdString();

    EXPECT_EQ(listingOf(destination), listingOf(tree.path(QStringLiteral("docs"))));
    for (const char* name : {"docs/a.txt", "docs/nested", "docs/link", "docs/readonly"}) {
        const struct stat from = statOf(tree.path(QString::fromLatin1(name)));
        const struct stat to = statOf(destination + QString::fromLatin1(name).mid(4));
        EXPECT_EQ(to.st_mtim.tv_sec, from.st_mtim.tv_sec) << name;
        EXPECT_EQ(to.st_mtim.tv_nsec, from.st_mtim.tv_nsec) << name;
    }
    if (hasAttributes) {
        char value[8] = {};
        EXPECT_EQ(::getxattr(Paths::encoded(destination + QStringLiteral("/a.txt")).constData(), "user.app.tollin.test", value,
                             sizeof value),
                  2);
        EXPECT_STREQ(value, "v1");
    }
    const CopyProgress::Snapshot after = progress.snapshot();
    EXPECT_EQ(after.finishedBytes, 1000 + size);
    EXPECT_EQ(after.currentFileBytes, 0);
    EXPECT_EQ(after.failure, 0);
    ::chmod(Paths::encoded(destination + QStringLiteral("/readonly")).constData(), 0755);
}

TEST(CopyEngine, progressOfOneFileEndsAtItsSizeWhateverTheFilesReported)
{
    TempTree tree(QStringLiteral("big.bin size=3000000\nsmall.txt = abc"));
    CopyProgress progress;
    ASSERT_TRUE(CopyEngine::copy(tree.path(QStringLiteral("big.bin")), tree.path(QStringLiteral("big copy.bin")), 3000000, progress));
    EXPECT_EQ(progress.snapshot().finishedBytes, 3000000);
    EXPECT_EQ(progress.snapshot().currentFile, QStringLiteral("big.bin"));
    EXPECT_EQ(contentOf(tree.path(QStringLiteral("big copy.bin"))), contentOf(tree.path(QStringLiteral("big.bin"))));

    // The caller's measure wins over what the file turned out to hold.
    ASSERT_TRUE(CopyEngine::copy(tree.path(QStringLiteral("small.txt")), tree.path(QStringLiteral("small copy.txt")), 10, progress));
    EXPECT_EQ(progress.snapshot().finishedBytes, 3000010);
    EXPECT_EQ(progress.snapshot().currentFileBytes, 0);
    EXPECT_EQ(progress.snapshot().currentFileSize, 0);
}

TEST(CopyEngine, anExistingDestinationIsLeftAlone)
{
    TempTree tree(QStringLiteral("a.txt = new\ntaken.txt = old\nfolder/x = 1\ntakenFolder/y = 2"));
    CopyProgress progress;
    for (const auto& [from, to] : {std::pair{"a.txt", "taken.txt"}, std::pair{"folder", "takenFolder"}, std::pair{"a.txt", "a.txt"}}) {
        const QStringList before = listingOf(tree.root());
        const auto copied = CopyEngine::copy(tree.path(QString::fromLatin1(from)), tree.path(QString::fromLatin1(to)), 1, progress);
        ASSERT_FALSE(copied) << from;
        EXPECT_EQ(copied.error().code, EEXIST) << from;
        EXPECT_FALSE(CopyEngine::isCancellation(copied.error()));
        EXPECT_EQ(listingOf(tree.root()), before) << from;
    }
    EXPECT_EQ(contentOf(tree.path(QStringLiteral("taken.txt"))), "old");

    // A folder never goes inside itself.
    const auto into = CopyEngine::copy(tree.path(QStringLiteral("folder")), tree.path(QStringLiteral("folder/inner")), 1, progress);
    ASSERT_FALSE(into);
    EXPECT_EQ(into.error().code, EINVAL);
    EXPECT_FALSE(QFileInfo::exists(tree.path(QStringLiteral("folder/inner"))));
}

TEST(CopyEngine, aCancelledProgressCreatesNothing)
{
    TempTree tree(QStringLiteral("a.txt = x"));
    CopyProgress progress;
    progress.update([](CopyProgress::Snapshot& s) { s.currentFile = QStringLiteral("earlier"); });
    progress.cancel();
    const auto copied = CopyEngine::copy(tree.path(QStringLiteral("a.txt")), tree.path(QStringLiteral("b.txt")), 1, progress);
    ASSERT_FALSE(copied);
    EXPECT_TRUE(CopyEngine::isCancellation(copied.error()));
    EXPECT_FALSE(QFileInfo::exists(tree.path(QStringLiteral("b.txt"))));
    EXPECT_EQ(progress.snapshot().currentFile, QStringLiteral("earlier"));
}

TEST(CopyEngine, cancelInTheMiddleRemovesThePartialCopyOnly)
{
    TempTree tree(QStringLiteral("docs/a.txt = a\ndocs/b.txt = b"));
    // A large file makes the copy long enough to be cancelled half way.
    {
        QFile big(tree.path(QStringLiteral("docs/m-big.bin")));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(qint64(160) << 20));
    }
    const QStringList before = listingOf(tree.path(QStringLiteral("docs")));
    CopyProgress progress;
    std::atomic<bool> stop = false;
    std::thread canceller([&] {
        while (!stop) {
            if (progress.snapshot().currentFileBytes > 0) {
                progress.cancel();
                return;
            }
            std::this_thread::yield();
        }
    });
    const auto copied = CopyEngine::copy(tree.path(QStringLiteral("docs")), tree.path(QStringLiteral("copy")),
                                         CopyEngine::size(tree.path(QStringLiteral("docs"))), progress);
    stop = true;
    canceller.join();
    ASSERT_FALSE(copied);
    EXPECT_TRUE(CopyEngine::isCancellation(copied.error()));
    EXPECT_FALSE(QFileInfo::exists(tree.path(QStringLiteral("copy"))));
    EXPECT_EQ(listingOf(tree.path(QStringLiteral("docs"))), before);
    EXPECT_EQ(progress.snapshot().failure, 0); // a cancel is no failure
}

// A copy that dies half way must leave nothing under the real name: while a
// file's data is being written, only a hidden temporary name holds it.
TEST(CopyEngine, aFileHalfWayHasOnlyATemporaryName)
{
    TempTree tree(QStringLiteral("to/"));
    const QString source = tree.path(QStringLiteral("big.bin"));
    {
        QFile big(source);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(qint64(160) << 20));
    }
    const QString to = tree.path(QStringLiteral("to"));
    const QString destination = to + QStringLiteral("/big.bin");
    const auto partials = [&] {
        QStringList names = QDir(to).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.removeIf([](const QString& name) { return !CopyEngine::isPartialName(name.toStdString()); });
        return names;
    };
    CopyProgress progress;
    std::atomic<bool> stop = false;
    bool seen = false;
    bool finalNameThere = true;
    QStringList partialsThen;
    std::thread observer([&] {
        while (!stop) {
            const CopyProgress::Snapshot now = progress.snapshot();
            if (now.currentFileBytes > 0 && now.currentFileBytes < now.currentFileSize) {
                finalNameThere = QFileInfo::exists(destination);
                partialsThen = partials();
                seen = true;
                progress.cancel(); // stands in for the program's end
                return;
            }
            std::this_thread::yield();
        }
    });
    const auto copied = CopyEngine::copy(source, destination, CopyEngine::size(source), progress);
    stop = true;
    observer.join();
    if (!seen)
        GTEST_SKIP() << "the copy ended before it could be watched half way";
    EXPECT_FALSE(finalNameThere);
    EXPECT_EQ(partialsThen.size(), 1);
    ASSERT_FALSE(copied);
    EXPECT_TRUE(CopyEngine::isCancellation(copied.error()));
    EXPECT_FALSE(QFileInfo::exists(destination));
    EXPECT_EQ(partials(), QStringList());

    // Complete, the file has its name and no temporary one is left.
    CopyProgress again;
    TreeBuilder::build(tree.root(), QStringLiteral("small.txt = s"));
    ASSERT_TRUE(CopyEngine::copy(tree.path(QStringLiteral("small.txt")), destination, 1, again));
    EXPECT_EQ(contentOf(destination), "s");
    EXPECT_EQ(partials(), QStringList());
}

namespace {

// The wall clock replaced while it lives.
struct ClockForTesting {
    explicit ClockForTesting(std::function<QDateTime()> now) { Clock::setNowForTesting(std::move(now)); }
    ~ClockForTesting() { Clock::setNowForTesting({}); }
};

} // namespace

// A folder read removes what a copy that died left there, once it has been
// left alone a few seconds, and never a file a copy is still writing.
TEST(CopyEngine, aFolderReadRemovesADeadCopysFile)
{
    TempTree tree(QStringLiteral("in/.tollin-partial-abcdefABC123 = dead\n"
                                 "in/.tollin-partial-lockedLOCKED = being written\n"
                                 "in/a.txt = a\n"));
    const QString in = tree.path(QStringLiteral("in"));
    const int writing = ::open(Paths::encoded(in + QStringLiteral("/.tollin-partial-lockedLOCKED")).constData(), O_RDONLY);
    ASSERT_GE(writing, 0);
    ASSERT_EQ(::flock(writing, LOCK_EX), 0);
    const auto names = [&] {
        QStringList all = QDir(in).entryList(QDir::Files | QDir::Hidden);
        all.sort();
        return all;
    };
    QDateTime now = QDateTime::currentDateTimeUtc();
    const ClockForTesting clock([&now] { return now; });
    for (const bool fast : {true, false}) {
        SCOPED_TRACE(fast);
        const DirectoryLoader::Result fresh = fast ? DirectoryLoader::read(in, false) : DirectoryLoader::listEntries(in, false);
        ASSERT_TRUE(fresh.has_value());
        EXPECT_EQ(fresh->size(), 1);
        EXPECT_EQ(names(), (QStringList{".tollin-partial-abcdefABC123", ".tollin-partial-lockedLOCKED", "a.txt"}));
    }
    now = now.addSecs(CopyEngine::stalePartialAge.count() + 1);
    for (const bool fast : {true, false}) {
        SCOPED_TRACE(fast);
        const DirectoryLoader::Result later = fast ? DirectoryLoader::read(in, true) : DirectoryLoader::listEntries(in, true);
        ASSERT_TRUE(later.has_value());
        EXPECT_EQ(later->size(), 1);
        EXPECT_EQ(names(), (QStringList{".tollin-partial-lockedLOCKED", "a.txt"}));
    }
    ::close(writing);
}

// The remains of a copy that died: only regular files of the exact temporary
// shape, unchanged long enough and written by no running copy, are removed;
// listings never show anything of that shape.
TEST(CopyEngine, stalePartialsAreRemovedWithCareAndNeverListed)
{
    TempTree tree(QStringLiteral(
        "in/.tollin-partial-abcdefABC123 = stale\n"
        "in/.tollin-partial-lockedLOCKED = being written\n"
        "in/.tollin-partial-abcdefABC12 = short\n"
        "in/.tollin-partial-abcdefABC1234 = long\n"
        "in/.tollin-partial-abcdef-BC123 = odd letter\n"
        "in/tollin-partial-abcdefABC123 = not hidden\n"
        "in/.Tollin-partial-abcdefABC123 = other case\n"
        "in/.tollin-partial-folderFOLDER/inside.txt = kept\n"
        "in/.tollin-partial-linkLINKlink -> .tollin-partial-abcdefABC123\n"
        "in/.hidden = h\n"
        "in/shown.txt = s\n"
        "in/sub/.tollin-partial-belowBELOW12 = not this folder\n"));
    const QString in = tree.path(QStringLiteral("in"));
    // Ages count from now: the files stay fresh however slowly the test runs.
    const QDateTime start = QDateTime::currentDateTimeUtc();
    const ClockForTesting clock([start] { return start; });
    const auto names = [&] {
        QStringList all = QDir(in).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        all.sort();
        return all;
    };
    const QStringList before = names();
    const int writing = ::open(Paths::encoded(in + QStringLiteral("/.tollin-partial-lockedLOCKED")).constData(), O_RDONLY);
    ASSERT_GE(writing, 0);
    ASSERT_EQ(::flock(writing, LOCK_EX), 0);

    // Fresh ones stay, whether removed on purpose or by a copy into the folder.
    CopyEngine::removeStalePartials(in);
    CopyProgress progress;
    ASSERT_TRUE(CopyEngine::copy(tree.path(QStringLiteral("in/shown.txt")), in + QStringLiteral("/copied.txt"), 1, progress));
    QStringList expected = before;
    expected << QStringLiteral("copied.txt");
    expected.sort();
    EXPECT_EQ(names(), expected);

    // Old enough, only the unlocked regular file of the exact shape goes.
    CopyEngine::removeStalePartials(in, std::chrono::seconds(0));
    expected.removeOne(QStringLiteral(".tollin-partial-abcdefABC123"));
    EXPECT_EQ(names(), expected);
    EXPECT_TRUE(QFileInfo::exists(tree.path(QStringLiteral("in/sub/.tollin-partial-belowBELOW12"))));
    ::close(writing);
    CopyEngine::removeStalePartials(in, std::chrono::seconds(0));
    expected.removeOne(QStringLiteral(".tollin-partial-lockedLOCKED"));
    EXPECT_EQ(names(), expected);

    // Listed with hidden files shown, only the temporary shapes are missing.
    for (const bool fast : {true, false}) {
        const DirectoryLoader::Result listed =
            fast ? DirectoryLoader::read(in, true) : DirectoryLoader::listEntries(in, true);
        ASSERT_TRUE(listed.has_value());
        QStringList shown;
        for (const FileItem& item : *listed)
            shown << item.name;
        shown.sort();
        QStringList visible = expected;
        visible.removeIf([](const QString& name) { return CopyEngine::isPartialName(name.toStdString()); });
        EXPECT_EQ(shown, visible) << fast;
        EXPECT_TRUE(visible.contains(QStringLiteral(".hidden")));
        EXPECT_TRUE(visible.contains(QStringLiteral(".tollin-partial-abcdefABC12")));
    }
}

// Fault injection: a copy that fails half way leaves the source whole and no
// partial copy behind, and names the first error.
TEST(CopyEngine, aFailureHalfWayLeavesNoPartialCopy)
{
    TempTree tree(QStringLiteral("docs/a.txt = a\ndocs/sub/b.txt = b\ndocs/sub/z-large.bin size=300000\ndocs/y.txt = y"));
    const QString docs = tree.path(QStringLiteral("docs"));
    const QStringList before = listingOf(docs);

    // The volume fills up (writes beyond the limit fail).
    {
        CopyProgress progress;
        std::expected<void, Error> copied;
        {
            CopyTestFileSizeLimit limit(100000);
            copied = CopyEngine::copy(docs, tree.path(QStringLiteral("full")), CopyEngine::size(docs), progress);
        }
        ASSERT_FALSE(copied);
        EXPECT_EQ(copied.error().code, EFBIG);
        EXPECT_EQ(progress.snapshot().failure, EFBIG);
        // The message names the file inside the folder that the copy stopped at.
        EXPECT_EQ(copied.error().message, QStringLiteral("Couldn’t copy “z-large.bin”. File too large."));
        EXPECT_FALSE(QFileInfo::exists(tree.path(QStringLiteral("full"))));
    }
    // A file that cannot be read.
    {
        ::chmod(Paths::encoded(tree.path(QStringLiteral("docs/sub/b.txt"))).constData(), 0);
        CopyProgress progress;
        std::expected<void, Error> copied;
        {
            CopyTestWithoutOverrides asUser;
            copied = CopyEngine::copy(docs, tree.path(QStringLiteral("unreadable")), CopyEngine::size(docs), progress);
        }
        ::chmod(Paths::encoded(tree.path(QStringLiteral("docs/sub/b.txt"))).constData(), 0644);
        ASSERT_FALSE(copied);
        EXPECT_EQ(copied.error().code, EACCES);
        EXPECT_EQ(copied.error().message, QStringLiteral("Couldn’t copy “b.txt”. Permission denied."));
        EXPECT_FALSE(QFileInfo::exists(tree.path(QStringLiteral("unreadable"))));
    }
    // A source that is gone.
    {
        CopyProgress progress;
        const auto copied = CopyEngine::copy(tree.path(QStringLiteral("gone")), tree.path(QStringLiteral("nothing")), 0, progress);
        ASSERT_FALSE(copied);
        EXPECT_EQ(copied.error().code, ENOENT);
        EXPECT_EQ(copied.error().message, QStringLiteral("Couldn’t copy “gone”. No such file or directory."));
        EXPECT_FALSE(QFileInfo::exists(tree.path(QStringLiteral("nothing"))));
    }
    EXPECT_EQ(listingOf(docs), before);
}

TEST(CopyEngine, cleanUpAfterAFailureSparesWhatOthersPutThere)
{
    TempTree tree(QStringLiteral("docs/a.txt = a\ndocs/z.bin size=300000"));
    // Someone else's folder, made while this copy ran, stays with its file.
    const QString destination = tree.path(QStringLiteral("copy"));
    CopyProgress progress;
    std::expected<void, Error> copied;
    {
        CopyTestFileSizeLimit limit(100000);
        std::atomic<bool> stop = false;
        std::thread other([&] {
            while (!stop && !QFileInfo::exists(destination))
                std::this_thread::yield();
            QFile file(destination + QStringLiteral("/theirs.txt"));
            if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                file.write("mine");
        });
        copied = CopyEngine::copy(tree.path(QStringLiteral("docs")), destination, 1, progress);
        stop = true;
        other.join();
    }
    ASSERT_FALSE(copied);
    EXPECT_FALSE(QFileInfo::exists(destination + QStringLiteral("/a.txt")));
    EXPECT_FALSE(QFileInfo::exists(destination + QStringLiteral("/z.bin")));
    if (QFileInfo::exists(destination + QStringLiteral("/theirs.txt")))
        EXPECT_EQ(contentOf(destination + QStringLiteral("/theirs.txt")), "mine");
    else
        EXPECT_FALSE(QFileInfo::exists(destination));
}

TEST(CopyEngine, sizesAreLogicalAndLinksAreNeverFollowed)
{
    TempTree tree(QStringLiteral(
        "empty/\nfolder/a size=100\nfolder/sub/b size=23\nfolder/.hidden size=7\nfile size=5\nlink -> folder\n"));
    const struct { const char* path; qint64 bytes; } cases[] = {
        {"missing", 0},
        {"empty", 0},
        {"file", 5},
        {"folder", 130},
        {"link", 6}, // the link's own size: its target text
    };
    for (const auto& item : cases)
        EXPECT_EQ(CopyEngine::size(tree.path(QString::fromLatin1(item.path))), item.bytes) << item.path;
    EXPECT_EQ(CopyEngine::size(QString()), 0);
}
