// Repositories as a downloaded archive holding a ".git" folder brings them,
// hostile or broken: a read never fetches what a partial clone lacks (nor
// runs the program or dials the host its remote names), a ".git" that names
// another working tree or that git would pass over is read as failing and
// lets no run for the user reach another folder, a read that never ends is
// stopped, and a failed read is told as such.
#include "services/git/Git.h"
#include "services/git/GitProcess.h"

#include "EventLoop.h"
#include "GitMarkerRepo.h"
#include "ScopedGitSettings.h"
#include "WaitingPipe.h"

#include <QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Change = RepoStatus::Change;

RepoStatus::File entry(const char* path, Change change, bool staged = false)
{
    return {QString::fromLatin1(path), change, staged, !staged};
}

// Every regular file below `folder` and its bytes, ".git" included.
QMap<QString, QByteArray> contentsOf(const QString& folder)
{
    QMap<QString, QByteArray> contents;
    QDirIterator files(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        struct stat info {};
        if (::lstat(QFile::encodeName(file).constData(), &info) != 0 || !S_ISREG(info.st_mode))
            continue; // a pipe is never opened
        QFile in(file);
        contents.insert(file, in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(unreadable)"));
    }
    return contents;
}

// How a repository says it is a partial clone whose missing objects its
// remote "origin" gives on request.
enum class PromisorForm { promisorRemote, partialCloneExtension };

// A repository of two commits with a change of "a.txt" in the working tree
// and a staged rename with changes of "r.txt" to "s.txt", from which the
// objects every read of those needs are gone, marked as a partial clone of
// "origin", whose upload program leaves the marker "ran-uploadpack". Plain
// git fetches them from there; the program's reads must not.
class PartialCloneRepo : public MarkerRepo {
public:
    explicit PartialCloneRepo(PromisorForm form, const QString& url = QString())
    {
        writeAt(outside(QStringLiteral("markers/upload.sh")),
                "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran-uploadpack\"\nexit 1\n");
        QFile::setPermissions(outside(QStringLiteral("markers/upload.sh")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(outside(QStringLiteral("origin")));
        git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare")}, false,
            outside(QStringLiteral("origin")));

        QByteArray lines;
        for (int n = 1; n <= 40; ++n)
            lines += "line " + QByteArray::number(n) + '\n';
        write(QStringLiteral("r.txt"), lines);
        write(QStringLiteral("a.txt"), "one\n");
        commitAll(QStringLiteral("first"));
        write(QStringLiteral("a.txt"), "two\n");
        commitAll(QStringLiteral("second"));
        first = git({QStringLiteral("rev-parse"), QStringLiteral("HEAD~1")}).trimmed();
        git({QStringLiteral("mv"), QStringLiteral("r.txt"), QStringLiteral("s.txt")});
        write(QStringLiteral("s.txt"), lines + "line 41\n");
        git({QStringLiteral("add"), QStringLiteral("s.txt")});
        write(QStringLiteral("a.txt"), "three\n");

        for (const char* revision : {"HEAD:a.txt", "HEAD:r.txt", "HEAD~1:a.txt", "HEAD~1"})
            removeObject(QLatin1String(revision));

        git({QStringLiteral("config"), QStringLiteral("remote.origin.url"),
             url.isEmpty() ? outside(QStringLiteral("origin")) : url});
        git({QStringLiteral("config"), QStringLiteral("remote.origin.uploadpack"),
             outside(QStringLiteral("markers/upload.sh"))});
        if (form == PromisorForm::promisorRemote) {
            git({QStringLiteral("config"), QStringLiteral("remote.origin.promisor"), QStringLiteral("true")});
        } else {
            git({QStringLiteral("config"), QStringLiteral("core.repositoryformatversion"), QStringLiteral("1")});
            git({QStringLiteral("config"), QStringLiteral("extensions.partialClone"), QStringLiteral("origin")});
        }
    }

    QString first; // the first commit, whose object is gone

private:
    void removeObject(const QString& revision) const
    {
        const QString id = git({QStringLiteral("rev-parse"), revision}).trimmed();
        ASSERT_TRUE(QFile::remove(path(QStringLiteral(".git/objects/") + id.left(2) + u'/' + id.mid(2))))
            << revision.toStdString();
    }
};

// The reads of the review panel, History, the pane and Projects, each once.
void readEverything(const QString& root)
{
    (void)QCoro::waitFor(Git::diff(entry("a.txt", Change::modified), root));
    (void)QCoro::waitFor(Git::diff(entry("s.txt", Change::renamed, true), root));
    (void)QCoro::waitFor(Git::show(QStringLiteral("HEAD"), root));
    (void)QCoro::waitFor(Git::log(root, std::nullopt, 300));
    (void)QCoro::waitFor(Git::log(root, QStringLiteral("a.txt"), 300));
    (void)QCoro::waitFor(Git::readStatus(root));
    (void)GitProcess::run(Git::executable(),
                          {QStringLiteral("status"), QStringLiteral("--porcelain=v1"), QStringLiteral("-z")}, root);
}

TEST(GitHostileRepoTest, ReadsNeverFetchWhatAPartialCloneLacks)
{
    for (const PromisorForm form : {PromisorForm::promisorRemote, PromisorForm::partialCloneExtension}) {
        const int shape = int(form);
        PartialCloneRepo repo(form);
        const QString root = repo.root();
        // The fixture is real: plain git asks the remote for what is missing.
        repo.git({QStringLiteral("diff"), QStringLiteral("--"), QStringLiteral("a.txt")}, true);
        ASSERT_EQ(repo.markers(), QStringList{QStringLiteral("ran-uploadpack")}) << shape;
        repo.clearMarkers();

        // Each read shows git's one-line reason where its text would be.
        const std::expected<QString, QString> diff = QCoro::waitFor(Git::diff(entry("a.txt", Change::modified), root));
        ASSERT_FALSE(diff) << shape << ": " << diff.value_or(QString()).toStdString();
        EXPECT_TRUE(diff.error().startsWith(QStringLiteral("unable to read "))) << diff.error().toStdString();
        const std::expected<QString, QString> patch = QCoro::waitFor(Git::show(QStringLiteral("HEAD"), root));
        ASSERT_FALSE(patch) << shape;
        EXPECT_TRUE(patch.error().startsWith(QStringLiteral("unable to "))) << patch.error().toStdString();
        const std::expected<QList<GitCommit>, QString> history = QCoro::waitFor(Git::log(root, std::nullopt, 300));
        ASSERT_FALSE(history) << shape;
        EXPECT_FALSE(history.error().isEmpty());
        // The staged rename needs the old file's object: the pane's own read
        // fails with git's reason and is told as failing.
        const std::expected<RepoStatus, QString> status = QCoro::waitFor(Git::readStatus(root));
        ASSERT_FALSE(status) << shape;
        EXPECT_TRUE(status.error().startsWith(QStringLiteral("unable to read "))) << status.error().toStdString();
        Git::shared().refresh(root);
        ASSERT_TRUE(waitUntil([&] { return Git::shared().statusFailure(root) == status.error(); }, 20000)) << shape;
        EXPECT_EQ(Git::shared().status(root), std::nullopt);

        readEverything(root);
        EXPECT_EQ(repo.markers(), QStringList()) << shape;
    }
}

// A submodule two deep that is such a clone: git's own look into it fetches
// nothing either.
TEST(GitHostileRepoTest, ASubmoduleTwoDeepFetchesNothing)
{
    PartialCloneRepo deep(PromisorForm::promisorRemote);
    MarkerRepo outer;
    const QString middle = outer.outside(QStringLiteral("middle"));
    QDir().mkpath(middle);
    outer.git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")}, false, middle);
    outer.git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"), QStringLiteral("-m"),
               QStringLiteral("middle")},
              false, middle);
    outer.write(QStringLiteral("top.txt"), "top\n");
    outer.git({QStringLiteral("submodule"), QStringLiteral("add"), QStringLiteral("-q"), middle, QStringLiteral("middle")});
    outer.commitAll();
    // The partial clone, moved in whole as the innermost submodule: its own
    // ".git" folder comes along.
    const QString inner = outer.path(QStringLiteral("middle/deep"));
    ASSERT_TRUE(QDir().rename(deep.root(), inner));
    outer.git({QStringLiteral("add"), QStringLiteral("deep")}, false, outer.path(QStringLiteral("middle")));
    // The fixture is real: plain git's status looks into it and fetches.
    outer.git({QStringLiteral("status"), QStringLiteral("--porcelain")}, true);
    ASSERT_EQ(deep.markers(), QStringList{QStringLiteral("ran-uploadpack")});
    deep.clearMarkers();

    (void)QCoro::waitFor(Git::readStatus(outer.root()));
    (void)GitProcess::run(Git::executable(), {QStringLiteral("status"), QStringLiteral("--porcelain=v1"), QStringLiteral("-z")},
                          outer.root());
    (void)QCoro::waitFor(Git::diff(entry("middle", Change::modified), outer.root()));
    EXPECT_EQ(deep.markers(), QStringList());
}

