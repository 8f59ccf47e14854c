// The git workflows against real repositories, a bare repository on this
// machine serving as the remote; and the parsers of their listings.
#include "services/git/Git.h"

#include "platform/files/MainThreadCalls.h"
#include "platform/files/Trash.h"
#include "platform/settings/AppPaths.h"
#include "support/Paths.h"

#include "EventLoop.h"
#include "GitRemoteRepos.h"
#include "GitTestRepo.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Taken from Git's own constant, so the sample lines are split wherever the parsers really split,
// even if the separator changes.
const QString listingUnit = QString(Git::unit);
const QString listingRecord = QString(Git::record);

// The separator goes between fields and not after the last, so the number of parts passed is
// exactly the number of fields a parser sees. The parts are decoded as UTF-8.
QString listingLine(std::initializer_list<const char*> parts, const QString& separator = listingUnit)
{
    QStringList list;
    for (const char* part : parts)
        list.append(QString::fromUtf8(part));
    return list.join(separator);
}

// Blocks the test until the task is done, with the event loop running so the coroutine can make
// progress. By the convention of these workflows nullopt means success, and a string is the error
// text meant for the user.
std::optional<QString> workflowWait(QCoro::Task<std::optional<QString>> task)
{
    return QCoro::waitFor(std::move(task));
}

// The marker keeps a file that can't be opened apart from one that is empty, so a comparison with
// the expected bytes fails visibly when the file is gone.
QByteArray workflowBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Listings

TEST(GitListingParseTest, Branches)
{
    // The fields are name, current marker, upstream and date in seconds. Of the six entries the
    // blank one, the one with three fields and the one without a name are dropped, which leaves
    // main, feature/x and odd.
    const QString text = listingLine({"main", "*", "origin/main", "1700000000"}) + u'\n'
        + listingLine({"feature/x", " ", "", "1700000000.5"}) + u'\n' + u'\n' // a blank line is no branch
        + listingLine({"three", " ", "fields"}) + u'\n'                         // too few fields
        + listingLine({"", "*", "origin/x", "1"}) + u'\n'                       // no name
        + listingLine({"odd", " ", "", "soon", "extra"});
    const QList<GitBranch> branches = Git::parseBranches(text);
    // An assertion that ends the test, because the checks below index into the list.
    ASSERT_EQ(branches.size(), 3);
    EXPECT_EQ(branches[0], (GitBranch{QStringLiteral("main"), true, QStringLiteral("origin/main"),
                                      QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc())}));
    EXPECT_FALSE(branches[1].isCurrent);
    // An empty upstream field becomes nullopt rather than an empty string, so callers can tell a
    // branch without an upstream by the optional alone.
    EXPECT_EQ(branches[1].upstream, std::nullopt);
    // Fractions of a second survive: 1700000000.5 seconds is 1700000000500 milliseconds.
    EXPECT_EQ(branches[1].date, QDateTime::fromMSecsSinceEpoch(1700000000500, QTimeZone::utc()));
    EXPECT_EQ(branches[2].name, QStringLiteral("odd"));
    // An unreadable date costs the branch its date, not its place in the list, and a surplus fifth
    // field is ignored.
    EXPECT_EQ(branches[2].date, std::nullopt);
    EXPECT_TRUE(Git::parseBranches(QString()).isEmpty());
}

TEST(GitListingParseTest, Stashes)
{
    // Fields are ref, message and date. The entry with two fields is dropped; the last one has an
    // empty message and an unreadable date and is still kept, since its ref is enough to act on.
    const QString text = listingLine({"stash@{0}", "On main: Tollin, Dec 1", "1700000000"}) + u'\n'
        + listingLine({"stash@{1}", "two fields"}) + u'\n' + listingLine({"stash@{2}", "", "never", "extra"}) + u'\n';
    const QList<GitStash> stashes = Git::parseStashes(text);
    ASSERT_EQ(stashes.size(), 2);
    EXPECT_EQ(stashes[0], (GitStash{QStringLiteral("stash@{0}"), QStringLiteral("On main: Tollin, Dec 1"),
                                    QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc())}));
    EXPECT_EQ(stashes[1], (GitStash{QStringLiteral("stash@{2}"), QString(), std::nullopt}));
}

TEST(GitListingParseTest, Log)
{
    // Records end in a NUL here, not in a newline as with branches and stashes, so a subject may
    // hold a line feed without being torn in two.
    const QString text = listingLine({"0123456789ab", "Ann", "1700000000", "First  "}) + u'\0'
        + listingLine({"fedcba9876543", "Bob", "1700000001", "Second", "extra"}) + u'\0'
        + listingLine({"h3", "Cy", "1700000002"}) + u'\0'          // three fields
        + listingLine({"h4", "Di", "later", "Not a date"}) + u'\0' // date not a number
        + listingLine({"h5", "Ed", "1700000003", "Line\nwith a feed"}) + u'\0';
    // The second argument is the length of the short hash, so 0123456789ab is cut to 012345678.
    const QList<GitCommit> commits = Git::parseLog(text, 9);
    // The first, second and fifth records remain. Unlike a branch or stash, a commit whose date
    // can't be read is dropped altogether.
    ASSERT_EQ(commits.size(), 3);
    // The two spaces after the subject are expected back: the parser doesn't trim it.
    EXPECT_EQ(commits[0], (GitCommit{QStringLiteral("0123456789ab"), QStringLiteral("012345678"), QStringLiteral("Ann"),
                                     QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc()),
                                     QStringLiteral("First  ")}));
    EXPECT_EQ(commits[1].subject, QStringLiteral("Second"));
    EXPECT_EQ(commits[1].shortHash, QStringLiteral("fedcba987"));
    // A hash shorter than the requested nine characters is used whole.
    EXPECT_EQ(commits[2].shortHash, QStringLiteral("h5"));
    EXPECT_EQ(Git::parseLog(QString()), QList<GitCommit>());
}

