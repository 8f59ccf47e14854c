#include "services/git/Git.h"
#include "services/git/GitProcess.h"

#include "support/Paths.h"

#include "GitTestRepo.h"

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Runs git through the runner with a shell alias, so the test decides what
// git prints and how it ends.
Git::Result runAlias(const QString& root, const QString& command)
{
    return QCoro::waitFor(Git::runCapturingErrors(
        {QStringLiteral("-c"), QStringLiteral("alias.probe=!") + command, QStringLiteral("probe")}, root));
}

TEST(GitTidyTest, ReducesGitOutputToAMessage)
{
    const QString none = QStringLiteral("git didn't say why.");
    const QStringList tenLines{"l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8", "l9", "l10"};
    const struct {
        QString output;
        QString message;
    } cases[] = {
        {QString(), none},
        {QStringLiteral("hint: one\nhint: two\n"), none},
        {QStringLiteral("\n  \n\t\n"), none},
        {QStringLiteral("error: pathspec 'x' did not match"), QStringLiteral("pathspec 'x' did not match")},
        {QStringLiteral("  fatal: not a git repository\n"), QStringLiteral("not a git repository")},
        {QStringLiteral("warning: LF will be replaced"), QStringLiteral("warning: LF will be replaced")},
        {QStringLiteral("push failed: error: rejected"), QStringLiteral("push failed: error: rejected")},
        {QStringLiteral("fatal: error: both"), QStringLiteral("error: both")},
        {QStringLiteral("error:"), QStringLiteral("error:")},
        {QStringLiteral("\u00a0\tmessage\u2003\n"), QStringLiteral("message")},
        {QStringLiteral("Rejected\nhint: Updates were rejected\n\nerror: failed to push"),
         QStringLiteral("Rejected\nfailed to push")},
        {tenLines.join(u'\n'), tenLines.mid(0, 8).join(u'\n')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Git::tidy(c.output), c.message) << c.output.toStdString();
}

TEST(GitExecutableTest, FirstExecutableGitOnThePath)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty"));
    const QString plain = dir.filePath(QStringLiteral("plain"));
    const QString folder = dir.filePath(QStringLiteral("folder"));
    const QString good = dir.filePath(QStringLiteral("good"));
    for (const QString& path : {empty, plain, folder, good})
        QDir().mkpath(path);
    QDir().mkpath(folder + QStringLiteral("/git"));
    for (const QString& path : {plain, good}) {
        QFile file(path + QStringLiteral("/git"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
    }
    QFile::setPermissions(good + QStringLiteral("/git"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_EQ(GitProcess::findExecutable(QString()), std::nullopt);
    EXPECT_EQ(GitProcess::findExecutable(empty + u':' + plain + u':' + folder), std::nullopt);
    EXPECT_EQ(GitProcess::findExecutable(empty + u':' + plain + u':' + folder + u':' + good),
              good + QStringLiteral("/git"));
    // Relative entries would depend on the working folder.
    const QString working = QDir::currentPath();
    QDir::setCurrent(good);
    EXPECT_EQ(GitProcess::findExecutable(QStringLiteral(".:") + empty), std::nullopt);
    QDir::setCurrent(working);
    ASSERT_TRUE(Git::executable()) << "the tests need git on PATH";
}

TEST(GitRunnerTest, WithoutGitNothingStarts)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("ran"));
    const Git::Result result = GitProcess::run(std::nullopt, {QStringLiteral("status")}, dir.path());
    EXPECT_EQ(result, (Git::Result{-1, QStringLiteral("git isn't installed")}));

    const Git::Result missing =
        GitProcess::run(dir.filePath(QStringLiteral("no-such-git")), {QStringLiteral("status")}, dir.path());
    EXPECT_EQ(missing.status, -1);
    EXPECT_FALSE(missing.output.isEmpty());
}

TEST(GitRunnerTest, OutputInOrderWithExitStatus)
{
    GitTestRepo repo;
    // A read that fails gives git's reason; a run for the user both streams, in order.
    const QString script = QStringLiteral("echo first >&2; echo second; exit 3");
    EXPECT_EQ(runAlias(repo.root(), script), (Git::Result{3, QStringLiteral("first\n")}));
    const Git::Result ordered = QCoro::waitFor(Git::runForUser(
        {QStringLiteral("-c"), QStringLiteral("alias.probe=!") + script, QStringLiteral("probe")}, repo.root()));
    EXPECT_EQ(ordered, (Git::Result{3, QStringLiteral("first\nsecond\n")}));

    // Bytes that are not UTF-8 come back replaced, not as an error.
    const Git::Result binary = runAlias(repo.root(), QStringLiteral("printf 'a\\377b'"));
    EXPECT_EQ(binary, (Git::Result{0, QStringLiteral("a\ufffdb")}));

    // git's own failure, in the words the callers expect.
    const Git::Result failed = QCoro::waitFor(Git::runCapturingErrors(
        {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("no-such-thing")}, repo.root()));
    EXPECT_EQ(failed.status, 128);
    EXPECT_EQ(Git::tidy(failed.output), QStringLiteral("Needed a single revision"));

    // Names are printed as they are, not quoted.
    repo.write(QStringLiteral("café.txt"), "x");
    const Git::Result names = QCoro::waitFor(
        Git::runCapturingErrors({QStringLiteral("status"), QStringLiteral("--porcelain")}, repo.root()));
    EXPECT_EQ(names.output, QStringLiteral("?? café.txt\n"));
}

TEST(GitRunnerTest, FixedEnvironment)
{
    GitTestRepo repo;
    const QByteArray savedSsh = qgetenv("GIT_SSH_COMMAND");
    const QByteArray savedEditor = qgetenv("GIT_EDITOR");
    const auto restore = qScopeGuard([&] {
        savedSsh.isNull() ? qunsetenv("GIT_SSH_COMMAND") : qputenv("GIT_SSH_COMMAND", savedSsh);
        savedEditor.isNull() ? qunsetenv("GIT_EDITOR") : qputenv("GIT_EDITOR", savedEditor);
    });
    const QString print = QStringLiteral("printf '%s|%s|%s|%s|%s|%s' \"$GIT_SSH_COMMAND\" \"$GIT_EDITOR\" "
                                         "\"$GIT_TERMINAL_PROMPT\" \"$GIT_OPTIONAL_LOCKS\" \"$LC_ALL\" "
                                         "\"${LANGUAGE-unset}\"");

    qunsetenv("GIT_SSH_COMMAND");
    qputenv("GIT_EDITOR", "vi");
    qputenv("LANGUAGE", "de");
    EXPECT_EQ(runAlias(repo.root(), print).output,
              QStringLiteral("ssh -o BatchMode=yes -o ConnectTimeout=20|true|0|0|C.UTF-8|unset"));
    qunsetenv("LANGUAGE");

    qputenv("GIT_SSH_COMMAND", "ssh -i /keys/mine");
    EXPECT_EQ(runAlias(repo.root(), print).output, QStringLiteral("ssh -i /keys/mine|true|0|0|C.UTF-8|unset"));
}

// A read never fetches an object git lacks; every run looks for its
// repository in its folder alone, never above it.
TEST(GitRunnerTest, ReadsFetchNothingAndEveryRunLooksInItsFolderAlone)
{
    GitTestRepo repo;
    const QStringList print{QStringLiteral("-c"),
                            QStringLiteral("alias.probe=!printf '%s|%s' \"${GIT_NO_LAZY_FETCH-unset}\" "
                                           "\"$GIT_CEILING_DIRECTORIES\""),
                            QStringLiteral("probe")};
    const QString parent = QFileInfo(repo.root()).path();
    EXPECT_EQ(GitProcess::run(Git::executable(), print, repo.root(), GitProcess::RunKind::reading),
              (Git::Result{0, QStringLiteral("1|") + parent}));
    EXPECT_EQ(GitProcess::run(Git::executable(), print, repo.root(), GitProcess::RunKind::forUser),
              (Git::Result{0, QStringLiteral("unset|") + parent}));
    const QProcessEnvironment none;
    EXPECT_EQ(GitProcess::environment(none, GitProcess::RunKind::reading, QStringLiteral("/a/b"))
                  .value(QStringLiteral("GIT_CEILING_DIRECTORIES")),
              QStringLiteral("/a"));
    EXPECT_EQ(GitProcess::environment(none, GitProcess::RunKind::reading, QStringLiteral("/a"))
                  .value(QStringLiteral("GIT_CEILING_DIRECTORIES")),
              QStringLiteral("/"));
    // git splits the list at ":": such a parent can't be named.
    EXPECT_FALSE(GitProcess::environment(none, GitProcess::RunKind::reading, QStringLiteral("/a:b/c"))
                     .contains(QStringLiteral("GIT_CEILING_DIRECTORIES")));
}

// A child of git that keeps the output pipe open (as a shared ssh connection
// does) must not hold the run once git has exited.
TEST(GitRunnerTest, EndsWhenGitExits)
{
    GitTestRepo repo;
    QElapsedTimer clock;
    clock.start();
    const Git::Result result = runAlias(repo.root(), QStringLiteral("(sleep 6 &); echo started"));
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_EQ(result, (Git::Result{0, QStringLiteral("started\n")}));
}

// Output far beyond a pipe's buffer is read while git runs, also with
// several runs side by side (each keeps its own pipe to itself).
TEST(GitRunnerTest, ReadsLargeOutputsOfRunsSideBySide)
{
    GitTestRepo repo;
    constexpr int runs = 6;
    constexpr int lines = 40000; // about 1 MB each
    std::vector<Git::Result> results(runs);
    std::vector<std::thread> threads;
    for (int n = 0; n < runs; ++n) {
        threads.emplace_back([&, n] {
            results[size_t(n)] = GitProcess::run(
                Git::executable(),
                {QStringLiteral("-c"),
                 QStringLiteral("alias.probe=!seq -f 'run %1 line %.0f' %2; exit %1").arg(n).arg(lines),
                 QStringLiteral("probe")},
                repo.root());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int n = 0; n < runs; ++n) {
        const Git::Result& result = results[size_t(n)];
        EXPECT_EQ(result.status, n);
        const QStringList got = result.output.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(got.size(), lines) << n;
        EXPECT_EQ(got.first(), QStringLiteral("run %1 line 1").arg(n));
        EXPECT_EQ(got.last(), QStringLiteral("run %1 line %2").arg(n).arg(lines));
    }
}

// git gets the null device as its input and none of this process's other
// descriptors, even those not marked close-on-exec.
TEST(GitRunnerTest, GitInheritsNothingButItsOutput)
{
    GitTestRepo repo;
    const QByteArray kept = QFile::encodeName(repo.outside(QStringLiteral("kept")));
    const int open = ::open(kept.constData(), O_WRONLY | O_CREAT, 0644); // no O_CLOEXEC on purpose
    ASSERT_GE(open, 0);
    const auto closing = qScopeGuard([open] { ::close(open); });
    const Git::Result result = runAlias(
        repo.root(), QStringLiteral("readlink /proc/$$/fd/0; test -e /proc/$$/fd/%1 && echo leaked || echo closed")
                         .arg(open));
    EXPECT_EQ(result, (Git::Result{0, QStringLiteral("/dev/null\nclosed\n")}));
}

// Paths and environment values reach git as the file system's bytes, also
// when they are not UTF-8.
TEST(GitRunnerTest, BytesOutsideUtf8ReachGitUnchanged)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(QDir(dir.path()).canonicalPath()) + "/caf\xe9";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    const QString root = Paths::decoded(folder);
    const Git::Result made =
        GitProcess::run(Git::executable(), {QStringLiteral("init"), QStringLiteral("-q")}, root,
                        GitProcess::RunKind::forUser);
    ASSERT_EQ(made.status, 0) << made.output.toStdString();
    EXPECT_EQ(::access((folder + "/.git/HEAD").constData(), F_OK), 0);

    const QByteArray saved = qgetenv("TOLLIN_PROBE");
    const auto restore = qScopeGuard([&] { saved.isNull() ? qunsetenv("TOLLIN_PROBE") : qputenv("TOLLIN_PROBE", saved); });
    qputenv("TOLLIN_PROBE", "a\xffz");
    const Git::Result probe = GitProcess::run(
        Git::executable(),
        {QStringLiteral("-c"), QStringLiteral("alias.probe=!printf %s \"$TOLLIN_PROBE\" | od -An -tx1"),
         QStringLiteral("probe")},
        root);
    EXPECT_EQ(probe, (Git::Result{0, QStringLiteral(" 61 ff 7a\n")}));
}

TEST(GitRunnerTest, HunkLineLimitCountsOnlyWholeLinesInsideHunks)
{
    const struct {
        QByteArray output;
        int lines;
        bool enough;
    } cases[] = {
        {"@@ -1 +1 @@\n-a\n+b\n", 2, true},
        {"@@ -1 +1 @@\n-a\n+b", 2, false}, // the second line is not whole yet
        // File headers (even "--- " and "+++ ") are not in a hunk.
        {"diff --git a/x b/x\nindex 1..2\n--- a/x\n+++ b/x\n@@ -1 +1 @@\n-a\n", 2, false},
        // Hunk headers do not count; a new file ends the hunk.
        {"@@ -1 +1 @@\n@@ -5 +5 @@\n+c\ndiff --git a/y b/y\nnew file mode 100644\n", 2, false},
        {"@@ -1 +1 @@\n+a\ndiff --git a/y b/y\n--- /dev/null\n+++ b/y\n@@ -0,0 +1 @@\n+b\n", 2, true},
        {"no diff at all\n+a\n+b\n", 1, false},
    };
    for (const auto& c : cases) {
        const GitProcess::OutputLimit enough = GitProcess::hunkLineLimit(c.lines);
        EXPECT_EQ(enough(c.output), c.enough) << c.output.toStdString();
    }

    // Fed in pieces, as the output comes: each line is counted once.
    const GitProcess::OutputLimit growing = GitProcess::hunkLineLimit(3);
    QByteArray output = "@@ -1 +1 @@\n+a\n";
    EXPECT_FALSE(growing(output));
    output += "+b\n";
    EXPECT_FALSE(growing(output));
    output += "+c";
    EXPECT_FALSE(growing(output));
    output += "\n";
    EXPECT_TRUE(growing(output));
}

// A run whose output is enough stops git and keeps the whole lines read.
TEST(GitRunnerTest, StopsGitOnceTheOutputIsEnough)
{
    GitTestRepo repo;
    QElapsedTimer clock;
    clock.start();
    const Git::Result cut = GitProcess::run(
        Git::executable(),
        {QStringLiteral("-c"), QStringLiteral("alias.probe=!printf '@@ -1 +1 @@\\n+a\\n+b\\n+c'; sleep 20"),
         QStringLiteral("probe")},
        repo.root(), GitProcess::RunKind::reading, GitProcess::hunkLineLimit(2));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(cut, (Git::Result{0, QStringLiteral("@@ -1 +1 @@\n+a\n+b\n")}));

    // Output that never becomes enough is read whole, with git's own status.
    const Git::Result whole = GitProcess::run(
        Git::executable(), {QStringLiteral("-c"), QStringLiteral("alias.probe=!printf '@@ x\\n+a\\n'; exit 2"),
                            QStringLiteral("probe")},
        repo.root(), GitProcess::RunKind::reading, GitProcess::hunkLineLimit(5));
    EXPECT_EQ(whole, (Git::Result{2, QStringLiteral("@@ x\n+a\n")}));
}

// A read is parsed from git's standard output alone: what git writes to its
// standard error never reads as data, and a failed read gives git's reason.
// A run for the user keeps both, as git wrote them.
TEST(GitRunnerTest, AReadTakesItsOutputApartFromGitsErrors)
{
    GitTestRepo repo;
    const auto probe = [&](const char* script, GitProcess::RunKind kind) {
        return GitProcess::run(Git::executable(),
                               {QStringLiteral("-c"), QStringLiteral("alias.probe=!") + QLatin1String(script),
                                QStringLiteral("probe")},
                               repo.root(), kind);
    };
    const char* warns = "printf 'row\\n'; printf 'fatal: warned\\n' >&2";
    const char* fails = "printf 'half\\n'; printf 'fatal: broken\\n' >&2; exit 128";
    EXPECT_EQ(probe(warns, GitProcess::RunKind::reading), (Git::Result{0, QStringLiteral("row\n")}));
    EXPECT_EQ(probe(fails, GitProcess::RunKind::reading), (Git::Result{128, QStringLiteral("fatal: broken\n")}));
    EXPECT_EQ(probe(warns, GitProcess::RunKind::forUser), (Git::Result{0, QStringLiteral("row\nfatal: warned\n")}));
}

// Raising the run's flag kills git at once, whether its output is read as
// it comes or at the end; a flag raised before the run starts nothing.
TEST(GitRunnerTest, ACancelledRunStopsGit)
{
    GitTestRepo repo;
    const QStringList sleeper{QStringLiteral("-c"), QStringLiteral("alias.probe=!printf '@@ -1 +1 @@\\n+a\\n'; sleep 20"),
                              QStringLiteral("probe")};
    for (const bool readingAsItComes : {false, true}) {
        CancelFlag cancel;
        std::thread raiser([cancel] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            cancel.cancel();
        });
        QElapsedTimer clock;
        clock.start();
        const Git::Result stopped =
            GitProcess::run(Git::executable(), sleeper, repo.root(), GitProcess::RunKind::reading,
                            readingAsItComes ? GitProcess::hunkLineLimit(50) : nullptr, &cancel);
        raiser.join();
        EXPECT_LT(clock.elapsed(), 10000) << readingAsItComes;
        EXPECT_EQ(stopped, (Git::Result{-1, QString()})) << readingAsItComes;
    }

    CancelFlag raised;
    raised.cancel();
    EXPECT_EQ(GitProcess::run(Git::executable(), {QStringLiteral("status")}, repo.root(), GitProcess::RunKind::reading,
                              nullptr, &raised),
              (Git::Result{-1, QString()}));

    // A flag never raised leaves the run as it is.
    const CancelFlag quiet;
    const Git::Result whole = GitProcess::run(
        Git::executable(), {QStringLiteral("-c"), QStringLiteral("alias.probe=!sleep 0.1; printf 'done\\n'; exit 3"),
                            QStringLiteral("probe")},
        repo.root(), GitProcess::RunKind::reading, nullptr, &quiet);
    EXPECT_EQ(whole, (Git::Result{3, QStringLiteral("done\n")}));
}

} // namespace
