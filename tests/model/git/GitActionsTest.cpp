// The user-facing git actions over real repositories (a bare repository on
// this machine as the remote), answering their questions in a window.
#include "model/git/GitActions.h"

#include "model/window/DialogRequest.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "services/toasts/Toasts.h"
#include "support/UndoManager.h"

#include "EventLoop.h"
#include "GitRemoteRepos.h"
#include "GitTestRepo.h"
#include "SharedState.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Gives a marker instead of empty bytes when the file can't be opened, so a missing file and an
// empty one compare differently.
QByteArray actionBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Registers a window in which the actions can show their questions and failures. The actions
// called by name return before their work is done, so tests follow them through toasts, the
// window's dialog and the busy map. Git::shared() and Toasts::shared() outlive a single test, so
// whatever a test leaves there can reach the next one.
class GitActionsTest : public ::testing::Test {
protected:
    void SetUp() override { Windows::registerWindow(&window); }
    // Clears labels a test set by hand, which would otherwise keep later actions on that root from
    // running.
    void TearDown() override { Git::shared().setBusy({}); }

    // Only reads the messages, without waiting or dismissing, which suits checks that nothing was
    // shown.
    static QStringList toasts()
    {
        QStringList messages;
        for (const Toasts::Toast& toast : Toasts::shared().items())
            messages.append(toast.message);
        return messages;
    }

    // Waits for the next toast and answers its message.
    static QString nextToast()
    {
        // On a timeout the marker fails the caller's comparison, and constLast() is never called
        // on an empty list.
        if (!waitUntil([] { return !Toasts::shared().items().isEmpty(); }, 30000))
            return QStringLiteral("<no toast>");
        const QString message = Toasts::shared().items().constLast().message;
        // Dismissing after the message is taken makes the next call wait for a new toast instead
        // of returning this one again.
        SharedState::dismissToasts();
        return message;
    }

    // Waits for the window's dialog.
    std::shared_ptr<DialogRequest> nextDialog()
    {
        // Any open dialog ends the wait, so a test has to answer one before it waits for the next.
        // A timeout gives null, which callers check before use.
        if (!waitUntil([&] { return window.dialog() != nullptr; }, 30000))
            return nullptr;
        return window.dialog();
    }

    // Waits until no git action runs on `root`.
    static bool settled(const QString& root)
    {
        // True as soon as the root isn't in the busy map, which also holds before an action has
        // entered it. Tests that expect no toast therefore drain events as well.
        return waitUntil([&] { return !Git::shared().busy().contains(root); }, 30000);
    }

    WindowState window{QDir::homePath()};
};

TEST_F(GitActionsTest, TheFrameRunsOneActionPerRepository)
{
    GitTestRepo first;
    GitTestRepo second;
    // Stands in for a running pull: the label alone marks the repository as busy, no git process
    // is needed.
    Git::shared().setBusy({{first.root(), QStringLiteral("Pulling…")}});

    bool ran = false;
    // Work reports success with nullopt and failure with a text. The captures live in the lambda
    // object, not in the coroutine, so the lambda is a named local that outlives waitFor.
    const auto work = [&ran]() -> QCoro::Task<std::optional<QString>> {
        ran = true;
        co_return std::nullopt;
    };
    EXPECT_FALSE(QCoro::waitFor(GitActions::perform(QStringLiteral("Fetching…"), first.root(),
                                                    QStringLiteral("Couldn’t fetch"), work)));
    // The refused action never calls its work, and the toast is built from the label already
    // there: "Pulling…" becomes "Still pulling…". That label stays in place.
    EXPECT_FALSE(ran);
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Still pulling…")});
    EXPECT_EQ(Git::shared().busy().value(first.root()), QStringLiteral("Pulling…"));

    // Another repository runs at once; its label shows only while it runs.
    QStringList seenLabels;
    // Reads the label from inside the work, as perform has removed it by the time it returns.
    const auto watching = [&]() -> QCoro::Task<std::optional<QString>> {
        seenLabels.append(Git::shared().busy().value(second.root()));
        co_return QStringLiteral("git didn't say why.");
    };
    EXPECT_FALSE(QCoro::waitFor(GitActions::perform(QStringLiteral("Fetching…"), second.root(),
                                                    QStringLiteral("Couldn’t fetch"), watching)));
    EXPECT_EQ(seenLabels, QStringList{QStringLiteral("Fetching…")});
    EXPECT_FALSE(Git::shared().busy().contains(second.root()));
    // The title is the text given to perform, the message is what the work returned.
    const std::shared_ptr<DialogRequest> failure = nextDialog();
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->title, QStringLiteral("Couldn’t fetch"));
    EXPECT_EQ(failure->message, QStringLiteral("git didn't say why."));
    EXPECT_EQ(failure->symbol, QStringLiteral("exclamationmark.triangle"));
    failure->answer(0, {});

    // Free again after a failure.
    EXPECT_TRUE(QCoro::waitFor(GitActions::perform(QStringLiteral("Fetching…"), second.root(),
                                                   QStringLiteral("Couldn’t fetch"), work)));
    // The same work was refused at the start, so this flag can only have been set by the last
    // call.
    EXPECT_TRUE(ran);
}