TEST(GitBranchNameTest, TheChecksOfANewName)
{
    // An @ is fine within a name and at its start, though not as the whole name, and letters
    // outside ASCII are allowed.
    for (const char* good : {"feature/login", "fix-ü", "@x", "x@y", "v1.2/next"})
        EXPECT_TRUE(Git::isValidBranchName(QString::fromUtf8(good))) << good;
    // The dot rule holds for each part between slashes, hence both .hidden and feature/.hidden.
    // White space is refused beyond the plain blank: tab, line feed and the no-break space, as is
    // the delete character 0x7f.
    for (const char* bad : {"", "@", "-x", "/x", "x/", "x.", "x.lock", "a..b", "a@{b", "a//b", "a b", "a:b", "a~1",
                            "a^", "a?", "a*", "a[", "a\\", "a\tb", "a\nb", "a\u00a0b", "a\x7f", ".hidden",
                            "feature/.hidden"})
        EXPECT_FALSE(Git::isValidBranchName(QString::fromUtf8(bad))) << bad;
}

TEST(GitOperationTest, CommandsOfTheOperationLabels)
{
    // The labels are the ones readStatus puts in RepoStatus::operation, as the conflict tests
    // below show for merging and rebasing. Changing a label there without changing it here would
    // leave the operation without a command.
    EXPECT_EQ(Git::operationCommand(QStringLiteral("Merging")), QStringLiteral("merge"));
    EXPECT_EQ(Git::operationCommand(QStringLiteral("Rebasing")), QStringLiteral("rebase"));
    EXPECT_EQ(Git::operationCommand(QStringLiteral("Cherry-picking")), QStringLiteral("cherry-pick"));
    // The match is case sensitive, and an unknown label yields no command instead of a guess.
    EXPECT_EQ(Git::operationCommand(QStringLiteral("merging")), std::nullopt);
    EXPECT_EQ(Git::operationCommand(std::nullopt), std::nullopt);
}

TEST(GitDiscardNameTest, CopyNames)
{
    // The mark goes before the last extension so the copy still opens as the same kind of file.
    // With two extensions just the last counts, in its own case: a.tar.GZ becomes a.tar
    // (discarded).GZ.
    EXPECT_EQ(Git::discardedName(QStringLiteral("notes.md")), QStringLiteral("notes (discarded).md"));
    EXPECT_EQ(Git::discardedName(QStringLiteral("Makefile")), QStringLiteral("Makefile (discarded)"));
    EXPECT_EQ(Git::discardedName(QStringLiteral("build")), QStringLiteral("build (discarded)"));
    EXPECT_EQ(Git::discardedName(QStringLiteral("a.tar.GZ")), QStringLiteral("a.tar (discarded).GZ"));
    // A leading dot begins a hidden name and not an extension, so the mark goes at the end;
    // otherwise the copy would be called " (discarded).env".
    EXPECT_EQ(Git::discardedName(QStringLiteral(".env")), QStringLiteral(".env (discarded)"));
}

// Remotes

