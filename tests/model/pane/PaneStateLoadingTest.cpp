#include "model/pane/PaneState.h"

#include "platform/files/MainThreadCalls.h"

#include "support/Clock.h"

#include "PaneTestSupport.h"
#include "EventLoop.h"
#include "FakeVolumes.h"
#include "HeldPool.h"
#include "ManualDelay.h"
#include "TreeBuilder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

namespace {

class PaneStateLoadingTest : public ::testing::Test {
protected:
    void TearDown() override { Clock::setMonotonicForTesting({}); Clock::setNowForTesting({}); }
};

TEST_F(PaneStateLoadingTest, LoadsAndArrangesItsFolder)
{
    TempTree tree(QStringLiteral("b.txt\nA/\na.txt\n.hidden"));
    PaneState pane(tree.root() + QStringLiteral("/"));
    EXPECT_EQ(pane.url(), tree.root());
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(names(pane.items()), (QStringList{"A", "a.txt", "b.txt"}));
    EXPECT_EQ(pane.unsortedItems().size(), 3);
    EXPECT_EQ(pane.positions().value(tree.path(QStringLiteral("a.txt"))), 1);
    EXPECT_FALSE(pane.error().has_value());

    pane.setShowHidden(true);
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(pane.items().size(), 4);
}

TEST_F(PaneStateLoadingTest, OnlyTheLatestLoadPublishes)
{
    TempTree tree(QStringLiteral("one/\none/x.txt\ntwo/\ntwo/y.txt"));
    PaneState pane(tree.path(QStringLiteral("one")));
    QList<QStringList> published;
    QObject::connect(&pane, &PaneState::itemsChanged, [&] { published.append(names(pane.items())); });
    pane.navigate(tree.path(QStringLiteral("two")));
    ASSERT_TRUE(loaded(pane));
    drainEvents(100);
    EXPECT_EQ(published, QList<QStringList>{QStringList{"y.txt"}});
    EXPECT_FALSE(pane.isLoading());
}

TEST_F(PaneStateLoadingTest, AFailedReadShowsTheErrorAndALaterReadClearsIt)
{
    TempTree tree(QStringLiteral("gone/\ngone/a.txt"));
    PaneState pane(tree.path(QStringLiteral("gone")));
    ASSERT_TRUE(loaded(pane));
    pane.setSelection({tree.path(QStringLiteral("gone/a.txt"))});
    pane.setCursor(tree.path(QStringLiteral("gone/a.txt")));

    QDir(tree.path(QStringLiteral("gone"))).removeRecursively();
    pane.load(pane.selection(), false);
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(pane.error(), QStringLiteral("The folder “gone” doesn’t exist."));
    EXPECT_TRUE(pane.items().isEmpty());
    EXPECT_TRUE(pane.selection().isEmpty());
    EXPECT_FALSE(pane.cursor().has_value());

    tree.add(QStringLiteral("gone/b.txt"));
    pane.load({}, false);
    ASSERT_TRUE(loaded(pane));
    EXPECT_FALSE(pane.error().has_value());
    EXPECT_EQ(names(pane.items()), QStringList{"b.txt"});
}

TEST_F(PaneStateLoadingTest, AFailedReadLeavesNothingToFilter)
{
    TempTree tree(QStringLiteral("gone/\ngone/a.txt\ngone/b.txt"));
    PaneState pane(tree.path(QStringLiteral("gone")));
    ASSERT_TRUE(loaded(pane));
    QDir(tree.path(QStringLiteral("gone"))).removeRecursively();
    pane.load({}, false);
    ASSERT_TRUE(loaded(pane));
    ASSERT_TRUE(pane.error().has_value());

    pane.setFilter(QStringLiteral("a"));
    pane.setFilter(QString());
    drainEvents(50);
    EXPECT_TRUE(pane.arranged().isEmpty());
    EXPECT_TRUE(pane.items().isEmpty());
}

TEST_F(PaneStateLoadingTest, OneShotRequestsEndWithTheLoadThatAskedForThem)
{
    // Entering a folder selects its first item; when that load fails or a
    // load of another folder supersedes it, the other folder selects nothing.
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "failed" : "superseded");
        TempTree tree(QStringLiteral("a/\nb/\nb/x.txt"));
        PaneState pane(tree.root());
        ASSERT_TRUE(loaded(pane));
        pane.setCursor(tree.path(QStringLiteral("a")));
        if (fails) {
            QDir().rmdir(tree.path(QStringLiteral("a")));
            pane.enterCursorFolder();
            ASSERT_TRUE(loaded(pane));
            ASSERT_TRUE(pane.error().has_value());
        } else {
            pane.enterCursorFolder();
        }
        pane.navigate(tree.path(QStringLiteral("b")));
        ASSERT_TRUE(loaded(pane));
        drainEvents(50);
        EXPECT_EQ(names(pane.items()), QStringList{"x.txt"});
        EXPECT_TRUE(pane.selection().isEmpty());
    }
}

