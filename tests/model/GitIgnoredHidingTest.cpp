#include "model/IgnoredHiding.h"
#include "model/pane/PaneState.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "services/git/Git.h"

#include "GitTestRepo.h"
#include "HeldPool.h"
#include "PaneTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Two windows on folders of one repository whose ".gitignore" hides "*.log".
class GitIgnoredHidingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        repo.write(QStringLiteral(".gitignore"), "*.log\n");
        repo.write(QStringLiteral("a.txt"), "a\n");
        repo.write(QStringLiteral("debug.log"), "log\n");
        repo.write(QStringLiteral("sub/b.txt"), "b\n");
        repo.write(QStringLiteral("sub/trace.log"), "log\n");
        repo.commitAll();
        repo.write(QStringLiteral("sub/notes.txt"), "untracked\n");
        first = std::make_unique<WindowState>(repo.root());
        second = std::make_unique<WindowState>(repo.path(QStringLiteral("sub")));
        Windows::registerWindow(first.get());
        Windows::registerWindow(second.get());
        for (const TabState::Pane& pane : Windows::allPanes())
            ASSERT_TRUE(loaded(*pane));
        // Each load refreshes the repository's status.
        ASSERT_TRUE(waitUntil([&] { return Git::shared().status(repo.root()).has_value(); }, 20000));
    }

    void TearDown() override { IgnoredHiding::setHidesIgnored(false); }

    QStringList shown(WindowState& window) { return names(window.tabs().first()->activePane()->items()); }

    GitTestRepo repo;
    std::unique_ptr<WindowState> first;
    std::unique_ptr<WindowState> second;
};

TEST_F(GitIgnoredHidingTest, SwitchReFiltersEveryPane)
{
    EXPECT_EQ(shown(*first), (QStringList{"sub", "a.txt", "debug.log"}));
    EXPECT_EQ(shown(*second), (QStringList{"b.txt", "notes.txt", "trace.log"}));

    IgnoredHiding::setHidesIgnored(true);
    EXPECT_TRUE(Git::shared().hidesIgnored());
    EXPECT_TRUE(waitUntil([&] { return shown(*first) == QStringList{"sub", "a.txt"}; }));
    EXPECT_TRUE(waitUntil([&] { return shown(*second) == QStringList{"b.txt", "notes.txt"}; }));

    IgnoredHiding::setHidesIgnored(false);
    EXPECT_TRUE(waitUntil([&] { return shown(*first) == QStringList{"sub", "a.txt", "debug.log"}; }));
    EXPECT_TRUE(waitUntil([&] { return shown(*second) == QStringList{"b.txt", "notes.txt", "trace.log"}; }));
}

TEST_F(GitIgnoredHidingTest, HidingPaneFollowsTheIgnoredPaths)
{
    IgnoredHiding::setHidesIgnored(true);
    ASSERT_TRUE(waitUntil([&] { return shown(*first) == QStringList{"sub", "a.txt"}; }));

    // The folder itself is unchanged; only the repository's ignore rules are.
    ASSERT_TRUE(waitUntil([&] { return shown(*second) == QStringList{"b.txt", "notes.txt"}; }));
    repo.write(QStringLiteral(".gitignore"), "*.log\nsub/notes.txt\n");
    Git::shared().refresh(repo.root());
    EXPECT_TRUE(waitUntil([&] { return shown(*second) == QStringList{"b.txt"}; }, 20000));

    repo.write(QStringLiteral(".gitignore"), "");
    Git::shared().refresh(repo.root());
    EXPECT_TRUE(waitUntil([&] { return shown(*first) == QStringList{"sub", "a.txt", "debug.log"}; }, 20000));
}

TEST_F(GitIgnoredHidingTest, APaneHidesOnceItsFoldersRootIsIn)
{
    IgnoredHiding::setHidesIgnored(true);
    repo.write(QStringLiteral("sub/deeper/c.log"), "log\n");
    repo.write(QStringLiteral("sub/deeper/d.txt"), "d\n");
    Git::shared().refresh(repo.root());
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<RepoStatus> status = Git::shared().status(repo.root());
        return status && status->ignored.contains(repo.path(QStringLiteral("sub/deeper/c.log")));
    }, 20000));

    // The repository's status is in, but not yet the root of this pane's
    // folder, whose read waits on the same pool as the root's lookup.
    HeldPool held(ThreadPools::Pool::fileSystemWaits);
    WindowState third(repo.path(QStringLiteral("sub/deeper")));
    EXPECT_TRUE(third.activeTab()->activePane()->isLoading());
    EXPECT_FALSE(Git::shared().knowsRoot(repo.path(QStringLiteral("sub/deeper"))));
    held.release();
    EXPECT_TRUE(waitUntil([&] { return shown(third) == QStringList{"d.txt"}; }));
}

} // namespace