TEST(GitRemoteWorkflowTest, FetchPullAndPush)
{
    GitRemoteRepos repos;
    const QString root = repos.local.root();
    // Puts three commits on the remote that the local clone has not heard of yet.
    repos.advanceRemote(3);

    EXPECT_EQ(workflowWait(Git::shared().fetch(root)), std::nullopt);
    const std::expected<RepoStatus, QString> fetched = QCoro::waitFor(Git::readStatus(root));
    ASSERT_TRUE(fetched);
    // The count is taken against the local record of origin/main, so it shows that the fetch moved
    // that record while the local branch stayed where it was.
    EXPECT_EQ(fetched->behind, 3);

    // A fast-forward is possible because the local branch has no commits of its own; the two heads
    // must then be the same commit.
    EXPECT_EQ(workflowWait(Git::shared().pull(Git::PullMode::ffOnly, root)), std::nullopt);
    EXPECT_EQ(repos.head(repos.local), repos.remoteHead());

    // The first push of a new branch sets its upstream on origin.
    repos.local.git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-c"), QStringLiteral("topic")});
    GitRemoteRepos::commitFiles(repos.local, QStringLiteral("topic"), 1);
    // A second remote that leads to the same bare repository makes the choice matter: with two to
    // pick from, the push has to settle on origin.
    repos.local.git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("backup"), repos.bare()});
    QCoro::Task<std::expected<RepoStatus, QString>> reading = Git::readStatus(root);
    const std::expected<RepoStatus, QString> topic = QCoro::waitFor(std::move(reading));
    ASSERT_TRUE(topic);
    // The status was read while topic had no upstream, which is the case that makes push set one.
    EXPECT_EQ(workflowWait(Git::shared().push(*topic)), std::nullopt);
    // @{u} names the upstream of the current branch, and git fails on it when none is set, so this
    // proves the setting and not just the transfer.
    EXPECT_EQ(repos.local.git({QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"), QStringLiteral("@{u}")}).trimmed(),
              QStringLiteral("origin/topic"));
    EXPECT_EQ(QCoro::waitFor(Git::remotes(root)), (QStringList{QStringLiteral("backup"), QStringLiteral("origin")}));

    // With an upstream, a plain push.
    GitRemoteRepos::commitFiles(repos.local, QStringLiteral("more"), 1);
    // The same status is passed again although it dates from before the upstream existed. The push
    // must cope with a status that has gone stale in this way.
    EXPECT_EQ(workflowWait(Git::shared().push(*topic)), std::nullopt);
    // Run on the bare repository, so it is the remote's own topic that is compared with the local
    // head, not the local record of it.
    EXPECT_EQ(repos.seed.git({QStringLiteral("rev-parse"), QStringLiteral("topic")}, false, repos.bare()).trimmed(),
              repos.head(repos.local));
}

TEST(GitRemoteWorkflowTest, DivergedPullAndRejectedPush)
{
    GitRemoteRepos repos;
    const QString root = repos.local.root();
    repos.advanceRemote(2);
    // One local commit beside the two on the remote: the histories have parted, so neither a plain
    // push nor a fast-forward can succeed.
    GitRemoteRepos::commitFiles(repos.local, QStringLiteral("mine"), 1);

    const std::expected<RepoStatus, QString> status = QCoro::waitFor(Git::readStatus(root));
    ASSERT_TRUE(status);
    // No fetch has been made, so the refusal comes from the remote side. The push must hand it on
    // as an error and not force its way.
    const std::optional<QString> rejected = workflowWait(Git::shared().push(*status));
    ASSERT_TRUE(rejected);
    EXPECT_TRUE(rejected->contains(QStringLiteral("rejected"))) << rejected->toStdString();

    // git's words for a refused fast-forward, which the pull action looks for.
    const std::optional<QString> refused = workflowWait(Git::shared().pull(Git::PullMode::ffOnly, root));
    ASSERT_TRUE(refused);
    // Either wording will do, and the stem "diverg" covers both diverging and diverged. The
    // refused pull must also leave the branch as it was, or the counts below would come out
    // differently.
    EXPECT_TRUE(refused->contains(QStringLiteral("fast-forward")) || refused->contains(QStringLiteral("diverg")))
        << refused->toStdString();

    EXPECT_EQ(workflowWait(Git::shared().pull(Git::PullMode::rebase, root)), std::nullopt);
    // One starting commit, two from the remote and the local one replayed on top make 4.
    EXPECT_EQ(repos.local.git({QStringLiteral("rev-list"), QStringLiteral("--count"), QStringLiteral("HEAD")}).trimmed(),
              QStringLiteral("4"));
    // No merge commit in the history tells a rebase from a merging pull, which would have added
    // one.
    EXPECT_EQ(repos.local.git({QStringLiteral("rev-list"), QStringLiteral("--merges"), QStringLiteral("--count"),
                               QStringLiteral("HEAD")}).trimmed(),
              QStringLiteral("0"));
    // After the rebase the local head descends from the remote's, so the push that was rejected
    // before now goes through, even with the earlier status.
    EXPECT_EQ(workflowWait(Git::shared().push(*status)), std::nullopt);
}

TEST(GitRemoteWorkflowTest, MergePullMakesAMergeCommit)
{
    GitRemoteRepos repos;
    repos.advanceRemote(1);
    GitRemoteRepos::commitFiles(repos.local, QStringLiteral("mine"), 1);
    // With one new commit on each side this mode has to join them, so exactly one merge commit
    // appears, where the rebase in the test above leaves none.
    EXPECT_EQ(workflowWait(Git::shared().pull(Git::PullMode::noRebase, repos.local.root())), std::nullopt);
    EXPECT_EQ(repos.local.git({QStringLiteral("rev-list"), QStringLiteral("--merges"), QStringLiteral("--count"),
                               QStringLiteral("HEAD")}).trimmed(),
              QStringLiteral("1"));
}

TEST(GitRemoteWorkflowTest, PushWithoutAnyRemoteRunsNothingMore)
{
    // A plain test repository, which unlike GitRemoteRepos has no remote set up.
    GitTestRepo repo;
    repo.write(QStringLiteral("a.txt"), "a");
    repo.commitAll();
    const std::expected<RepoStatus, QString> status = QCoro::waitFor(Git::readStatus(repo.root()));
    ASSERT_TRUE(status);
    // The whole sentence is compared, since it is the application's own text and not something git
    // prints.
    EXPECT_EQ(workflowWait(Git::shared().push(*status)),
              QStringLiteral("This repository has no remote to push to. Add one with git remote add."));
    // A failing fetch still answers git's own words, tidied.
    const std::optional<QString> fetch = workflowWait(Git::shared().fetch(repo.outside(QStringLiteral("no-such-repo"))));
    ASSERT_TRUE(fetch);
    // The prefix is git's marker for its own failures and says nothing to a user, so it is taken
    // off before the text is shown.
    EXPECT_FALSE(fetch->startsWith(QStringLiteral("fatal: ")));
    // A folder that is no repository gives an empty list, the same answer as a repository without
    // remotes.
    EXPECT_TRUE(QCoro::waitFor(Git::remotes(repo.outside(QString()))).isEmpty());
}

// Branches

TEST(GitBranchWorkflowTest, CreateSwitchAndList)
{
    GitRemoteRepos repos;
    const QString root = repos.local.root();
    // Creating a branch also switches to it, as the current branch read next confirms.
    EXPECT_EQ(workflowWait(Git::shared().createBranch(QStringLiteral("feature/login"), root)), std::nullopt);
    EXPECT_EQ(repos.local.git({QStringLiteral("branch"), QStringLiteral("--show-current")}).trimmed(),
              QStringLiteral("feature/login"));
    // The name is valid, so the clash comes to light when git runs, and git's own reason is passed
    // on.
    const std::optional<QString> again = workflowWait(Git::shared().createBranch(QStringLiteral("feature/login"), root));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->contains(QStringLiteral("already exists"))) << again->toStdString();

    const QList<GitBranch> branches = QCoro::waitFor(Git::branches(root));
    ASSERT_EQ(branches.size(), 2);
    // Looks branches up by name, so the checks don't depend on the order of the listing.
    const auto find = [&](const QString& name) {
        return *std::find_if(branches.begin(), branches.end(), [&](const GitBranch& b) { return b.name == name; });
    };
    EXPECT_TRUE(find(QStringLiteral("feature/login")).isCurrent);
    // A branch made locally has no upstream until it is first pushed, while main has had one since
    // the clone.
    EXPECT_EQ(find(QStringLiteral("feature/login")).upstream, std::nullopt);
    EXPECT_EQ(find(QStringLiteral("main")).upstream, QStringLiteral("origin/main"));
    EXPECT_TRUE(find(QStringLiteral("main")).date.has_value());

    EXPECT_EQ(workflowWait(Git::shared().switchBranch(QStringLiteral("main"), root)), std::nullopt);
    EXPECT_EQ(repos.local.git({QStringLiteral("branch"), QStringLiteral("--show-current")}).trimmed(),
              QStringLiteral("main"));
    EXPECT_TRUE(workflowWait(Git::shared().switchBranch(QStringLiteral("nowhere"), root)).has_value());

    // A name from the repository that reads as an option never reaches git.
    repos.local.git({QStringLiteral("update-ref"), QStringLiteral("refs/heads/-f"), QStringLiteral("HEAD")});
    // Handed to git switch, -f would mean a forced switch that throws away local changes. The name
    // therefore has to be refused before a command is built from it.
    const std::optional<QString> option = workflowWait(Git::shared().switchBranch(QStringLiteral("-f"), root));
    ASSERT_TRUE(option);
    EXPECT_TRUE(option->contains(QStringLiteral("looks like an option")));
    // The refusal must leave the current branch alone.
    EXPECT_EQ(repos.local.git({QStringLiteral("branch"), QStringLiteral("--show-current")}).trimmed(),
              QStringLiteral("main"));

    EXPECT_TRUE(QCoro::waitFor(Git::branches(repos.local.outside(QString()))).isEmpty());
}