TEST_F(GitActionsTest, FetchAndPullCountTheCommits)
{
    GitRemoteRepos repos;
    const QString root = repos.local.root();
    // pull returns at once; waiting for its toast is what keeps the steps in order.
    GitActions::pull(root);
    EXPECT_EQ(nextToast(), QStringLiteral("Already up to date"));

    repos.advanceRemote(3);
    GitActions::fetch(root);
    EXPECT_EQ(nextToast(), QStringLiteral("Fetched: 3 to pull"));
    // The fetch already brought the three commits over, yet the pull still counts them: it
    // measures how far the branch moved, not what was downloaded.
    GitActions::pull(root);
    EXPECT_EQ(nextToast(), QStringLiteral("Pulled 3 commits"));
    repos.advanceRemote(1, QStringLiteral("later"));
    GitActions::pull(root);
    EXPECT_EQ(nextToast(), QStringLiteral("Pulled 1 commit"));
    EXPECT_EQ(repos.head(repos.local), repos.remoteHead());

    // The first commits of an empty repository: HEAD was unreadable before.
    GitTestRepo empty;
    // The upstream is written straight into the config. With no commit to count from, the toast
    // names no number.
    empty.git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), repos.bare()});
    empty.git({QStringLiteral("config"), QStringLiteral("branch.main.remote"), QStringLiteral("origin")});
    empty.git({QStringLiteral("config"), QStringLiteral("branch.main.merge"), QStringLiteral("refs/heads/main")});
    GitActions::pull(empty.root());
    EXPECT_EQ(nextToast(), QStringLiteral("Pulled"));

    // A failure of another kind: the dialog, no toast.
    GitTestRepo lonely;
    // No remote was added to this repository, so the pull can only fail.
    GitActions::pull(lonely.root());
    const std::shared_ptr<DialogRequest> failure = nextDialog();
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->title, QStringLiteral("Couldn’t pull"));
    failure->answer(0, {});
    EXPECT_TRUE(settled(lonely.root()));
    // Gives a late toast time to appear before its absence is checked.
    drainEvents(100);
    EXPECT_EQ(toasts(), QStringList());
}