TEST_F(PaneStateLoadingTest, AFolderReplacedByAFileIsAnError)
{
    TempTree tree(QStringLiteral("x/"));
    PaneState pane(tree.path(QStringLiteral("x")));
    ASSERT_TRUE(loaded(pane));
    QDir().rmdir(tree.path(QStringLiteral("x")));
    tree.add(QStringLiteral("x = now a file"));
    pane.load({}, false);
    ASSERT_TRUE(loaded(pane));
    ASSERT_TRUE(pane.error().has_value());
    EXPECT_TRUE(pane.items().isEmpty());
}

TEST_F(PaneStateLoadingTest, ReloadKeepsOnlyListedSelectionAndMovesTheCursor)
{
    TempTree tree(QStringLiteral("a.txt\nb.txt\nc.txt"));
    PaneState pane(tree.root());
    ASSERT_TRUE(loaded(pane));
    const QString a = tree.path(QStringLiteral("a.txt")), b = tree.path(QStringLiteral("b.txt")), c = tree.path(QStringLiteral("c.txt"));

    pane.setCursor(a);
    QFile::remove(a);
    pane.load({a, c}, false);
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(pane.selection(), QSet<QString>{c});
    EXPECT_EQ(pane.cursor(), c); // the old cursor is no longer selected
    EXPECT_EQ(pane.anchor(), c);

    pane.load({b, c}, false);
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(pane.cursor(), c); // still selected: stays

    pane.load({}, false);
    ASSERT_TRUE(loaded(pane));
    EXPECT_FALSE(pane.cursor().has_value());
}

TEST_F(PaneStateLoadingTest, RevealSelectsListedItemsAndStartsRename)
{
    TempTree tree(QStringLiteral("a.txt\nb.txt"));
    PaneState pane(tree.root());
    ASSERT_TRUE(loaded(pane));
    tree.add(QStringLiteral("\"new folder/\""));
    pane.reveal({tree.path(QStringLiteral("new folder/")), QStringLiteral("/elsewhere/x")}, true);
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(pane.selection(), QSet<QString>{tree.path(QStringLiteral("new folder"))});
    EXPECT_EQ(pane.renaming(), tree.path(QStringLiteral("new folder")));
    EXPECT_TRUE(pane.pendingSelection().isEmpty());
    EXPECT_FALSE(pane.pendingRename().has_value());

    // The renamed item disappears: the inline rename ends.
    QDir().rmdir(tree.path(QStringLiteral("new folder")));
    pane.load(pane.selection(), false);
    ASSERT_TRUE(loaded(pane));
    EXPECT_FALSE(pane.renaming().has_value());

    // A pending rename of an item that is not listed is dropped.
    pane.reveal({QStringLiteral("/elsewhere/y")}, true);
    ASSERT_TRUE(loaded(pane));
    EXPECT_FALSE(pane.renaming().has_value());
    EXPECT_FALSE(pane.pendingRename().has_value());
}

TEST_F(PaneStateLoadingTest, SortChangedDuringALoadArrangesAgain)
{
    TempTree tree(QStringLiteral("a.txt size=10\nb.txt size=30\nc.txt size=20"));
    PaneState pane(tree.root());
    pane.sort(SortKey::size); // while the first load runs
    ASSERT_TRUE(loaded(pane));
    drainEvents(50);
    EXPECT_EQ(names(pane.items()), (QStringList{"b.txt", "c.txt", "a.txt"}));
}

