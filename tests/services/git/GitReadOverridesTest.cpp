/*
 * Checks what the program works out before it reads a repository: which filter drivers the
 * repository's own configuration defines, and whether its index may hold submodules. The first two
 * tests feed hand-built bytes and small files to the parsing functions, so no git runs in them.
 * The last two use real repositories, one to show when an index answer is reused, the other to
 * follow the whole question through git itself. Expected driver settings are built by one shared
 * helper, and comparisons are of whole lists, so a missing, extra or reordered setting fails a
 * test.
 */
#include "services/git/GitReadOverrides.h"

#include "GitTestRepo.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using Overrides = std::expected<QList<GitProcess::ConfigSetting>, QString>;

// Builds the four settings expected for one driver, in the order the lists are compared in. The
// name goes in as raw bytes, so one that isn't valid UTF-8 (0xFF below) stays as it is.
QList<GitProcess::ConfigSetting> switchedOff(const QByteArray& name)
{
    return {{"filter." + name + ".clean", ""},
            {"filter." + name + ".smudge", ""},
            {"filter." + name + ".process", ""},
            {"filter." + name + ".required", "false"}};
}

} // namespace

TEST(GitReadOverridesTest, FilterOverridesOfTheRepositoryOnlyNamedByTheirBytes)
{
    // Each record is a scope, a NUL, the key, a newline with the value, and a closing NUL, as git
    // lists configuration with scopes and NUL separators. A key set without a value has no
    // newline, as in "filter.bare.clean".
    const auto listing = [](std::initializer_list<std::pair<const char*, QByteArray>> entries) {
        QByteArray bytes;
        for (const auto& [scope, entry] : entries)
            bytes += QByteArray(scope) + '\0' + entry + '\0';
        return bytes;
    };

    EXPECT_EQ(GitReadOverrides::filterOverrides(QByteArray()), Overrides());
    EXPECT_EQ(GitReadOverrides::filterOverrides(listing({{"global", "filter.lfs.clean\ngit-lfs clean -- %f"},
                                                         {"system", "filter.lfs.process\ngit-lfs filter-process"},
                                                         {"command", "filter.mine.clean\ncat"}})),
              Overrides());
    // Only "local" and "worktree" records count. The name is what lies between "filter." and the
    // last dot of the key, so "filter.Odd.Name.process" gives "Odd.Name" and
    // "filter.x.clean=y.smudge" gives "x.clean=y", while "filter.nameless" has no such part and is
    // passed over. "evil" is defined twice but listed once, and names keep the order they first
    // appear in.
    EXPECT_EQ(GitReadOverrides::filterOverrides(listing({{"local", "filter.evil.clean\ntouch x"},
                                                         {"global", "filter.lfs.clean\ngit-lfs clean"},
                                                         {"local", "filter.evil.smudge\ntouch y"},
                                                         {"worktree", "filter.Odd.Name.process\nrun"},
                                                         {"local", "filter.bare.clean"},
                                                         {"local", "filter.nameless\nx"},
                                                         {"local", "filter.a=b.clean\nx"},
                                                         {"local", "filter.\xff.clean\nx"},
                                                         {"local", "filter..clean\nx"},
                                                         {"local", "filter.x.clean=y.smudge\nx"}})),
              Overrides(switchedOff("evil") + switchedOff("Odd.Name") + switchedOff("bare") + switchedOff("a=b")
                        + switchedOff("\xff") + switchedOff("") + switchedOff("x.clean=y")));

    // A name the environment can't carry: nothing to run git with.
    const QByteArray huge(200 * 1024, 'n');
    // One name of 204800 bytes fails the whole answer: the settings for "evil" are not returned in
    // part, since a caller would then run git with the other driver still on.
    EXPECT_EQ(GitReadOverrides::filterOverrides(listing({{"local", "filter.evil.clean\nx"},
                                                         {"local", "filter." + huge + ".clean\nx"}})),
              Overrides(std::unexpected(GitReadOverrides::unswitchableFilterMessage())));
}