TEST_F(GitActionsTest, ADivergedPullAsksMergeOrRebase)
{
    GitRemoteRepos repos;
    const QString root = repos.local.root();
    // Two commits on the remote and one here leave neither side containing the other, so a plain
    // fast-forward is impossible.
    repos.advanceRemote(2);
    GitRemoteRepos::commitFiles(repos.local, QStringLiteral("mine"), 1);
    // Kept to show later that Cancel didn't move the branch.
    const QString mine = repos.head(repos.local);

    // Buttons are numbered 0 for Cancel, 1 for merge and 2 for rebase.
    struct Case {
        int button;
        const char* expectedToast; // nullptr: none
    };
    // Cancel has to come first, as it leaves the branches diverged for the rebase. The rebase
    // counts 3: two commits from the remote and the local one written anew on top.
    for (const Case& choice : {Case{0, nullptr}, Case{2, "Pulled 3 commits"}}) {
        GitActions::pull(root);
        const std::shared_ptr<DialogRequest> question = nextDialog();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->title, QStringLiteral("Both sides have new commits"));
        EXPECT_EQ(question->buttons.size(), 3);
        EXPECT_FALSE(Git::shared().busy().contains(root)) << "the root is free while the question shows";
        question->answer(choice.button, {});
        EXPECT_TRUE(settled(root));
        if (choice.expectedToast) {
            EXPECT_EQ(nextToast(), QString::fromUtf8(choice.expectedToast));
        } else {
            // After Cancel there is no event to wait for, so events run for a fixed time before
            // the state is compared.
            drainEvents(300);
            EXPECT_EQ(toasts(), QStringList());
            EXPECT_EQ(repos.head(repos.local), mine);
        }
    }
    // Rebased: the remote's commits below mine, no merge commit.
    EXPECT_EQ(repos.local.git({QStringLiteral("rev-list"), QStringLiteral("--merges"), QStringLiteral("--count"),
                               QStringLiteral("HEAD")}).trimmed(),
              QStringLiteral("0"));
    // A merge base equal to the remote's head means that head is an ancestor of HEAD, so nothing
    // from the remote was left out.
    EXPECT_EQ(repos.local.git({QStringLiteral("merge-base"), QStringLiteral("HEAD"), QStringLiteral("origin/main")}).trimmed(),
              repos.remoteHead());

    // Merge joins them with a merge commit.
    repos.advanceRemote(1, QStringLiteral("again"));
    // The rebase had brought the sides together; a new commit on each makes them diverge again.
    GitRemoteRepos::commitFiles(repos.local, QStringLiteral("mine-again"), 1);
    GitActions::pull(root);
    const std::shared_ptr<DialogRequest> question = nextDialog();
    ASSERT_NE(question, nullptr);
    question->answer(1, {});
    EXPECT_EQ(nextToast(), QStringLiteral("Pulled 2 commits")); // the remote's commit and the merge
    EXPECT_EQ(repos.local.git({QStringLiteral("rev-list"), QStringLiteral("--merges"), QStringLiteral("--count"),
                               QStringLiteral("HEAD")}).trimmed(),
              QStringLiteral("1"));
}

TEST_F(GitActionsTest, PushSetsTheUpstreamAndNamesTheBranch)
{
    GitRemoteRepos repos;
    const QString root = repos.local.root();
    // A branch just created from a local one has no upstream, so a bare git push would not know
    // where to go.
    repos.local.git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-c"), QStringLiteral("topic")});
    GitRemoteRepos::commitFiles(repos.local, QStringLiteral("topic"), 1);
    GitActions::push(root);
    EXPECT_EQ(nextToast(), QStringLiteral("Pushed topic"));
    // Asks the bare repository itself, which shows that the commit arrived and not just that the
    // local side believes so.
    EXPECT_EQ(repos.seed.git({QStringLiteral("rev-parse"), QStringLiteral("topic")}, false, repos.bare()).trimmed(),
              repos.head(repos.local));

    // Rejected: the remote moved on meanwhile.
    repos.local.git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("main")});
    // Both sides add a commit to main, so the push is no fast-forward and the remote refuses it.
    GitRemoteRepos::commitFiles(repos.local, QStringLiteral("mine"), 1);
    repos.advanceRemote(1);
    Git::shared().refresh(root);
    GitActions::push(root);
    const std::shared_ptr<DialogRequest> failure = nextDialog();
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->title, QStringLiteral("Couldn’t push"));
    EXPECT_TRUE(failure->message->contains(QStringLiteral("rejected"))) << failure->message->toStdString();
    failure->answer(0, {});

    // Outside any repository nothing is shown.
    GitActions::push(repos.local.outside(QString()));
    // No toast or dialog is expected, so there is nothing to wait for but time.
    drainEvents(300);
    EXPECT_EQ(toasts(), QStringList());
}