// Stashes

TEST(GitStashWorkflowTest, StashListApplyPopAndDrop)
{
    GitTestRepo repo;
    repo.write(QStringLiteral("a.txt"), "one\n");
    repo.commitAll();
    const QString root = repo.root();
    EXPECT_TRUE(QCoro::waitFor(Git::stashes(root)).isEmpty());

    // One change to a tracked file and one new file, because git stash on its own leaves untracked
    // files behind.
    repo.write(QStringLiteral("a.txt"), "two\n");
    repo.write(QStringLiteral("new.txt"), "untracked\n");
    EXPECT_EQ(workflowWait(Git::shared().stash(QStringLiteral("first"), root)), std::nullopt);
    EXPECT_EQ(workflowBytes(repo.path(QStringLiteral("a.txt"))), "one\n");
    EXPECT_FALSE(QFile::exists(repo.path(QStringLiteral("new.txt")))) << "untracked files are stashed too";
    repo.write(QStringLiteral("a.txt"), "three\n");
    // Without a message git words the entry itself, which is where "WIP on main" below comes from.
    EXPECT_EQ(workflowWait(Git::shared().stash(std::nullopt, root)), std::nullopt);

    QList<GitStash> stashes = QCoro::waitFor(Git::stashes(root));
    ASSERT_EQ(stashes.size(), 2);
    // The newest stash comes first and has number 0, so the one named "first" has moved to
    // stash@{1} by now.
    EXPECT_EQ(stashes[0].ref, QStringLiteral("stash@{0}"));
    EXPECT_TRUE(stashes[0].message.startsWith(QStringLiteral("WIP on main"))) << stashes[0].message.toStdString();
    EXPECT_EQ(stashes[1].message, QStringLiteral("On main: first"));
    EXPECT_TRUE(stashes[1].date.has_value());

    // With false the entry is applied and kept, so the list still has two entries afterwards.
    EXPECT_EQ(workflowWait(Git::shared().applyStash(QStringLiteral("stash@{1}"), false, root)), std::nullopt);
    EXPECT_EQ(workflowBytes(repo.path(QStringLiteral("a.txt"))), "two\n");
    EXPECT_EQ(QCoro::waitFor(Git::stashes(root)).size(), 2);
    // Clears the applied changes before the next stash: reset restores a.txt, and clean removes
    // new.txt, which reset doesn't touch as it is untracked. Git would refuse to apply a stash
    // over a modified a.txt.
    repo.git({QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard")});
    repo.git({QStringLiteral("clean"), QStringLiteral("-qfd")});

    // With true the entry is removed once applied. The remaining one then moves up from stash@{1}
    // to stash@{0}.
    EXPECT_EQ(workflowWait(Git::shared().applyStash(QStringLiteral("stash@{0}"), true, root)), std::nullopt);
    EXPECT_EQ(workflowBytes(repo.path(QStringLiteral("a.txt"))), "three\n");
    stashes = QCoro::waitFor(Git::stashes(root));
    ASSERT_EQ(stashes.size(), 1);
    // The ref comes from the list just read and not from the earlier one, since the numbers shift
    // with each removal.
    EXPECT_EQ(workflowWait(Git::shared().dropStash(stashes[0].ref, root)), std::nullopt);
    EXPECT_TRUE(QCoro::waitFor(Git::stashes(root)).isEmpty());
    // Nothing is left under that ref, so dropping it again must report an error and not pass
    // silently.
    EXPECT_TRUE(workflowWait(Git::shared().dropStash(QStringLiteral("stash@{0}"), root)).has_value());
}

// Conflicts and operations

// A repository with "main" and "theirs" changing the same line of c.txt.
GitTestRepo& conflicting(GitTestRepo& repo)
{
    // Git refuses to commit without a name and address, and concluding a merge or continuing a
    // rebase makes a commit.
    repo.git({QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Test")});
    repo.git({QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("test@example.com")});
    repo.write(QStringLiteral("c.txt"), "base\n");
    repo.commitAll();
    // Both branches start from the same "base" commit and each rewrites its one line, so neither
    // side can be taken automatically. The order matters at the end too: main is left checked out
    // with "mine" as its head.
    repo.git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-c"), QStringLiteral("theirs")});
    repo.write(QStringLiteral("c.txt"), "theirs\n");
    repo.commitAll(QStringLiteral("theirs"));
    repo.git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("main")});
    repo.write(QStringLiteral("c.txt"), "mine\n");
    repo.commitAll(QStringLiteral("mine"));
    return repo;
}

// Both flags are set, as a conflict concerns the index and the working tree alike. The discard
// tests set just the first for a file added to the index, and just the second for changes in the
// working tree.
RepoStatus::File conflictedFile()
{
    return {QStringLiteral("c.txt"), RepoStatus::Change::conflicted, true, true};
}

TEST(GitOperationWorkflowTest, MergeConflictResolvedAndConcluded)
{
    GitTestRepo repo;
    conflicting(repo);
    // The command is meant to stop at the conflict; the true goes with git calls that are expected
    // to fail, here and in the rebase test.
    repo.git({QStringLiteral("merge"), QStringLiteral("theirs")}, true);
    std::expected<RepoStatus, QString> status = QCoro::waitFor(Git::readStatus(repo.root()));
    ASSERT_TRUE(status);
    ASSERT_EQ(status->operation, QStringLiteral("Merging"));
    // The map is keyed by the item's full path and not by its name within the repository.
    ASSERT_EQ(status->changedPaths.value(repo.path(QStringLiteral("c.txt"))), RepoStatus::Change::conflicted);

    // Conflicts left: continuing fails with git's words and changes nothing.
    EXPECT_TRUE(workflowWait(Git::shared().continueOperation(*status)).has_value());

    // Taking one side writes that version to the file and also marks the conflict as settled in
    // the index. Without the second part the next step would fail just as it did above.
    EXPECT_EQ(workflowWait(Git::shared().resolve(conflictedFile(), Git::Resolution::theirs, repo.root())), std::nullopt);
    EXPECT_EQ(workflowBytes(repo.path(QStringLiteral("c.txt"))), "theirs\n");
    // The status from before the resolution is enough, since the operation it names is still the
    // one under way.
    EXPECT_EQ(workflowWait(Git::shared().continueOperation(*status)), std::nullopt);
    status = QCoro::waitFor(Git::readStatus(repo.root()));
    EXPECT_EQ(status->operation, std::nullopt);
    // Exactly one merge commit shows that the merge was concluded and not merely dropped, which
    // would also have cleared the operation.
    EXPECT_EQ(repo.git({QStringLiteral("rev-list"), QStringLiteral("--merges"), QStringLiteral("--count"),
                        QStringLiteral("HEAD")}).trimmed(),
              QStringLiteral("1"));

    // Without an operation, nothing runs and all is well.
    EXPECT_EQ(workflowWait(Git::shared().continueOperation(*status)), std::nullopt);
    EXPECT_EQ(workflowWait(Git::shared().abortOperation(*status)), std::nullopt);
}

TEST(GitOperationWorkflowTest, RebaseStoppedHalfWayContinuesOrAborts)
{
    // Each way out gets a repository of its own, because continuing or aborting ends the rebase
    // and leaves nothing for the other to act on.
    for (const bool carryOn : {true, false}) {
        GitTestRepo repo;
        conflicting(repo);
        // Noted before the rebase moves HEAD, so that the abort can be checked against the exact
        // commit.
        const QString before = repo.git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}).trimmed();
        // Replays "mine" on top of "theirs" and stops there, as both change the same line.
        repo.git({QStringLiteral("rebase"), QStringLiteral("theirs")}, true);
        const std::expected<RepoStatus, QString> status = QCoro::waitFor(Git::readStatus(repo.root()));
        ASSERT_TRUE(status);
        ASSERT_EQ(status->operation, QStringLiteral("Rebasing"));
        if (carryOn) {
            repo.write(QStringLiteral("c.txt"), "both\n");
            // This resolution picks neither side: it accepts what the file holds now, so the
            // hand-merged "both" must survive to the end.
            EXPECT_EQ(workflowWait(Git::shared().resolve(conflictedFile(), Git::Resolution::resolved, repo.root())), std::nullopt);
            EXPECT_EQ(workflowWait(Git::shared().continueOperation(*status)), std::nullopt);
            EXPECT_EQ(workflowBytes(repo.path(QStringLiteral("c.txt"))), "both\n");
            // Base, theirs and the replayed commit make 3, in one line without a merge.
            EXPECT_EQ(repo.git({QStringLiteral("rev-list"), QStringLiteral("--count"), QStringLiteral("HEAD")}).trimmed(),
                      QStringLiteral("3"));
        } else {
            EXPECT_EQ(workflowWait(Git::shared().abortOperation(*status)), std::nullopt);
            // The same commit id, not just the same content, shows that the branch is back where
            // it started.
            EXPECT_EQ(repo.git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}).trimmed(), before);
            EXPECT_EQ(workflowBytes(repo.path(QStringLiteral("c.txt"))), "mine\n");
        }
        EXPECT_EQ(QCoro::waitFor(Git::readStatus(repo.root()))->operation, std::nullopt);
    }
}