TEST_F(PaneStateLoadingTest, FolderChangesScheduleOneDebouncedReload)
{
    ManualDelays delays;
    TempTree tree(QStringLiteral("a.txt"));
    // Each load takes 400 ms on the pane's monotonic clock.
    std::chrono::steady_clock::time_point fake{};
    int calls = 0;
    Clock::setMonotonicForTesting([&] { return fake + std::chrono::milliseconds(400 * (calls++ % 2)); });
    PaneState pane(tree.root());
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(pane.lastLoadTime(), std::chrono::milliseconds(400));

    auto* reload = delays.made().first();
    for (int i = 0; i < 10; ++i)
        tree.add(QStringLiteral("new%1.txt").arg(i));
    ASSERT_TRUE(waitUntil([&] { return reload->isPending(); }));
    drainEvents(100);
    EXPECT_EQ(reload->delay(), std::chrono::milliseconds(1200));
    reload->fire();
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(pane.items().size(), 11);

    // A quick folder (10 ms a load, whatever the machine's load) waits the minimum.
    calls = 0;
    Clock::setMonotonicForTesting([&] { return fake + std::chrono::milliseconds(10 * (calls++ % 2)); });
    pane.load({}, false);
    ASSERT_TRUE(loaded(pane));
    tree.add(QStringLiteral("more.txt"));
    ASSERT_TRUE(waitUntil([&] { return reload->isPending(); }));
    EXPECT_EQ(reload->delay(), PaneState::minimumReloadDelay);
}

// A folder whose file system does not answer (every thread that waits on
// one held): the pane switches at once and shows its loading state with
// nothing of the wait on the main thread; when the answer comes the folder
// fills in without a reload, and its watch, added with the read, hears the
// next change.
TEST_F(PaneStateLoadingTest, AReadThatWaitsShowsTheLoadingStateAndFillsInWhenItAnswers)
{
    TempTree tree(QStringLiteral("here/\nthere/\nthere/x.txt"));
    PaneState pane(tree.path(QStringLiteral("here")));
    ASSERT_TRUE(loaded(pane));
    QSignalSpy published(&pane, &PaneState::itemsChanged);
    MainThreadCalls::startRecording();
    HeldPool waits(ThreadPools::Pool::fileSystemWaits);
    pane.navigate(tree.path(QStringLiteral("there")));
    EXPECT_EQ(pane.url(), tree.path(QStringLiteral("there")));
    EXPECT_TRUE(pane.isLoading());
    drainEvents(50);
    EXPECT_TRUE(pane.isLoading());
    EXPECT_EQ(published.count(), 0);

    waits.release();
    ASSERT_TRUE(loaded(pane));
    MainThreadCalls::stopRecording();
    EXPECT_EQ(MainThreadCalls::recorded(), QStringList()) << MainThreadCalls::recorded().join(u'\n').toStdString();
    EXPECT_EQ(names(pane.items()), QStringList{"x.txt"});
    EXPECT_EQ(published.count(), 1);
    tree.add(QStringLiteral("there/y.txt"));
    ASSERT_TRUE(waitUntil([&] { return pane.items().size() == 2; }));
}

// A pane that went to another folder keeps the rows of the one it left only
// while the new one may still answer soon: then it shows its loading state
// with no rows and no selection, and what the new folder was asked to select
// is selected once it answers. A reload of the same folder keeps its rows.
TEST_F(PaneStateLoadingTest, TheRowsOfTheFolderLeftGoWhenTheNewOneDoesNotAnswer)
{
    ManualDelays delays;
    TempTree tree(QStringLiteral("here/\nhere/a.txt\nthere/\nthere/x.txt"));
    const QString a = tree.path(QStringLiteral("here/a.txt"));
    const QString x = tree.path(QStringLiteral("there/x.txt"));
    PaneState pane(tree.path(QStringLiteral("here")));
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(delays.pendingWith(PaneState::staleRowsDelay), nullptr);
    pane.setSelection({a});
    pane.setCursor(a);

    std::optional<HeldPool> waits(std::in_place, ThreadPools::Pool::fileSystemWaits);
    pane.load(pane.selection(), false);
    EXPECT_EQ(delays.pendingWith(PaneState::staleRowsDelay), nullptr);
    pane.navigate(tree.path(QStringLiteral("there")), {x});
    ManualDelays::ManualDelay* stale = delays.pendingWith(PaneState::staleRowsDelay);
    ASSERT_NE(stale, nullptr);
    EXPECT_EQ(names(pane.items()), QStringList{"a.txt"}); // within the delay, as the Part has it
    stale->fire();
    EXPECT_TRUE(pane.isLoading());
    EXPECT_TRUE(pane.items().isEmpty());
    EXPECT_TRUE(pane.unsortedItems().isEmpty());
    EXPECT_TRUE(pane.selection().isEmpty());
    EXPECT_FALSE(pane.cursor().has_value());

    waits.reset();
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(names(pane.items()), QStringList{"x.txt"});
    EXPECT_EQ(pane.selection(), QSet<QString>{x});

    // A folder that answers within the delay goes straight from one list to the next.
    QSignalSpy published(&pane, &PaneState::itemsChanged);
    pane.goBack();
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(delays.pendingWith(PaneState::staleRowsDelay), nullptr);
}