// A remote on another host: a read never starts ssh, whatever it would dial.
TEST(GitHostileRepoTest, AReadDialsNoHost)
{
    PartialCloneRepo repo(PromisorForm::promisorRemote, QStringLiteral("ssh://tollin-test.invalid/repo.git"));
    const StandInSsh ssh(repo);
    // The fixture is real: plain git dials the host with the user's ssh.
    repo.git({QStringLiteral("diff"), QStringLiteral("--"), QStringLiteral("a.txt")}, true);
    ASSERT_EQ(repo.markers(), QStringList{QStringLiteral("ran-ssh")});
    repo.clearMarkers();

    readEverything(repo.root());
    EXPECT_EQ(repo.markers(), QStringList());
}

// A ".git" whose configuration makes another folder its working tree: the
// program reads it as failing and no run for the user changes a byte of
// either folder.
TEST(GitHostileRepoTest, AWorkingTreeElsewhereIsReadAsFailingAndRefusesEveryRun)
{
    GitTestRepo repo;
    const QString root = repo.root();
    const QString other = repo.outside(QStringLiteral("other"));
    QDir().mkpath(other);
    repo.write(QStringLiteral("t.txt"), "committed\n");
    repo.commitAll();
    repo.git({QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Test")});
    repo.git({QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("test@example.com")});
    repo.write(QStringLiteral("t.txt"), "a local file\n");
    repo.write(QStringLiteral("u.txt"), "another local file\n");
    for (const auto& [name, contents] : {std::pair{"t.txt", "the other folder's uncommitted work\n"},
                                         {"u.txt", "the other folder's new file\n"}}) {
        QFile file(other + u'/' + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    repo.git({QStringLiteral("config"), QStringLiteral("core.worktree"), other});
    // The fixture is real: plain git takes the other folder's changes for this one's.
    ASSERT_TRUE(repo.git({QStringLiteral("status"), QStringLiteral("--porcelain")}).contains(QStringLiteral(" M t.txt")));
    const QMap<QString, QByteArray> before = contentsOf(repo.outside(QString()));

    const QString why = QStringLiteral("its working tree is another folder: ") + QDir(other).canonicalPath();
    const std::expected<RepoStatus, QString> status = QCoro::waitFor(Git::readStatus(root));
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error(), why);
    Git::shared().refresh(root);
    ASSERT_TRUE(waitUntil([&] { return Git::shared().statusFailure(root) == why; }, 20000));
    EXPECT_EQ(Git::shared().status(root), std::nullopt); // no badges

    Git& git = Git::shared();
    const Git::Discarded discarded =
        QCoro::waitFor(git.discard({entry("t.txt", Change::modified), entry("u.txt", Change::untracked)}, root));
    EXPECT_EQ(discarded.error, why);
    EXPECT_TRUE(discarded.saved.isEmpty());
    QCoro::waitFor(git.setStaged(true, entry("t.txt", Change::modified), root));
    EXPECT_EQ(QCoro::waitFor(git.commit(QStringLiteral("taken"), false, root)), why);
    EXPECT_EQ(QCoro::waitFor(git.stash(std::nullopt, root)), why);
    EXPECT_EQ(QCoro::waitFor(git.createBranch(QStringLiteral("topic"), root)), why);
    EXPECT_EQ(QCoro::waitFor(git.switchBranch(QStringLiteral("main"), root)), why);
    EXPECT_EQ(QCoro::waitFor(git.pull(Git::PullMode::ffOnly, root)), why);
    RepoStatus pushed;
    pushed.root = root;
    EXPECT_NE(QCoro::waitFor(git.push(pushed)), std::nullopt);
    EXPECT_EQ(QCoro::waitFor(Git::runForUser({QStringLiteral("add"), QStringLiteral("-A")}, root)),
              (Git::Result{-1, why}));
    EXPECT_EQ(contentsOf(repo.outside(QString())), before);
}

// A folder whose ".git" git can't read, inside another repository: git would
// walk past it to the outer one. The folder is its own repository, failing
// on its own, and nothing done in it reaches the outer one.
TEST(GitHostileRepoTest, ABrokenRepositoryInsideAnotherFailsOnItsOwn)
{
    enum class Broken { garbageHead, pipe };
    for (const Broken broken : {Broken::garbageHead, Broken::pipe}) {
        GitTestRepo outer;
        outer.git({QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Test")});
        outer.git({QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("test@example.com")});
        outer.write(QStringLiteral("inner/x.txt"), "one\n");
        outer.commitAll();
        outer.write(QStringLiteral("inner/x.txt"), "the outer repository's uncommitted work\n");
        const QString inner = outer.path(QStringLiteral("inner"));
        std::unique_ptr<WaitingPipe> pipe;
        if (broken == Broken::garbageHead) {
            outer.write(QStringLiteral("inner/.git/HEAD"), "garbage\n");
            QDir().mkpath(inner + QStringLiteral("/.git/objects"));
            QDir().mkpath(inner + QStringLiteral("/.git/refs"));
        } else {
            pipe = std::make_unique<WaitingPipe>(inner + QStringLiteral("/.git"));
        }
        // The fixture is real: plain git reads the outer repository there.
        ASSERT_EQ(outer.git({QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")}, false, inner).trimmed(),
                  outer.root());
        ASSERT_EQ(Git::findRoot(inner), inner);
        const QMap<QString, QByteArray> before = contentsOf(outer.root());

        const std::expected<RepoStatus, QString> status = QCoro::waitFor(Git::readStatus(inner));
        ASSERT_FALSE(status) << int(broken) << ' ' << status->files.size();
        EXPECT_TRUE(status.error().startsWith(QStringLiteral("not a git repository"))) << status.error().toStdString();
        EXPECT_FALSE(QCoro::waitFor(Git::log(inner, std::nullopt, 300)));
        Git::shared().refresh(inner);
        ASSERT_TRUE(waitUntil([&] { return Git::shared().statusFailure(inner).has_value(); }, 20000));
        EXPECT_EQ(Git::shared().status(inner), std::nullopt);

        Git& git = Git::shared();
        QCoro::waitFor(git.setStaged(true, entry("x.txt", Change::modified), inner));
        EXPECT_NE(QCoro::waitFor(git.stash(std::nullopt, inner)), std::nullopt);
        EXPECT_NE(QCoro::waitFor(git.commit(QStringLiteral("taken"), false, inner)), std::nullopt);
        EXPECT_EQ(contentsOf(outer.root()), before) << int(broken);
    }
}

// Repository files that are pipes: git waits in `open` for a writer that
// never comes. The read is stopped at its time limit and says why.
TEST(GitHostileRepoTest, AReadThatNeverEndsIsStoppedAtItsTimeLimit)
{
    const ScopedTimeLimit limit(std::chrono::milliseconds(1500));
    GitTestRepo config;
    GitTestRepo included;
    GitTestRepo head;
    included.git({QStringLiteral("config"), QStringLiteral("include.path"), included.outside(QStringLiteral("more.cfg"))});
    std::vector<std::unique_ptr<WaitingPipe>> pipes;
    pipes.push_back(std::make_unique<WaitingPipe>(config.path(QStringLiteral(".git/config")),
                                                  "[core]\n\trepositoryformatversion = 0\n"));
    pipes.push_back(std::make_unique<WaitingPipe>(included.outside(QStringLiteral("more.cfg"))));
    pipes.push_back(std::make_unique<WaitingPipe>(head.path(QStringLiteral(".git/HEAD")), "ref: refs/heads/main\n"));
    const QStringList roots{config.root(), included.root(), head.root()};
    for (const QString& root : roots)
        Git::shared().refresh(root);
    const QString why = GitProcess::timeLimitMessage();
    EXPECT_EQ(why, QStringLiteral("git was stopped: it didn’t answer within 2 seconds"));
    for (const QString& root : roots) {
        EXPECT_TRUE(waitUntil([&] { return Git::shared().statusFailure(root) == why; }, 30000)) << root.toStdString();
        EXPECT_FALSE(Git::shared().isReading(root));
    }
    EXPECT_EQ(GitProcess::run(Git::executable(), {QStringLiteral("log")}, config.root()), (Git::Result{-1, why}));
}

// Twenty repositories whose reads hang at once hold twenty of the pool's
// threads: a healthy repository's status still comes at once.
TEST(GitHostileRepoTest, HangingReadsLeaveAHealthyRepositoryItsStatus)
{
    constexpr int hanging = 20;
    std::vector<std::unique_ptr<GitTestRepo>> repos;
    std::vector<std::unique_ptr<WaitingPipe>> pipes;
    for (int n = 0; n < hanging; ++n) {
        repos.push_back(std::make_unique<GitTestRepo>());
        pipes.push_back(std::make_unique<WaitingPipe>(repos.back()->path(QStringLiteral(".git/config")),
                                                      "[core]\n\trepositoryformatversion = 0\n"));
        Git::shared().refresh(repos.back()->root());
    }
    // Each of them has a git waiting before the healthy one is asked for.
    for (const auto& pipe : pipes)
        ASSERT_TRUE(pipe->holdReader());
    GitTestRepo healthy;
    healthy.write(QStringLiteral("new.txt"), "new\n");
    Git::shared().refresh(healthy.root());
    EXPECT_TRUE(waitUntil([&] { return Git::shared().status(healthy.root()).has_value(); }, 5000));

    for (const auto& pipe : pipes)
        pipe->release();
    for (const auto& repo : repos)
        EXPECT_TRUE(waitUntil([&] { return !Git::shared().isReading(repo->root()); }, 30000));
}

// The quit stops the program's own reads at once; a git the user started
// runs to its end.
TEST(GitHostileRepoTest, QuitStopsTheReadsNotTheRunsForTheUser)
{
    GitTestRepo reading;
    WaitingPipe config(reading.path(QStringLiteral(".git/config")), "[core]\n\trepositoryformatversion = 0\n");
    GitTestRepo user;
    WaitingPipe input(user.outside(QStringLiteral("input")));
    QCoro::Task<Git::Result> read = Git::runCapturingErrors({QStringLiteral("log")}, reading.root());
    QCoro::Task<Git::Result> run = Git::runForUser(
        {QStringLiteral("-c"), QStringLiteral("alias.wait=!cat \"") + input.path() + QStringLiteral("\""),
         QStringLiteral("wait")},
        user.root());
    ASSERT_TRUE(config.holdReader());
    ASSERT_TRUE(input.holdReader()); // the user's git runs

    GitProcess::stopReadingRuns();
    const auto resuming = qScopeGuard([] { GitProcess::resumeReadingRuns(); });
    EXPECT_TRUE(waitUntil([&] { return read.isReady(); }, 5000));
    EXPECT_NE(QCoro::waitFor(read).status, 0);
    // Nothing more starts: no read, no run for the user.
    EXPECT_EQ(QCoro::waitFor(Git::runCapturingErrors({QStringLiteral("log")}, user.root())),
              (Git::Result{-1, QStringLiteral("git wasn't run: the program is quitting")}));
    EXPECT_EQ(QCoro::waitFor(Git::runForUser({QStringLiteral("status")}, user.root())),
              (Git::Result{-1, QStringLiteral("git wasn't run: the program is quitting")}));
    EXPECT_FALSE(run.isReady());
    {
        QFile writer(input.path());
        ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
        writer.write("done\n");
    }
    input.release();
    EXPECT_EQ(QCoro::waitFor(run), (Git::Result{0, QStringLiteral("done\n")}));
}

// Every way a read fails is told as failing, with git's reason, and never as
// a repository where nothing changed.
TEST(GitHostileRepoTest, AFailedReadIsToldWithGitsReason)
{
    const struct {
        const char* name;
        const char* reason; // the start of it
        std::function<void(GitTestRepo&)> breakIt;
    } shapes[] = {
        {"garbage index", ".git/index: index file smaller than expected",
         [](GitTestRepo& repo) { repo.write(QStringLiteral(".git/index"), "garbage"); }},
        {"an index of a gigabyte", "index file corrupt",
         [](GitTestRepo& repo) {
             QFile index(repo.path(QStringLiteral(".git/index")));
             index.resize(0);
             index.resize(qint64(1) << 30);
         }},
        {"corrupt HEAD", "not a git repository",
         [](GitTestRepo& repo) { repo.write(QStringLiteral(".git/HEAD"), "garbage\n"); }},
        {"an include of /dev/zero", "bad config line 1 in file /dev/zero",
         [](GitTestRepo& repo) {
             repo.git({QStringLiteral("config"), QStringLiteral("include.path"), QStringLiteral("/dev/zero")});
         }},
        {"gitdir: /dev/zero", "not a git repository: /dev/zero",
         [](GitTestRepo& repo) {
             QDir(repo.path(QStringLiteral(".git"))).removeRecursively();
             repo.write(QStringLiteral(".git"), "gitdir: /dev/zero\n");
         }},
        {"gitdir: a pipe", "not a git repository",
         [](GitTestRepo& repo) {
             const QString pipe = repo.outside(QStringLiteral("pipe"));
             ::mkfifo(QFile::encodeName(pipe).constData(), 0644);
             QDir(repo.path(QStringLiteral(".git"))).removeRecursively();
             repo.write(QStringLiteral(".git"), "gitdir: " + QFile::encodeName(pipe) + '\n');
         }},
        {"a pipe for .git", "not a git repository",
         [](GitTestRepo& repo) {
             QDir(repo.path(QStringLiteral(".git"))).removeRecursively();
             ::mkfifo(QFile::encodeName(repo.path(QStringLiteral(".git"))).constData(), 0644);
         }},
        {"another user's repository", "detected dubious ownership",
         [](GitTestRepo& repo) {
             if (::geteuid() == 0)
                 (void)::chown(QFile::encodeName(repo.root()).constData(), 65534, 65534);
         }},
    };
    for (const auto& shape : shapes) {
        if (QLatin1String(shape.name) == QLatin1String("another user's repository") && ::geteuid() != 0)
            continue; // only root can give a folder away
        GitTestRepo repo;
        repo.write(QStringLiteral("a.txt"), "one\n");
        repo.commitAll();
        repo.write(QStringLiteral("a.txt"), "two\n");
        shape.breakIt(repo);
        Git::shared().refresh(repo.root());
        EXPECT_TRUE(waitUntil([&] { return Git::shared().statusFailure(repo.root()).has_value(); }, 20000))
            << shape.name;
        EXPECT_TRUE(Git::shared().statusFailure(repo.root()).value_or(QString()).startsWith(QLatin1String(shape.reason)))
            << shape.name << ": " << Git::shared().statusFailure(repo.root()).value_or(QString()).toStdString();
        EXPECT_EQ(Git::shared().status(repo.root()), std::nullopt) << shape.name;
    }
}

// A repository read well, then failing, then well again: the last good
// status stays while the failure is told, and each change is announced.
TEST(GitHostileRepoTest, TheLastGoodStatusStaysWhileAReadFails)
{
    GitTestRepo repo;
    repo.write(QStringLiteral("a.txt"), "one\n");
    repo.commitAll();
    // Of another size: the index put back is newer than the change, and git
    // trusts the timestamps of an index newer than a file.
    repo.write(QStringLiteral("a.txt"), "two more\n");
    const QString root = repo.root();
    int announced = 0;
    const QMetaObject::Connection counting = QObject::connect(&Git::shared(), &Git::reposChanged, [&](const QString& changed) {
        if (changed == root)
            ++announced;
    });
    const auto disconnecting = qScopeGuard([&] { QObject::disconnect(counting); });
    Git::shared().refresh(root);
    ASSERT_TRUE(waitUntil([&] { return Git::shared().status(root).has_value(); }, 20000));
    const RepoStatus good = *Git::shared().status(root);
    EXPECT_EQ(announced, 1);

    QFile index(repo.path(QStringLiteral(".git/index")));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QByteArray saved = index.readAll();
    index.close();
    repo.write(QStringLiteral(".git/index"), "garbage");
    Git::shared().refresh(root);
    ASSERT_TRUE(waitUntil([&] { return Git::shared().statusFailure(root).has_value(); }, 20000));
    EXPECT_EQ(Git::shared().status(root), good);
    EXPECT_EQ(announced, 2);

    repo.write(QStringLiteral(".git/index"), saved);
    Git::shared().refresh(root);
    ASSERT_TRUE(waitUntil([&] { return !Git::shared().statusFailure(root).has_value(); }, 20000));
    EXPECT_EQ(Git::shared().status(root), good);
    EXPECT_EQ(announced, 3);
}

} // namespace