TEST(GitReadOverridesTest, AnIndexMayHoldSubmodulesUnlessItSurelyHoldsNone)
{
    // A gitlink has the octal mode 160000, which is 0xE000, and an index stores modes as four
    // big-endian bytes: 00 00 E0 00. The cast is needed where char is signed, as 0xE0 would not
    // fit.
    static constexpr char gitlinkMode[] = {0, 0, char(0xE0), 0};
    // The length is given because the bytes start with zero, where a C string would end. In the
    // long index below they begin at offset 4 + 1048576 - 6 = 1048574, so two bytes lie on each
    // side of the 1 MiB boundary, and a search that forgets the end of the previous block misses
    // them.
    const QByteArray modeBytes(gitlinkMode, sizeof gitlinkMode);
    // The mode across the boundary of the first megabyte the check reads.
    const QByteArray straddling = "DIRC" + QByteArray((1 << 20) - 6, 'x') + modeBytes + "tail";
    const struct {
        const char* name;
        std::optional<QByteArray> index; // none: no index file
        // With a split index git keeps entries in a second file beside it, so an index without any
        // gitlink bytes of its own proves nothing.
        bool sharedIndex;
        bool mayHold;
    } cases[] = {
        {"no index", std::nullopt, false, false},
        {"no gitlink", "DIRC" + QByteArray(3, '\0') + "\2 entries of files", false, false},
        {"gitlink", "DIRC" + modeBytes + "lib", false, true},
        {"gitlink past the first read", straddling, false, true},
        {"split", QByteArray("DIRC"), true, true},
        // Not an index git would read: git's to refuse, so it is asked.
        {"no signature", QByteArray(64, '\0'), false, true},
    };
    for (const auto& c : cases) {
        // A new folder for each case: a shared index left by "split" would otherwise decide the
        // case after it.
        QTemporaryDir git;
        ASSERT_TRUE(git.isValid());
        if (c.index) {
            // The file is closed, and so flushed, at the end of this block, before the check reads
            // it.
            QFile file(git.filePath(QStringLiteral("index")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*c.index);
        }
        if (c.sharedIndex) {
            QFile file(git.filePath(QStringLiteral("sharedindex.0123")));
            // Opening creates the file and nothing is written: its presence alone has to be
            // enough.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(GitReadOverrides::indexMayHoldSubmodules(QFile::encodeName(git.path()),
                                                           QFile::encodeName(git.filePath(QStringLiteral("index")))),
                  c.mayHold)
            << c.name;
    }
    // What can't be read may hold anything.
    QTemporaryDir folder;
    // A folder stands where the index file should be, so there are no bytes to read.
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("index"))));
    EXPECT_TRUE(GitReadOverrides::indexMayHoldSubmodules(QFile::encodeName(folder.path()),
                                                         QFile::encodeName(folder.filePath(QStringLiteral("index")))));
    EXPECT_TRUE(GitReadOverrides::indexMayHoldSubmodules(QFile::encodeName(folder.filePath(QStringLiteral("gone"))),
                                                         QFile::encodeName(folder.filePath(QStringLiteral("index")))));
}