TEST_F(GitActionsTest, NewBranchAsksAndChecksTheName)
{
    GitTestRepo repo;
    repo.write(QStringLiteral("a.txt"), "a");
    repo.commitAll();
    const QString root = repo.root();
    // Asks git on each call, so the checks don't depend on the status the program holds in memory.
    const auto current = [&] { return repo.git({QStringLiteral("branch"), QStringLiteral("--show-current")}).trimmed(); };

    // Button 0 is Cancel and 1 is Create. Cancel is paired with a valid name, so only the button
    // can be the reason that nothing happens.
    struct Case {
        int button;
        const char* typed;
    };
    // Cancel, and Create with nothing but blanks, do nothing.
    for (const Case& quiet : {Case{0, "valid"}, Case{1, ""}, Case{1, "  \t "}}) {
        GitActions::newBranch(root);
        const std::shared_ptr<DialogRequest> question = nextDialog();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->title, QStringLiteral("New Branch"));
        EXPECT_EQ(question->field->placeholder, QStringLiteral("feature/name"));
        question->answer(quiet.button, QString::fromUtf8(quiet.typed));
        // Neither a toast nor a second dialog may follow, so events are drained before looking.
        drainEvents(200);
        EXPECT_EQ(window.dialog(), nullptr);
        EXPECT_EQ(toasts(), QStringList());
        EXPECT_EQ(current(), QStringLiteral("main"));
    }

    GitActions::newBranch(root);
    // The first dialog is answered before the next wait, so the dialog found below is the refusal
    // and not the question.
    nextDialog()->answer(1, QStringLiteral("my branch"));
    const std::shared_ptr<DialogRequest> refusal = nextDialog();
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->title, QStringLiteral("“my branch” can’t be a branch name"));
    EXPECT_EQ(refusal->message, QStringLiteral("Branch names can’t have spaces, “..”, or any of ~ ^ : ? * [ \\."));
    refusal->answer(0, {});
    EXPECT_EQ(current(), QStringLiteral("main"));

    GitActions::newBranch(root);
    // Blanks around the name are trimmed, while the blank inside "my branch" above was a reason to
    // refuse it.
    nextDialog()->answer(1, QStringLiteral("  feature/login \t"));
    EXPECT_EQ(nextToast(), QStringLiteral("On new branch feature/login"));
    EXPECT_EQ(current(), QStringLiteral("feature/login"));

    GitActions::switchBranch(QStringLiteral("main"), root);
    EXPECT_EQ(nextToast(), QStringLiteral("On main"));
    // Unlike a bad new name, this one is passed to git and fails there, so the dialog has the
    // title of a failed action.
    GitActions::switchBranch(QStringLiteral("missing"), root);
    const std::shared_ptr<DialogRequest> failure = nextDialog();
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->title, QStringLiteral("Couldn’t switch to missing"));
    failure->answer(0, {});
}

TEST_F(GitActionsTest, StashesPutAsideAppliedAndDeleted)
{
    GitTestRepo repo;
    repo.write(QStringLiteral("a.txt"), "one\n");
    repo.commitAll();
    const QString root = repo.root();

    // Having no stash is an ordinary answer, shown as a toast and not as a failure dialog.
    GitActions::popLatestStash(root);
    EXPECT_EQ(nextToast(), QStringLiteral("No stashes"));
    // Not read yet: nothing to stash, whatever the disk holds.
    repo.write(QStringLiteral("new.txt"), "untracked only\n");
    GitActions::stash(root);
    EXPECT_EQ(nextToast(), QStringLiteral("Nothing to stash"));

    Git::shared().refresh(root);
    // stash() goes by the status in memory, so it has to list new.txt first; without this wait it
    // could again say there is nothing to stash.
    ASSERT_TRUE(waitUntil([&] { return Git::shared().status(root) && !Git::shared().status(root)->files.isEmpty(); }));
    GitActions::stash(root);
    EXPECT_EQ(nextToast(), QStringLiteral("Changes stashed"));
    // The stash takes untracked files too, so the file leaves the disk.
    EXPECT_FALSE(QFile::exists(repo.path(QStringLiteral("new.txt"))));
    QList<GitStash> stashes = QCoro::waitFor(Git::stashes(root));
    ASSERT_EQ(stashes.size(), 1);
    // Git itself puts "On main: " before the message. Only the start is compared, since the
    // current time follows.
    EXPECT_TRUE(stashes[0].message.startsWith(QStringLiteral("On main: Tollin, "))) << stashes[0].message.toStdString();

    // With false the stash is kept after being applied, which is why the pop below still finds
    // one.
    GitActions::applyStash(stashes[0], false, root);
    EXPECT_EQ(nextToast(), QStringLiteral("Stash applied"));
    // Git won't restore an untracked file over one that exists, so the applied copy has to go
    // before the pop.
    QFile::remove(repo.path(QStringLiteral("new.txt")));
    GitActions::popLatestStash(root);
    EXPECT_EQ(nextToast(), QStringLiteral("Stash applied and removed"));
    EXPECT_EQ(actionBytes(repo.path(QStringLiteral("new.txt"))), "untracked only\n");
    EXPECT_TRUE(QCoro::waitFor(Git::stashes(root)).isEmpty());

    // Deleting asks first, quoting the message; Cancel runs nothing.
    repo.git({QStringLiteral("stash"), QStringLiteral("push"), QStringLiteral("-u"), QStringLiteral("-m"), QString()});
    stashes = QCoro::waitFor(Git::stashes(root));
    ASSERT_EQ(stashes.size(), 1);
    // Only the message of the copy is emptied: the question then quotes nothing, while the other
    // fields still identify the stash to delete.
    GitStash blank = stashes[0];
    blank.message.clear();
    // Cancel runs first and leaves the stash for the second pass, so one stash is left after
    // button 0 and none after button 1.
    for (const int button : {0, 1}) {
        GitActions::dropStash(blank, root);
        const std::shared_ptr<DialogRequest> question = nextDialog();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->title, QStringLiteral("Delete this stash?"));
        EXPECT_EQ(question->message, QStringLiteral("“” can’t be got back afterwards."));
        question->answer(button, {});
        EXPECT_TRUE(settled(root));
        drainEvents(100);
        EXPECT_EQ(QCoro::waitFor(Git::stashes(root)).size(), button == 0 ? 1 : 0);
    }
    // Deleting a stash succeeds silently.
    EXPECT_EQ(toasts(), QStringList());
}