// A pane made on a folder that is none (gone, or a file) falls back without
// a step in the history; one that read its folder, or moved on, no longer does.
TEST_F(PaneStateLoadingTest, AFolderThatIsNoneFallsBack)
{
    TempTree tree(QStringLiteral("home/\nfile.txt\nkept/"));
    const QString home = tree.path(QStringLiteral("home"));
    for (const QString& name : {QStringLiteral("gone"), QStringLiteral("file.txt")}) {
        PaneState pane(tree.path(name));
        pane.fallBackTo(home);
        ASSERT_TRUE(waitUntil([&] { return !pane.isLoading() && pane.url() == home; })) << name.toStdString();
        EXPECT_FALSE(pane.error().has_value());
        EXPECT_TRUE(pane.backStack().isEmpty());
    }
    PaneState pane(tree.path(QStringLiteral("kept")));
    pane.fallBackTo(home);
    ASSERT_TRUE(loaded(pane));
    QDir(tree.path(QStringLiteral("kept"))).removeRecursively();
    pane.load({}, false);
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(pane.url(), tree.path(QStringLiteral("kept")));
    EXPECT_TRUE(pane.error().has_value());
}

// Volumes that come and go elsewhere leave a folder as it is (a volume that
// leaves under a pane's folder reads it again: HangingShareWaysIn).
TEST_F(PaneStateLoadingTest, VolumesThatChangeElsewhereLeaveTheFolderAsItIs)
{
    FakeVolumes volumes;
    TempTree tree(QStringLiteral("a.txt"));
    PaneState pane(tree.root());
    ASSERT_TRUE(loaded(pane));
    QSignalSpy loading(&pane, &PaneState::isLoadingChanged);
    MountedVolume other;
    other.path = QStringLiteral("/nowhere/volume");
    volumes.set({other});
    drainEvents(50);
    EXPECT_EQ(loading.count(), 0);
}

TEST_F(PaneStateLoadingTest, CloudWindowPollsEverySecond)
{
    ManualDelays delays;
    TempTree tree(QStringLiteral("a.txt"));
    PaneState pane(tree.root());
    ASSERT_TRUE(loaded(pane));
    auto* reload = delays.made().first();
    EXPECT_FALSE(reload->isPending()); // no transfer, no window: nothing scheduled

    pane.followCloudChanges();
    ASSERT_TRUE(loaded(pane));
    ASSERT_TRUE(reload->isPending());
    EXPECT_EQ(reload->delay(), std::chrono::milliseconds(1000));

    // After the window has passed, the next publication schedules nothing.
    const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(21);
    Clock::setNowForTesting([later] { return later; });
    reload->fire();
    ASSERT_TRUE(loaded(pane));
    EXPECT_FALSE(reload->isPending());
}

TEST_F(PaneStateLoadingTest, NewFolderAppliesRememberedModeButColumnsStay)
{
    TempTree tree(QStringLiteral("docs/\npics/\npics/a.jpg\npics/b.png\npics/c.jpg"));
    PaneState pane(tree.path(QStringLiteral("docs")));
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(pane.viewMode(), ViewPreferences::shared().defaultMode());

    pane.navigate(tree.path(QStringLiteral("pics")));
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(pane.viewMode(), ViewMode::grid); // mostly pictures

    pane.goBack();
    ASSERT_TRUE(loaded(pane));
    pane.setViewMode(ViewMode::columns);
    pane.navigate(tree.path(QStringLiteral("pics")));
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(pane.viewMode(), ViewMode::columns);

    // Reloading never changes the view mode.
    pane.setViewMode(ViewMode::list);
    pane.load({}, false);
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(pane.viewMode(), ViewMode::list);
}

TEST_F(PaneStateLoadingTest, UnchangedReloadNotifiesOnlyLoadingAndHeadings)
{
    TempTree tree(QStringLiteral("a.txt\nb.txt"));
    PaneState pane(tree.root());
    ASSERT_TRUE(loaded(pane));
    QSignalSpy items(&pane, &PaneState::itemsChanged);
    QSignalSpy unsorted(&pane, &PaneState::unsortedItemsChanged);
    QSignalSpy headings(&pane, &PaneState::headingsChanged);
    pane.load({}, false);
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(items.count(), 0);
    EXPECT_EQ(unsorted.count(), 0);
    EXPECT_EQ(headings.count(), 1);
}

} // namespace