// History and commits

TEST(GitHistoryWorkflowTest, CommitAmendLogShowAndLastMessage)
{
    GitTestRepo repo;
    repo.git({QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Ann Author")});
    repo.git({QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("ann@example.com")});
    const QString root = repo.root();
    // No commits yet: an empty history, not a failure.
    for (const std::optional<QString>& path : {std::optional<QString>(), std::optional(QStringLiteral("a.txt"))}) {
        // Git itself reports an error when asked for the log of a branch without commits. That
        // case has to be told apart from a real failure, for the whole repository as well as for
        // one file.
        const std::expected<QList<GitCommit>, QString> none = QCoro::waitFor(Git::log(root, path, 300));
        // The streamed error is evaluated only when the assertion fails, so error() isn't called
        // on a result that holds a value.
        ASSERT_TRUE(none.has_value()) << none.error().toStdString();
        EXPECT_TRUE(none->isEmpty());
    }
    EXPECT_EQ(QCoro::waitFor(Git::lastCommitMessage(root)), std::nullopt);

    // With nothing staged git makes no commit, and that comes back as an error.
    EXPECT_TRUE(workflowWait(Git::shared().commit(QStringLiteral("nothing staged"), false, root)).has_value());
    repo.write(QStringLiteral("old name.txt"), "text\n");
    repo.git({QStringLiteral("add"), QStringLiteral("-A")});
    EXPECT_EQ(workflowWait(Git::shared().commit(QStringLiteral("Add a file\n\nWith a body.\n\n"), false, root)), std::nullopt);
    // The blank line between subject and body stays, while the line feeds at the end are gone.
    EXPECT_EQ(QCoro::waitFor(Git::lastCommitMessage(root)), QStringLiteral("Add a file\n\nWith a body."));
    // git mv stages the rename as well, so the commit needs no add before it.
    repo.git({QStringLiteral("mv"), QStringLiteral("old name.txt"), QStringLiteral("new name.txt")});
    EXPECT_EQ(workflowWait(Git::shared().commit(QStringLiteral("Rename  "), false, root)), std::nullopt);
    repo.write(QStringLiteral("other.txt"), "x\n");
    repo.git({QStringLiteral("add"), QStringLiteral("-A")});
    // With true the last commit is replaced: "Rename  " disappears, and its rename and the new
    // other.txt end up together in "Rename it".
    EXPECT_EQ(workflowWait(Git::shared().commit(QStringLiteral("Rename it"), true, root)), std::nullopt);

    // A failure turns into an empty list, which the size check below then catches.
    const QList<GitCommit> all = QCoro::waitFor(Git::log(root, std::nullopt, 300)).value_or(QList<GitCommit>());
    // Three commits succeeded, but the third replaced the second, so two remain, newest first.
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].subject, QStringLiteral("Rename it"));
    EXPECT_EQ(all[0].author, QStringLiteral("Ann Author"));
    // Short ids as git abbreviates them.
    EXPECT_EQ(all[1].shortHash, repo.git({QStringLiteral("rev-parse"), QStringLiteral("--short"), all[1].hash}).trimmed());
    EXPECT_TRUE(all[0].hash.startsWith(all[0].shortHash));
    EXPECT_EQ(QCoro::waitFor(Git::log(root, std::nullopt, 1))->size(), 1);
    // One file's history follows it across the rename.
    EXPECT_EQ(QCoro::waitFor(Git::log(root, QStringLiteral("new name.txt"), 300))->size(), 2);

    // The path narrows the patch to one file, though this commit also holds the rename; the next
    // call, without a path, must show that too.
    const QString patch = QCoro::waitFor(Git::show(all[0].hash, root, QStringLiteral("other.txt"))).value_or(QString());
    EXPECT_TRUE(patch.contains(QStringLiteral("+x"))) << patch.toStdString();
    EXPECT_FALSE(patch.contains(QStringLiteral("new name.txt")));
    EXPECT_TRUE(QCoro::waitFor(Git::show(all[0].hash, root))->contains(QStringLiteral("rename to new name.txt")));
    EXPECT_FALSE(QCoro::waitFor(Git::show(QStringLiteral("0123456789"), root)).has_value());
}

