// The review panel's state over real repositories: start requests, the shown
// file and commit, the keys, the loads and the commit.
#include "model/review/ReviewPanel.h"

#include "model/window/DialogRequest.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "services/toasts/Toasts.h"

#include "EventLoop.h"
#include "GitTestRepo.h"
#include "ManualDelay.h"
#include "SharedState.h"

#include <QDir>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

class ReviewPanelTest : public ::testing::Test {
protected:
    void SetUp() override { Windows::registerWindow(&window); }
    void TearDown() override { Git::shared().setBusy({}); }

    // A repository with a first commit of a.txt, b.txt, c.txt and docs/d.md.
    static void seed(GitTestRepo& repo)
    {
        // The panel's own commits need an identity (the tests' home has none).
        repo.git({QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Test")});
        repo.git({QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("test@example.com")});
        for (const char* name : {"a.txt", "b.txt", "c.txt", "docs/d.md"})
            repo.write(QString::fromLatin1(name), QByteArray("one\n"));
        repo.commitAll(QStringLiteral("first"));
    }

    // Waits until the panel's status satisfies `done`.
    template <typename Predicate>
    static bool statusUntil(ReviewPanel& panel, Predicate done)
    {
        // A refresh supersedes the one still running: ask again only now and then.
        QElapsedTimer sinceRefresh;
        sinceRefresh.start();
        Git::shared().refresh(panel.root());
        return waitUntil([&] {
            if (sinceRefresh.elapsed() > 700) {
                Git::shared().refresh(panel.root());
                sinceRefresh.restart();
            }
            const std::optional<RepoStatus> status = panel.status();
            return status && done(*status);
        }, 20000);
    }

    static QStringList paths(const RepoStatus& status)
    {
        QStringList result;
        for (const RepoStatus::File& file : status.files)
            result.append(file.path);
        return result;
    }

    WindowState window{QDir::homePath()};
};

} // namespace

TEST_F(ReviewPanelTest, StartRequestsAreAppliedOnceEach)
{
    GitTestRepo repo;
    seed(repo);
    // Opening on one file's history.
    window.setReviewStart(ReviewStart::history(QStringLiteral("docs/d.md")));
    {
        ReviewPanel panel(window, repo.root());
        EXPECT_EQ(panel.mode(), ReviewPanel::Mode::history);
        EXPECT_EQ(panel.historyPath(), QStringLiteral("docs/d.md"));
        EXPECT_EQ(window.reviewStart(), ReviewStart::changes());
        EXPECT_FALSE(panel.branchesOpen());

        // While shown: the whole repository's history replaces the file's.
        window.setReviewStart(ReviewStart::history());
        EXPECT_EQ(panel.historyPath(), std::nullopt);
        EXPECT_EQ(window.reviewStart(), ReviewStart::changes());
        // The same request again is applied again.
        panel.setHistoryPath(QStringLiteral("a.txt"));
        window.setReviewStart(ReviewStart::history());
        EXPECT_EQ(panel.historyPath(), std::nullopt);

        window.setReviewStart(ReviewStart::branches());
        EXPECT_TRUE(panel.branchesOpen());
        EXPECT_EQ(window.reviewStart(), ReviewStart::changes());
    }
    // A new opening starts from the initial state.
    window.setReviewStart(ReviewStart::branches());
    ReviewPanel panel(window, repo.root());
    EXPECT_EQ(panel.mode(), ReviewPanel::Mode::changes);
    EXPECT_TRUE(panel.branchesOpen());
    EXPECT_EQ(ReviewPanel::mode(QStringLiteral("History")), ReviewPanel::Mode::history);
    EXPECT_EQ(ReviewPanel::mode(QStringLiteral("history")), std::nullopt);
}

TEST_F(ReviewPanelTest, TheShownFileFollowsTheStatusAndTheKeysMoveIt)
{
    GitTestRepo repo;
    seed(repo);
    ReviewPanel panel(window, repo.root());
    EXPECT_EQ(panel.selectedFile(), std::nullopt);
    EXPECT_FALSE(panel.step(1)); // nothing to move through
    EXPECT_FALSE(panel.handleKey(ReviewPanel::Key::space));

    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        repo.write(QString::fromLatin1(name), QByteArray("two\n"));
    ASSERT_TRUE(statusUntil(panel, [](const RepoStatus& s) { return s.files.size() == 3; }));
    EXPECT_EQ(panel.selectedFile()->path, QStringLiteral("a.txt"));
    // The first file's diff is loaded as soon as the status is known.
    EXPECT_TRUE(waitUntil([&] { return panel.diff().contains(u"+two"); }, 20000)) << panel.diff().toStdString();

    // ↓ with nothing chosen chooses the second file; ↑ on the first stays.
    EXPECT_TRUE(panel.handleKey(ReviewPanel::Key::down));
    EXPECT_EQ(panel.selected(), QStringLiteral("b.txt"));
    EXPECT_TRUE(panel.handleKey(ReviewPanel::Key::down));
    EXPECT_TRUE(panel.handleKey(ReviewPanel::Key::down));
    EXPECT_EQ(panel.selected(), QStringLiteral("c.txt"));
    panel.setSelected(QStringLiteral("b.txt"));
    EXPECT_EQ(panel.selectedFile()->path, QStringLiteral("b.txt"));

    // Committed, b leaves the list: a is shown while `selected` still names b.
    repo.git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("b only"), QStringLiteral("--"),
              QStringLiteral("b.txt")});
    ASSERT_TRUE(statusUntil(panel, [](const RepoStatus& s) { return s.files.size() == 2; }));
    EXPECT_EQ(panel.selectedFile()->path, QStringLiteral("a.txt"));
    EXPECT_EQ(panel.selected(), QStringLiteral("b.txt"));
    repo.write(QStringLiteral("b.txt"), "three\n");
    ASSERT_TRUE(statusUntil(panel, [](const RepoStatus& s) { return s.files.size() == 3; }));
    EXPECT_EQ(panel.selectedFile()->path, QStringLiteral("b.txt"));
    EXPECT_TRUE(waitUntil([&] { return panel.diff().contains(u"+three"); }, 20000));

    // Return moves the keyboard to the message; then the keys are the text's.
    EXPECT_TRUE(panel.handleKey(ReviewPanel::Key::returnKey));
    EXPECT_TRUE(panel.isMessageFocused());
    for (ReviewPanel::Key key : {ReviewPanel::Key::space, ReviewPanel::Key::a, ReviewPanel::Key::deleteBackward,
                                 ReviewPanel::Key::returnKey, ReviewPanel::Key::up, ReviewPanel::Key::down})
        EXPECT_FALSE(panel.handleKey(key));
    panel.setMessageFocused(false);

    // Escape closes and hands the keyboard to the file list.
    window.setReviewing(repo.root());
    const int focusRequests = window.listFocusRequest();
    EXPECT_TRUE(panel.handleKey(ReviewPanel::Key::escape));
    EXPECT_EQ(window.reviewing(), std::nullopt);
    EXPECT_EQ(window.listFocusRequest(), focusRequests + 1);
}