TEST_F(GitActionsTest, DiscardAsksKeepsACopyAndUndoes)
{
    GitTestRepo repo;
    repo.write(QStringLiteral("notes.md"), "committed\n");
    repo.write(QStringLiteral("gone.txt"), "committed\n");
    repo.commitAll();
    const QString root = repo.root();
    UndoManager undo;

    // Renamed and conflicted entries are never discarded: nothing is asked.
    GitActions::discard({{QStringLiteral("r.txt"), RepoStatus::Change::renamed, true, false}}, root, &undo);
    drainEvents(100);
    EXPECT_EQ(window.dialog(), nullptr);

    repo.write(QStringLiteral("notes.md"), "mine\n");
    // The conflicted c.txt is left out of the count, so three entries give "2 files". x.txt
    // needn't exist, as this question is cancelled.
    const QList<RepoStatus::File> three{{QStringLiteral("notes.md"), RepoStatus::Change::modified, false, true},
                                        {QStringLiteral("c.txt"), RepoStatus::Change::conflicted, true, true},
                                        {QStringLiteral("x.txt"), RepoStatus::Change::modified, false, true}};
    GitActions::discard(three, root, &undo);
    std::shared_ptr<DialogRequest> question = nextDialog();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->title, QStringLiteral("Discard changes to 2 files?"));
    EXPECT_EQ(question->message,
              QStringLiteral("Back to the last commit. Your version goes to the Trash first, so Ctrl+Z brings it back."));
    question->answer(0, {});
    drainEvents(200);
    // Cancel leaves the edit on disk, and the discard of notes.md further down relies on it.
    EXPECT_EQ(actionBytes(repo.path(QStringLiteral("notes.md"))), "mine\n");

    // A deleted file: nothing to keep, so neither toast nor undo.
    QFile::remove(repo.path(QStringLiteral("gone.txt")));
    GitActions::discard({{QStringLiteral("gone.txt"), RepoStatus::Change::deleted, false, true}}, root, &undo);
    nextDialog()->answer(1, {});
    // This discard shows no toast, so the file coming back is the sign that it ran.
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(repo.path(QStringLiteral("gone.txt"))); }, 30000));
    EXPECT_TRUE(settled(root));
    drainEvents(100);
    EXPECT_EQ(toasts(), QStringList());
    EXPECT_FALSE(undo.canUndo());

    // A single file is named in the title instead of being counted.
    GitActions::discard({three[0]}, root, &undo);
    question = nextDialog();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->title, QStringLiteral("Discard changes to “notes.md”?"));
    question->answer(1, {});
    // nextToast() would dismiss the toast and return only its message, but its undo is needed
    // here.
    ASSERT_TRUE(waitUntil([] { return !Toasts::shared().items().isEmpty(); }, 30000));
    const Toasts::Toast toast = Toasts::shared().items().constLast();
    EXPECT_EQ(toast.message, QStringLiteral("Discarded “notes.md”"));
    EXPECT_TRUE(bool(toast.undo));
    EXPECT_EQ(actionBytes(repo.path(QStringLiteral("notes.md"))), "committed\n");
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Discard Changes"));

    // The file is read right after this call, so undo has to put the content back before it
    // returns.
    toast.undo();
    EXPECT_EQ(actionBytes(repo.path(QStringLiteral("notes.md"))), "mine\n");
    // Undoing a discard registers no redo.
    EXPECT_FALSE(undo.canRedo());
    // The status in memory catches up later, so it is polled until notes.md counts as modified
    // again.
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<RepoStatus> status = Git::shared().status(root);
        return status && status->changedPaths.value(repo.path(QStringLiteral("notes.md"))) == RepoStatus::Change::modified;
    }));
}