// A history or patch git cannot read fails with git's reason, in one line.
TEST(GitHistoryWorkflowTest, AnUnreadableHistoryFailsWithGitsReason)
{
    GitTestRepo repo;
    repo.write(QStringLiteral("a.txt"), "one\n");
    repo.commitAll(QStringLiteral("first"));
    repo.write(QStringLiteral("a.txt"), "two\n");
    repo.commitAll(QStringLiteral("second"));
    const QString root = repo.root();
    // Read before the damage is done, because finding HEAD~1 means reading the HEAD commit that is
    // about to become unreadable.
    const QString first = repo.git({QStringLiteral("rev-parse"), QStringLiteral("HEAD~1")}).trimmed();
    const QString newest = repo.corruptObject(QStringLiteral("HEAD"));

    // Three conditions for a reason fit to show: it carries git's own finding, it fits on one
    // line, and the "fatal" prefix is gone.
    const auto isGitsReason = [](const QString& reason) {
        return reason.contains(QStringLiteral("is corrupt")) && !reason.contains(u'\n')
               && !reason.startsWith(QStringLiteral("fatal"));
    };
    // Both forms of the log must fail here. An empty list would look just like a repository
    // without commits, which the test above expects to succeed.
    for (const std::optional<QString>& path : {std::optional<QString>(), std::optional(QStringLiteral("a.txt"))}) {
        const std::expected<QList<GitCommit>, QString> listed = QCoro::waitFor(Git::log(root, path, 300));
        ASSERT_FALSE(listed.has_value()) << listed->size();
        EXPECT_TRUE(isGitsReason(listed.error())) << listed.error().toStdString();
    }
    const std::expected<QString, QString> shown = QCoro::waitFor(Git::show(newest, root));
    ASSERT_FALSE(shown.has_value()) << shown->toStdString();
    EXPECT_TRUE(isGitsReason(shown.error())) << shown.error().toStdString();
    // The other commit still shows.
    EXPECT_TRUE(QCoro::waitFor(Git::show(first, root)).value_or(QString()).contains(QStringLiteral("+one")));
}

// A diff or patch read for the viewer holds at least as many lines inside
// hunks as it shows, in whole lines, and begins as the whole one does (git
// may have written more before it is stopped).
TEST(GitHistoryWorkflowTest, DiffsAndPatchesEndAfterTheLinesShown)
{
    GitTestRepo repo;
    QByteArray before;
    QByteArray after;
    for (int i = 0; i < 50; ++i) {
        // The two texts share no line, so a diff between them is one block of 50 removed lines
        // followed by 50 added ones, which makes the cut-off points easy to work out.
        before += "line " + QByteArray::number(i) + "\n";
        after += "changed " + QByteArray::number(i) + "\n";
    }
    repo.write(QStringLiteral("a.txt"), before);
    repo.write(QStringLiteral("b.txt"), before);
    repo.git({QStringLiteral("add"), QStringLiteral("-A")});
    repo.git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("Add")});
    repo.write(QStringLiteral("a.txt"), after);
    repo.write(QStringLiteral("b.txt"), after);
    repo.git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-a"), QStringLiteral("-m"), QStringLiteral("Change")});
    // Puts the first text back without committing it, so the working tree diff of a.txt removes
    // the "changed" lines and adds the "line" ones, the reverse of the last commit.
    repo.write(QStringLiteral("a.txt"), before);
    const QString root = repo.root();

    const RepoStatus::File file{QStringLiteral("a.txt"), RepoStatus::Change::modified, false, true};
    const QString whole = QCoro::waitFor(Git::diff(file, root)).value_or(QString());
    const QString cut = QCoro::waitFor(Git::diff(file, root, 30)).value_or(QString());
    EXPECT_TRUE(whole.startsWith(cut));
    // The first 30 lines inside the hunk are the removals from "changed 0" to "changed 29", so the
    // last of these has to be there. The final line feed shows that no line was cut in half.
    EXPECT_TRUE(cut.contains(QStringLiteral("\n-changed 29\n")) && cut.endsWith(u'\n')) << cut.toStdString();
    // The diff has 100 lines inside its hunk, so a limit of 1000 must leave it whole.
    EXPECT_EQ(QCoro::waitFor(Git::diff(file, root, 1000)).value_or(QString()), whole);

    const QString hash = repo.git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}).trimmed();
    const QString patch = QCoro::waitFor(Git::show(hash, root)).value_or(QString());
    const QString patchCut = QCoro::waitFor(Git::show(hash, root, std::nullopt, 120)).value_or(QString());
    EXPECT_TRUE(patch.startsWith(patchCut));
    EXPECT_TRUE(patchCut.contains(QStringLiteral("diff --git a/b.txt b/b.txt\n")));
    EXPECT_TRUE(patchCut.contains(QStringLiteral("\n-line 19\n")) && patchCut.endsWith(u'\n')) << patchCut.toStdString();
}