// The answer is kept with the index file it was read from: while the index
// is that file it is not read again (its bytes changed in place, its size
// and time put back, are not looked at), and an index git writes anew is.
TEST(GitReadOverridesTest, AnUnchangedIndexIsNotReadAgain)
{
    GitTestRepo repo;
    repo.write(QStringLiteral("a.txt"), "a\n");
    repo.commitAll();
    const QByteArray gitFolder = QFile::encodeName(repo.path(QStringLiteral(".git")));
    const QByteArray index = QFile::encodeName(repo.path(QStringLiteral(".git/index")));
    // This first call has to come before the edit below, as it is the one whose answer is kept.
    ASSERT_FALSE(GitReadOverrides::indexMayHoldSubmodules(gitFolder, index));

    // Taken before the edit, so that both times can be put back afterwards.
    struct stat before {};
    ASSERT_EQ(::stat(index.constData(), &before), 0);
    {
        QFile file(repo.path(QStringLiteral(".git/index")));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // An index starts with a 12-byte header. Writing the gitlink bytes over the time that
        // follows keeps the size the same, yet a search of the bytes would now find them: a second
        // read would answer true.
        ASSERT_TRUE(file.seek(12)); // the first entry's time
        file.write(QByteArray("\0\0\xE0\0", 4));
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    // Comes after the block above has closed the file, since a later flush would move the
    // modification time again. The inode's change time can't be put back this way, so the kept
    // answer must not depend on it.
    ASSERT_EQ(::utimensat(AT_FDCWD, index.constData(), times, 0), 0);
    EXPECT_FALSE(GitReadOverrides::indexMayHoldSubmodules(gitFolder, index));

    // A submodule staged since: git wrote another index.
    const QString commit = repo.git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}).trimmed();
    // Stages a gitlink entry directly, with no submodule checked out. Git writes a new index and
    // renames it into place, so the path now leads to another file.
    repo.git({QStringLiteral("update-index"), QStringLiteral("--add"), QStringLiteral("--cacheinfo"),
              QStringLiteral("160000,") + commit + QStringLiteral(",lib")});
    EXPECT_TRUE(GitReadOverrides::indexMayHoldSubmodules(gitFolder, index));
}

// What git lists is what is switched off, the fixed options first; outside a
// repository there is nothing to read, and git's reason is the answer.
TEST(GitReadOverridesTest, AsksGitForTheRepositorysDrivers)
{
    GitTestRepo repo;
    repo.write(QStringLiteral("a.txt"), "a\n");
    repo.commitAll();
    // Passes the same leading options each time, so the answers below differ only by the folder
    // asked about and its configuration.
    const auto asked = [&](const QString& folder) {
        return GitReadOverrides::ask(*Git::executable(), {QStringLiteral("-c"), QStringLiteral("core.quotepath=off")},
                                     folder);
    };
    const std::expected<GitReadOverrides, Git::Result> plain = asked(repo.root());
    ASSERT_TRUE(plain);
    // Equal, not merely starting with them: a repository with no drivers and no submodules adds no
    // option of its own.
    EXPECT_EQ(plain->options, GitReadOverrides::fixedOptions());
    EXPECT_TRUE(plain->settings.isEmpty());

    // Without a scope option git writes to the repository's own configuration, so the driver is
    // listed as "local" and has to be switched off.
    repo.git({QStringLiteral("config"), QStringLiteral("filter.evil.clean"), QStringLiteral("touch x")});
    const std::expected<GitReadOverrides, Git::Result> defined = asked(repo.root());
    ASSERT_TRUE(defined);
    EXPECT_EQ(defined->settings, switchedOff("evil"));

    // A folder git looks no further up from.
    const QString plainFolder = repo.outside(QStringLiteral("plain"));
    ASSERT_TRUE(QDir().mkpath(plainFolder));
    // The variable is set in the test's own environment, which the git it starts inherits. It
    // keeps git from searching upwards into a repository that happens to enclose the temporary
    // folder.
    qputenv("GIT_CEILING_DIRECTORIES", QFile::encodeName(QDir::cleanPath(repo.outside(QString()))));
    // Runs on leaving the test, also when an assertion below returns early, so that later tests in
    // this process don't inherit the limit.
    const auto restore = qScopeGuard([] { qunsetenv("GIT_CEILING_DIRECTORIES"); });
    const std::expected<GitReadOverrides, Git::Result> nowhere = asked(plainFolder);
    ASSERT_FALSE(nowhere);
    // 128 is the status git exits with on a fatal error; it comes back unchanged together with
    // git's message.
    EXPECT_EQ(nowhere.error().status, 128);
    EXPECT_TRUE(nowhere.error().output.contains(QStringLiteral("not a git repository")))
        << nowhere.error().output.toStdString();
}