TEST_F(ReviewPanelTest, SpaceAndTheLetterAStage)
{
    GitTestRepo repo;
    seed(repo);
    repo.write(QStringLiteral("a.txt"), "two\n");
    repo.git({QStringLiteral("add"), QStringLiteral("a.txt")});
    repo.write(QStringLiteral("a.txt"), "three\n"); // partly staged
    repo.write(QStringLiteral("b.txt"), "two\n");
    repo.write(QStringLiteral("c.txt"), "two\n");
    repo.git({QStringLiteral("add"), QStringLiteral("c.txt")}); // fully staged
    repo.write(QStringLiteral("new.txt"), "new\n");
    ReviewPanel panel(window, repo.root());
    ASSERT_TRUE(statusUntil(panel, [](const RepoStatus& s) { return s.files.size() == 4; }));
    EXPECT_EQ(panel.stagedCount(), 2); // a partly staged file counts
    EXPECT_EQ(panel.stageButtonTitle(), QStringLiteral("Stage All"));

    // Space on the partly staged file stages the rest; again, unstages it.
    ASSERT_EQ(panel.selectedFile()->path, QStringLiteral("a.txt"));
    EXPECT_TRUE(panel.handleKey(ReviewPanel::Key::space));
    ASSERT_TRUE(statusUntil(panel, [](const RepoStatus& s) { return ReviewPanel::isFullyStaged(s.files[0]); }));
    EXPECT_TRUE(panel.handleKey(ReviewPanel::Key::space));
    ASSERT_TRUE(statusUntil(panel, [](const RepoStatus& s) { return !s.files[0].isStaged; }));

    // The letter a stages every file not fully staged.
    EXPECT_TRUE(panel.handleKey(ReviewPanel::Key::a));
    ASSERT_TRUE(statusUntil(panel, [](const RepoStatus& s) {
        return std::all_of(s.files.cbegin(), s.files.cend(), [](const RepoStatus::File& f) { return ReviewPanel::isFullyStaged(f); });
    }));
    EXPECT_EQ(panel.stageButtonTitle(), QStringLiteral("Unstage All"));
    EXPECT_EQ(panel.commitButtonTitle(), QStringLiteral("Commit 4"));
    // Unstage All unstages every staged file.
    panel.toggleStageAll();
    ASSERT_TRUE(statusUntil(panel, [](const RepoStatus& s) {
        return std::none_of(s.files.cbegin(), s.files.cend(), [](const RepoStatus::File& f) { return f.isStaged; });
    }));
    EXPECT_EQ(panel.commitButtonTitle(), QStringLiteral("Commit"));
    EXPECT_EQ(panel.stageButtonTitle(), QStringLiteral("Stage All"));
}