TEST(GitHistoryWorkflowTest, AFailingHookStopsTheCommitWithItsWords)
{
    GitTestRepo repo;
    repo.git({QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Test")});
    repo.git({QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("test@example.com")});
    const QString hook = repo.path(QStringLiteral(".git/hooks/pre-commit"));
    QFile script(hook);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Both lines go to standard error, but just the second is expected back: hints are left out of
    // the reason shown. The exit code of 1 is what makes git give up the commit.
    script.write("#!/bin/sh\necho 'hint: ignore me' >&2\necho 'lint failed: trailing spaces' >&2\nexit 1\n");
    // Closed before git runs, so the script is fully written and not still in a buffer.
    script.close();
    // Git skips a hook that isn't executable, and the commit would then succeed.
    QFile::setPermissions(hook, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    repo.write(QStringLiteral("a.txt"), "a\n");
    repo.git({QStringLiteral("add"), QStringLiteral("-A")});
    EXPECT_EQ(workflowWait(Git::shared().commit(QStringLiteral("try"), false, repo.root())),
              QStringLiteral("lint failed: trailing spaces"));
    // The hook stopped the very first commit, so the history is still empty, which counts as a
    // success.
    const std::expected<QList<GitCommit>, QString> none = QCoro::waitFor(Git::log(repo.root(), std::nullopt, 10));
    EXPECT_TRUE(none && none->isEmpty());
}

// The runs the user starts go through the repository's own filters: staging
// stores what the clean filter makes of the file, as the user's git would.
TEST(GitUserRunTest, StagingStoresTheCleanFiltersBytes)
{
    GitTestRepo repo;
    // The clean filter runs on the way into the repository and the smudge filter on the way out.
    // Upper case makes it obvious whether the first one ran.
    repo.git({QStringLiteral("config"), QStringLiteral("filter.upper.clean"), QStringLiteral("tr a-z A-Z")});
    repo.git({QStringLiteral("config"), QStringLiteral("filter.upper.smudge"), QStringLiteral("cat")});
    // A filter that is configured does nothing until an attribute assigns it to files.
    repo.write(QStringLiteral(".gitattributes"), "*.txt filter=upper\n");
    repo.write(QStringLiteral("a.txt"), "quiet words\n");
    QCoro::waitFor(Git::shared().setStaged(true, {QStringLiteral("a.txt"), RepoStatus::Change::untracked, false, true},
                                           repo.root()));
    // The colon asks for the version in the index, which is what staging wrote; the file on disk
    // stays in lower case.
    EXPECT_EQ(repo.git({QStringLiteral("show"), QStringLiteral(":a.txt")}), QStringLiteral("QUIET WORDS\n"));
    // The automatic reads keep the filter switched off.
    const Git::Result read = QCoro::waitFor(Git::runCapturingErrors(
        {QStringLiteral("hash-object"), QStringLiteral("--path=a.txt"), QStringLiteral("a.txt")}, repo.root()));
    // The same command run through the test's own git applies the filter and so hashes the upper
    // case bytes. The automatic read hashes the bytes as they are on disk, hence the different
    // ids.
    const QString filtered = repo.git({QStringLiteral("hash-object"), QStringLiteral("--path=a.txt"), QStringLiteral("a.txt")});
    EXPECT_NE(read.output, filtered);
}

// Discarding

// The item in the home trash that came from `path`; empty for none.
QString discardTrashedFrom(const QString& path)
{
    const QString files = Trash::filesFolder(Trash::homeTrash());
    // Hidden entries are included, since a discarded item can have a name that starts with a dot.
    for (const QString& name : QDir(files).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const auto info = Trash::info(files + u'/' + name);
        // Items without a readable record are passed over. The match is on the recorded origin and
        // not on the name, which may have been changed to avoid a clash in the trash.
        if (info && info->originalPath == path)
            return files + u'/' + name;
    }
    return {};
}

// GoogleTest builds a new fixture for each test, so every discard starts from its own repository
// with three committed files and a clean state.
class GitDiscardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        repo.write(QStringLiteral("a.txt"), "committed\n");
        repo.write(QStringLiteral("gone.txt"), "committed\n");
        repo.write(QStringLiteral("b.txt"), "committed\n");
        repo.commitAll();
    }

    // Lists the temporary folders a discard has left in the data directory. The tests expect none,
    // after a success as well as after a failure.
    QStringList discardFolders() const
    {
        return QDir(AppPaths::dataDirectory()).entryList({QStringLiteral("tollin-discard-*")}, QDir::AllEntries | QDir::Hidden);
    }

    GitTestRepo repo;
};

TEST_F(GitDiscardTest, KeepsACopyOfEachItemThenRestores)
{
    const QString root = repo.root();
    // Sets up the four cases that discard treats differently: a modified file, a deleted one, an
    // untracked folder and a file that was added to the index but not committed.
    repo.write(QStringLiteral("a.txt"), "mine\n");
    QFile::remove(repo.path(QStringLiteral("gone.txt")));
    repo.write(QStringLiteral("build/out.o"), "object\n");
    repo.write(QStringLiteral("added.txt"), "new\n");
    repo.git({QStringLiteral("add"), QStringLiteral("added.txt")});

    const QList<RepoStatus::File> files{
        {QStringLiteral("a.txt"), RepoStatus::Change::modified, false, true},
        {QStringLiteral("gone.txt"), RepoStatus::Change::deleted, false, true},
        {QStringLiteral("build/"), RepoStatus::Change::untracked, false, true},
        {QStringLiteral("added.txt"), RepoStatus::Change::added, true, false},
    };
    const Git::Discarded result = QCoro::waitFor(Git::shared().discard(files, root));
    EXPECT_EQ(result.error, std::nullopt);
    ASSERT_EQ(result.saved.size(), 3); // nothing existed of the deleted file
    // The saved entries keep the order of the list passed in, with the deleted file left out, so
    // index 1 is the folder and index 2 is added.txt.
    EXPECT_EQ(result.saved[0].file, repo.path(QStringLiteral("a.txt")));
    EXPECT_EQ(Paths::fileName(result.saved[0].copy), QStringLiteral("a (discarded).txt"));
    EXPECT_EQ(Trash::trashHolding(result.saved[0].copy), Trash::homeTrash());
    EXPECT_EQ(workflowBytes(result.saved[0].copy), "mine\n");
    // The folder was listed as "build/", but the name of its copy is formed without the slash.
    EXPECT_EQ(Paths::fileName(result.saved[1].copy), QStringLiteral("build (discarded)"));
    EXPECT_EQ(workflowBytes(result.saved[1].copy + QStringLiteral("/out.o")), "object\n");

    EXPECT_EQ(workflowBytes(repo.path(QStringLiteral("a.txt"))), "committed\n");
    EXPECT_EQ(workflowBytes(repo.path(QStringLiteral("gone.txt"))), "committed\n");
    EXPECT_FALSE(QFileInfo::exists(repo.path(QStringLiteral("build"))));
    EXPECT_EQ(workflowBytes(repo.path(QStringLiteral("added.txt"))), "new\n") << "an added file only leaves the index";
    // The one line left is the added file, now untracked; the three other items no longer show any
    // change.
    EXPECT_EQ(repo.git({QStringLiteral("status"), QStringLiteral("--porcelain")}), QStringLiteral("?? added.txt\n"));
    EXPECT_EQ(discardFolders(), QStringList());

    // Putting back: the copies return; what stood there goes to the Trash.
    QFile::remove(result.saved[2].copy); // the Trash emptied of one copy
    // Not waited for: the files are checked right after the call returns, so the work has to be
    // done by then.
    Git::shared().putBack(result.saved, root);
    EXPECT_EQ(workflowBytes(repo.path(QStringLiteral("a.txt"))), "mine\n");
    EXPECT_EQ(workflowBytes(repo.path(QStringLiteral("build/out.o"))), "object\n");
    // The copy is moved back and not duplicated, and its record goes with it. A record left behind
    // would describe an item the trash no longer has.
    EXPECT_FALSE(QFileInfo::exists(result.saved[0].copy));
    EXPECT_FALSE(Trash::infoFile(result.saved[0].copy) && QFileInfo::exists(*Trash::infoFile(result.saved[0].copy)));
    // The committed a.txt stood in the way of the returning copy, so it is this version that must
    // now be found in the trash.
    const QString trashed = discardTrashedFrom(repo.path(QStringLiteral("a.txt")));
    ASSERT_FALSE(trashed.isEmpty());
    EXPECT_EQ(workflowBytes(trashed), "committed\n");
}

// The items are looked at, kept and removed on the pool: a repository on a
// share that stops answering never holds the window in a discard.
TEST_F(GitDiscardTest, LooksAtNoItemFromTheMainThread)
{
    const QString root = repo.root();
    repo.write(QStringLiteral("a.txt"), "mine\n");
    QFile::remove(repo.path(QStringLiteral("gone.txt")));
    repo.write(QStringLiteral("new.txt"), "new\n");
    const QList<RepoStatus::File> files{
        {QStringLiteral("a.txt"), RepoStatus::Change::modified, false, true},
        {QStringLiteral("gone.txt"), RepoStatus::Change::deleted, false, true},
        {QStringLiteral("new.txt"), RepoStatus::Change::untracked, false, true},
    };
    MainThreadCalls::startRecording();
    // Stops the recording on every way out, including an early return from a failed assertion, so
    // it can't spill over into other tests.
    const auto stopping = qScopeGuard([] { MainThreadCalls::stopRecording(); });
    const Git::Discarded result = QCoro::waitFor(Git::shared().discard(files, root));
    // Taken before the checks below, which read files on the main thread themselves.
    const QStringList calls = MainThreadCalls::recorded();
    EXPECT_EQ(result.error, std::nullopt);
    EXPECT_EQ(result.saved.size(), 2); // nothing stood where the deleted file was
    // Compared with an empty list instead of a count, so a failure prints the calls that were
    // made.
    EXPECT_EQ(calls, QStringList());
    EXPECT_EQ(workflowBytes(repo.path(QStringLiteral("a.txt"))), "committed\n");
    EXPECT_EQ(workflowBytes(repo.path(QStringLiteral("gone.txt"))), "committed\n");
    EXPECT_FALSE(QFileInfo::exists(repo.path(QStringLiteral("new.txt"))));
}

TEST_F(GitDiscardTest, StopsAtTheFirstFailureAndKeepsNoTemporaryFolder)
{
    const QString root = repo.root();
    const QString backups = repo.outside(QStringLiteral("backups"));
    QDir().mkpath(backups);
    repo.write(QStringLiteral("a.txt"), "mine\n");
    repo.write(QStringLiteral("b.txt"), "mine too\n");
    // Occupies the name the copy of a.txt would get, which forces the discard to find another.
    QFile taken(backups + QStringLiteral("/a (discarded).txt"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();

    // The second item's copy cannot be made: its name leaves no room for
    // " (discarded)" within the file system's 255 bytes.
    const QString longName = QString(245, u'n') + QStringLiteral(".txt");
    // The name is 245 + 4 = 249 bytes, which the file system accepts. The mark adds 12, and 261 is
    // over the limit.
    repo.write(longName, "x\n");
    // The item that fails sits in the middle, so the test sees both what was done before it and
    // that nothing is done after it.
    const QList<RepoStatus::File> files{
        {QStringLiteral("a.txt"), RepoStatus::Change::modified, false, true},
        {longName, RepoStatus::Change::untracked, false, true},
        {QStringLiteral("b.txt"), RepoStatus::Change::modified, false, true},
    };
    // The third argument sends the copies to this folder instead of the trash.
    const Git::Discarded result = QCoro::waitFor(Git::shared().discard(files, root, backups));
    EXPECT_EQ(result.error, QStringLiteral("Couldn’t keep a copy of “") + longName
                                + QStringLiteral("”, so it wasn’t discarded."));
    // What was saved before the failure is still reported, so the caller can offer to put back
    // a.txt, which has already been discarded.
    ASSERT_EQ(result.saved.size(), 1);
    EXPECT_EQ(workflowBytes(repo.path(QStringLiteral("b.txt"))), "mine too\n");
    // Without a copy the item must stay where it is; removing it would lose the user's data for
    // good.
    EXPECT_TRUE(QFileInfo::exists(repo.path(longName)));
    // The file that was already there isn't overwritten: the new copy gets a number, placed before
    // the extension.
    EXPECT_EQ(result.saved[0].copy, backups + QStringLiteral("/a (discarded) 2.txt"));
    EXPECT_EQ(workflowBytes(result.saved[0].copy), "mine\n");
    EXPECT_EQ(workflowBytes(repo.path(QStringLiteral("a.txt"))), "committed\n");
    EXPECT_EQ(discardFolders(), QStringList());

    // An empty list discards nothing and succeeds.
    const Git::Discarded nothing = QCoro::waitFor(Git::shared().discard({}, root));
    EXPECT_TRUE(nothing.saved.isEmpty());
    EXPECT_EQ(nothing.error, std::nullopt);
}

} // namespace