// A merge stopped in a conflict, settled through the actions.
TEST_F(GitActionsTest, ConflictResolvedThenContinuedOrAborted)
{
    GitTestRepo repo;
    // Continuing the merge makes a commit, and git needs a name and an email for it.
    repo.git({QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Test")});
    repo.git({QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("test@example.com")});
    repo.write(QStringLiteral("src/main.c"), "base\n");
    repo.commitAll();
    // Both branches change the only line of the same file, which git can't merge by itself.
    repo.git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-c"), QStringLiteral("theirs")});
    repo.write(QStringLiteral("src/main.c"), "theirs\n");
    repo.commitAll();
    repo.git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("main")});
    repo.write(QStringLiteral("src/main.c"), "mine\n");
    repo.commitAll();
    // The merge stops at the conflict, and git reports that as a failure, which is the wanted
    // outcome here.
    repo.git({QStringLiteral("merge"), QStringLiteral("theirs")}, true);
    const QString root = repo.root();
    // Read once and used for all calls below. It must carry an operation, or continue and abort
    // would have nothing to act on.
    const std::expected<RepoStatus, QString> status = QCoro::waitFor(Git::readStatus(root));
    ASSERT_TRUE(status && status->operation);

    // The conflict is still open, so git refuses to continue and the failure dialog shows.
    GitActions::continueOperation(*status);
    std::shared_ptr<DialogRequest> failure = nextDialog();
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->title, QStringLiteral("Couldn’t continue"));
    failure->answer(0, {});

    // Abort asks, naming the operation; Cancel leaves the merge.
    GitActions::abort(*status);
    std::shared_ptr<DialogRequest> question = nextDialog();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->title, QStringLiteral("Abort the merge?"));
    question->answer(0, {});
    drainEvents(200);
    // Looks at the repository itself: the merge must still be there for the steps below.
    EXPECT_EQ(Git::operation(root), QStringLiteral("Merging"));

    const RepoStatus::File file{QStringLiteral("src/main.c"), RepoStatus::Change::conflicted, true, true};
    // Continuing goes through the same one-action rule as the others. The label is set by hand, so
    // it also has to be removed by hand before the real resolve.
    Git::shared().setBusy({{root, QStringLiteral("Resolving…")}});
    GitActions::continueOperation(*status);
    EXPECT_EQ(nextToast(), QStringLiteral("Still resolving…"));
    Git::shared().setBusy({});

    // Takes the version of the current branch, main, and settles the conflict, so that the next
    // continue succeeds.
    GitActions::resolve(file, Git::Resolution::mine, root);
    EXPECT_TRUE(settled(root));
    EXPECT_EQ(actionBytes(repo.path(QStringLiteral("src/main.c"))), "mine\n");
    GitActions::continueOperation(*status);
    EXPECT_EQ(nextToast(), QStringLiteral("Done"));
    // The finished merge leaves no operation behind.
    EXPECT_EQ(Git::operation(root), std::nullopt);

    // Without an operation: "Abort the operation?", and nothing runs.
    RepoStatus none = *status;
    // The copy keeps everything else, so abort still has a repository but no name for what is to
    // be aborted.
    none.operation = std::nullopt;
    GitActions::abort(none);
    question = nextDialog();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->title, QStringLiteral("Abort the operation?"));
    question->answer(1, {});
    EXPECT_TRUE(settled(root));
}

TEST(GitStashMessageTest, NamesTheProgramAndTheMoment)
{
    // A fixed moment in UTC keeps the test apart from the clock. Only the prefix and the year are
    // compared, which leaves the format of the day and time open.
    const QString message = GitActions::stashMessage(QDateTime(QDate(2026, 3, 4), QTime(9, 5), QTimeZone::utc()));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Tollin, "))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("2026"))) << message.toStdString();
}

} // namespace