TEST_F(ReviewPanelTest, CommitAmendAndTheirOutcomes)
{
    GitTestRepo repo;
    seed(repo);
    ReviewPanel panel(window, repo.root());
    ASSERT_TRUE(statusUntil(panel, [](const RepoStatus& s) { return s.files.isEmpty(); }));
    // No staged file, no amend: nothing to commit, whatever the message.
    panel.setMessage(QStringLiteral("  \n "));
    EXPECT_FALSE(panel.canCommit());
    panel.setMessage(QStringLiteral("message"));
    EXPECT_FALSE(panel.canCommit());
    EXPECT_FALSE(panel.canToggleStageAll());

    // Turning amend on over typed text keeps it; over an empty field brings the last message.
    panel.setAmend(true);
    EXPECT_EQ(panel.commitButtonTitle(), QStringLiteral("Amend"));
    EXPECT_TRUE(panel.canCommit());
    drainEvents(300);
    EXPECT_EQ(panel.message(), QStringLiteral("message"));
    panel.setAmend(false);
    panel.setMessage(QString());
    panel.setAmend(true);
    EXPECT_TRUE(waitUntil([&] { return panel.message() == QLatin1String("first"); }, 20000));

    // Amending replaces the last commit.
    panel.setMessage(QStringLiteral("first, amended"));
    const int version = panel.historyVersion();
    panel.commit();
    EXPECT_TRUE(panel.isCommitting());
    EXPECT_FALSE(panel.canCommit());
    ASSERT_TRUE(waitUntil([&] { return !panel.isCommitting(); }, 20000));
    EXPECT_EQ(panel.commitError(), std::nullopt);
    EXPECT_EQ(panel.message(), QString());
    EXPECT_FALSE(panel.amend());
    EXPECT_EQ(panel.historyVersion(), version + 1);
    ASSERT_FALSE(Toasts::shared().items().isEmpty());
    EXPECT_EQ(Toasts::shared().items().constLast().message, QStringLiteral("Amended the last commit"));
    EXPECT_EQ(repo.git({QStringLiteral("log"), QStringLiteral("--format=%s")}), QStringLiteral("first, amended\n"));

    // Two staged files commit as "Commit 2".
    repo.write(QStringLiteral("a.txt"), "two\n");
    repo.write(QStringLiteral("b.txt"), "two\n");
    repo.git({QStringLiteral("add"), QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    ASSERT_TRUE(statusUntil(panel, [](const RepoStatus& s) { return s.files.size() == 2; }));
    panel.setMessage(QStringLiteral("second"));
    EXPECT_EQ(panel.commitButtonTitle(), QStringLiteral("Commit 2"));
    EXPECT_TRUE(panel.canCommit());

    // A refused commit keeps the message and shows git's text.
    repo.write(QStringLiteral(".git/hooks/pre-commit"), "#!/bin/sh\necho 'error: hook says no' >&2\nexit 1\n");
    QFile::setPermissions(repo.path(QStringLiteral(".git/hooks/pre-commit")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    panel.commit();
    ASSERT_TRUE(waitUntil([&] { return !panel.isCommitting(); }, 20000));
    ASSERT_TRUE(panel.commitError());
    EXPECT_TRUE(panel.commitError()->contains(u"hook says no")) << panel.commitError()->toStdString();
    EXPECT_EQ(panel.message(), QStringLiteral("second"));
    EXPECT_TRUE(panel.canCommit());

    // The next commit that succeeds removes the error.
    QFile::remove(repo.path(QStringLiteral(".git/hooks/pre-commit")));
    SharedState::dismissToasts();
    panel.commit();
    ASSERT_TRUE(waitUntil([&] { return !panel.isCommitting(); }, 20000));
    EXPECT_EQ(panel.commitError(), std::nullopt);
    EXPECT_EQ(Toasts::shared().items().constLast().message, QStringLiteral("Committed"));
}

TEST_F(ReviewPanelTest, HistoryLoadsChoosesAndKeepsTheChoice)
{
    GitTestRepo repo;
    seed(repo);
    repo.write(QStringLiteral("docs/d.md"), "two\n");
    repo.commitAll(QStringLiteral("second"));
    repo.write(QStringLiteral("a.txt"), "two\n");
    repo.commitAll(QStringLiteral("third"));
    ReviewPanel panel(window, repo.root());
    EXPECT_FALSE(panel.step(1)); // History not loaded: nothing to move on Changes either
    panel.setMode(ReviewPanel::Mode::history);
    ASSERT_TRUE(waitUntil([&] { return panel.commits().size() == 3; }, 20000));
    EXPECT_EQ(panel.shownCommit()->subject, QStringLiteral("third"));
    EXPECT_EQ(panel.selectedCommit(), panel.commits().constFirst().hash);
    EXPECT_TRUE(waitUntil([&] { return panel.commitDiff().contains(u"a.txt"); }, 20000));

    // The arrows move and stop at the ends.
    EXPECT_TRUE(panel.handleKey(ReviewPanel::Key::down));
    EXPECT_TRUE(panel.handleKey(ReviewPanel::Key::down));
    EXPECT_TRUE(panel.handleKey(ReviewPanel::Key::down));
    EXPECT_EQ(panel.shownCommit()->subject, QStringLiteral("first"));
    EXPECT_TRUE(waitUntil([&] { return panel.commitDiff().contains(u"c.txt"); }, 20000));
    EXPECT_FALSE(panel.handleKey(ReviewPanel::Key::space)); // not on History

    // One file's history keeps the chosen commit when it is listed, else takes the first.
    const QString chosen = *panel.selectedCommit();
    panel.setHistoryPath(QStringLiteral("docs/d.md"));
    ASSERT_TRUE(waitUntil([&] { return panel.commits().size() == 2; }, 20000));
    EXPECT_EQ(panel.selectedCommit(), chosen);
    EXPECT_TRUE(waitUntil([&] { return panel.commitDiff().contains(u"docs/d.md") && !panel.commitDiff().contains(u"c.txt"); }, 20000))
        << panel.commitDiff().toStdString();
    panel.setSelectedCommit(panel.commits().constFirst().hash);
    panel.setHistoryPath(QStringLiteral("c.txt"));
    ASSERT_TRUE(waitUntil([&] { return panel.commits().size() == 1; }, 20000));
    EXPECT_EQ(panel.shownCommit()->subject, QStringLiteral("first"));
    EXPECT_EQ(panel.selectedCommit(), panel.commits().constFirst().hash);

    // Leaving History clears the patch and keeps the commits.
    panel.setMode(ReviewPanel::Mode::changes);
    EXPECT_EQ(panel.commitDiff(), QString());
    EXPECT_EQ(panel.commits().size(), 1);
}

TEST_F(ReviewPanelTest, AnEmptyHistoryAndAFailingGitShowNothing)
{
    GitTestRepo repo; // no commit yet
    ReviewPanel panel(window, repo.root());
    panel.setMode(ReviewPanel::Mode::history);
    drainEvents(500);
    EXPECT_TRUE(panel.commits().isEmpty());
    EXPECT_EQ(panel.shownCommit(), std::nullopt);
    EXPECT_EQ(panel.commitDiff(), QString());
    EXPECT_FALSE(panel.step(-1));

    GitTestRepo plain(false); // not a repository
    ReviewPanel lost(window, plain.root());
    lost.setMode(ReviewPanel::Mode::history);
    drainEvents(500);
    EXPECT_EQ(lost.status(), std::nullopt);
    EXPECT_EQ(lost.diff(), QString());
    EXPECT_TRUE(lost.commits().isEmpty());
}

TEST_F(ReviewPanelTest, TheStatusIsAskedForTwoSecondsAfterEachRead)
{
    ManualDelays delays;
    GitTestRepo repo;
    seed(repo);
    Git::shared();
    const qsizetype before = delays.made().size();
    ReviewPanel panel(window, repo.root());
    ASSERT_EQ(delays.made().size(), before + 1);
    ManualDelays::ManualDelay* loop = delays.made().constLast();
    // The first read runs at once; the next turn waits for its end.
    EXPECT_FALSE(loop->isPending());
    ASSERT_TRUE(waitUntil([&] { return panel.status().has_value() && loop->isPending(); }, 20000));
    EXPECT_EQ(loop->delay(), ReviewPanel::refreshInterval);

    // Changes outside show at the next turn.
    repo.write(QStringLiteral("a.txt"), "outside\n");
    repo.write(QStringLiteral("b.txt"), "second\n");
    loop->fire();
    EXPECT_FALSE(loop->isPending()); // none while the read runs
    ASSERT_TRUE(waitUntil([&] { return panel.status() && panel.status()->files.size() == 2; }, 20000));
    ASSERT_TRUE(waitUntil([&] { return loop->isPending() && panel.diff().contains(u"outside"); }, 20000));

    // A turn that comes while a diff the user asked for loads reads nothing:
    // the next turn is counted from the load's end.
    const int turns = loop->starts();
    panel.setSelected(QStringLiteral("b.txt"));
    loop->fire();
    EXPECT_FALSE(Git::shared().isReading(repo.root()));
    EXPECT_TRUE(waitUntil([&] { return panel.diff().contains(u"second") && loop->isPending(); }, 20000));
    EXPECT_EQ(loop->starts(), turns + 1);

    // A check that runs when the user asks for a diff gives way to it and
    // comes again a turn after it.
    repo.write(QStringLiteral("c.txt"), "third\n");
    loop->fire();
    EXPECT_TRUE(Git::shared().isReading(repo.root()));
    panel.setSelected(QStringLiteral("a.txt"));
    ASSERT_TRUE(waitUntil([&] { return panel.diff().contains(u"outside") && !Git::shared().isReading(repo.root()); }, 20000));
    ASSERT_TRUE(loop->isPending());
    loop->fire();
    EXPECT_TRUE(waitUntil([&] { return panel.status() && panel.status()->files.size() == 3; }, 20000));
}

TEST_F(ReviewPanelTest, TheFileMenuDependsOnTheChange)
{
    GitTestRepo repo;
    ReviewPanel panel(window, repo.root());
    const auto titles = [&](RepoStatus::Change change, bool staged, bool unstaged) {
        QStringList result;
        for (const ReviewPanel::MenuItem& item : panel.fileMenu({QStringLiteral("src/app/main.c"), change, staged, unstaged}))
            result.append(item.isDivider() ? QStringLiteral("—") : item.title);
        return result.join(u'|');
    };
    using C = RepoStatus::Change;
    EXPECT_EQ(titles(C::conflicted, false, true),
              "Use My Version|Use Their Version|Mark as Resolved|—|History of This File|Open|Show in Tollin");
    EXPECT_EQ(titles(C::untracked, false, true), "Stage|Discard Changes…|—|Open|Show in Tollin");
    EXPECT_EQ(titles(C::added, true, false), "Unstage|Discard Changes…|—|Open|Show in Tollin");
    EXPECT_EQ(titles(C::renamed, true, false), "Unstage|—|History of This File|Open|Show in Tollin");
    EXPECT_EQ(titles(C::modified, true, true), "Stage|Discard Changes…|—|History of This File|Open|Show in Tollin");

    // The history item passes the repository-relative path.
    for (const ReviewPanel::MenuItem& item : panel.fileMenu({QStringLiteral("src/app/main.c"), C::modified, false, true}))
        if (item.title == QLatin1String("History of This File"))
            item.action();
    EXPECT_EQ(panel.mode(), ReviewPanel::Mode::history);
    EXPECT_EQ(panel.historyPath(), QStringLiteral("src/app/main.c"));
    EXPECT_EQ(panel.urlOf(QStringLiteral("new/")), repo.root() + QStringLiteral("/new"));
}

TEST_F(ReviewPanelTest, DeleteAsksAndCancelLeavesTheFile)
{
    GitTestRepo repo;
    seed(repo);
    repo.write(QStringLiteral("a.txt"), "mine\n");
    ReviewPanel panel(window, repo.root());
    ASSERT_TRUE(statusUntil(panel, [](const RepoStatus& s) { return s.files.size() == 1; }));
    EXPECT_TRUE(panel.handleKey(ReviewPanel::Key::deleteBackward));
    ASSERT_TRUE(waitUntil([&] { return window.dialog() != nullptr; }, 20000));
    EXPECT_EQ(window.dialog()->title, QStringLiteral("Discard changes to “a.txt”?"));
    window.dialog()->answer(0, {}); // Cancel
    drainEvents(300);
    QFile file(repo.path(QStringLiteral("a.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("mine\n"));
}
