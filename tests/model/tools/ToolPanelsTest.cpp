#include "model/pane/PaneState.h"
#include "model/tools/CleanUpPanel.h"
#include "model/tools/DuplicatesPanel.h"
#include "model/tools/FindInFilesPanel.h"
#include "model/tools/ToolPanels.h"
#include "model/window/WindowState.h"
#include "platform/settings/AppPaths.h"
#include "services/git/Git.h"
#include "services/tools/BuildJunk.h"

#include "EventLoop.h"
#include "FileOperationsFixture.h"
#include "GitTestRepo.h"
#include "HeldPool.h"
#include "ManualDelay.h"
#include "PaneTestSupport.h"
#include "TreeBuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSemaphore>
#include <QSignalSpy>
#include <atomic>
#include <optional>
#include <gtest/gtest.h>

namespace {

class ToolPanelsTest : public FileOperationsFixture {
protected:
    void SetUp() override
    {
        FileOperationsFixture::SetUp();
        window.undoManager = &undo;
        ASSERT_TRUE(loaded(pane()));
    }
    PaneState& pane() const { return *window.activeTab()->activePane(); }
    QString at(const QString& name) const { return tree.path(name); }

    TempTree tree{QStringLiteral("app/package.json = {}\napp/node_modules/x.js = 12345\nweb/package.json = {}\n"
                                 "web/node_modules/y.js = 1\nlib/Cargo.toml = x\nlib/target/\nkeep.txt = k\n")};
    WindowState window{tree.root()};
};

Duplicates::File dupFile(const QString& url, int day)
{
    return {url, QDateTime(QDate(2024, 1, day), QTime(0, 0), Qt::UTC)};
}

} // namespace

TEST_F(ToolPanelsTest, RelativePathsAreBelowTheFolderElseWholeWithTheHomeFolderAsTilde)
{
    const QString home = AppPaths::home();
    EXPECT_EQ(ToolPanels::relative(QStringLiteral("/data/pics"), QStringLiteral("/data/pics/2021/a.jpg")), QStringLiteral("2021/a.jpg"));
    EXPECT_EQ(ToolPanels::relative(QStringLiteral("/data/pics"), QStringLiteral("/data/picsx/a.jpg")), QStringLiteral("/data/picsx/a.jpg"));
    EXPECT_EQ(ToolPanels::relative(QStringLiteral("/"), home + QStringLiteral("/a.jpg")), QStringLiteral("~/a.jpg"));
}

TEST_F(ToolPanelsTest, CleanUpMeasuresThreeAtATimeThenSortsLargestFirstAndDropsEmptyFolders)
{
    const QString derivedData = BuildJunk::xcodeDerivedData();
    ASSERT_TRUE(QDir().mkpath(derivedData));
    window.setCleaningUp(tree.root());
    CleanUpPanel panel(window, tree.root());
    EXPECT_EQ(panel.emptyText(), QStringLiteral("Looking for node_modules, build output and caches…"));
    EXPECT_EQ(panel.note(), QStringLiteral("Still looking…"));

    std::atomic<int> running = 0;
    QSemaphore gate;
    const QHash<QString, qint64> sizes{{at(QStringLiteral("app/node_modules")), 600}, {at(QStringLiteral("web/node_modules")), 500},
                                       {at(QStringLiteral("lib/target")), 0}, {derivedData, 9000}};
    panel.scan([&](const QString& url) {
        ++running;
        gate.acquire();
        --running;
        return sizes.value(url, 0);
    });
    ASSERT_TRUE(waitUntil([&] { return !panel.isScanning(); }));
    ASSERT_EQ(panel.rows().size(), 4);
    EXPECT_EQ(panel.rows().last().found.kind, QStringLiteral("Xcode"));
    EXPECT_EQ(panel.relative(derivedData), QStringLiteral("~/Library/Developer/Xcode/DerivedData"));
    EXPECT_EQ(panel.relative(at(QStringLiteral("app/node_modules"))), QStringLiteral("app/node_modules"));
    EXPECT_FALSE(panel.chosen().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return running == 3; }));
    drainEvents(30);
    EXPECT_EQ(running, 3);
    EXPECT_EQ(panel.measuring(), 3);
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return running == 3 && std::count_if(panel.rows().cbegin(), panel.rows().cend(), [](const CleanUpPanel::Row& row) { return row.bytes.has_value(); }) == 1; }));
    // Unticking lowers the total by a measured size.
    const QString measuredFirst = std::find_if(panel.rows().cbegin(), panel.rows().cend(), [](const CleanUpPanel::Row& row) {
                                      return row.bytes.has_value();
                                  })->found.url;
    const qint64 before = panel.chosenBytes();
    panel.setChosen(measuredFirst, false);
    EXPECT_EQ(panel.chosenBytes(), before - sizes.value(measuredFirst));
    panel.setChosen(measuredFirst, true);
    gate.release(3);
    ASSERT_TRUE(waitUntil([&] { return panel.rows().size() == 3; }));
    QStringList order;
    for (const CleanUpPanel::Row& row : panel.rows())
        order << panel.relative(row.found.url);
    EXPECT_EQ(order, (QStringList{QStringLiteral("~/Library/Developer/Xcode/DerivedData"), QStringLiteral("app/node_modules"),
                                  QStringLiteral("web/node_modules")}));
    EXPECT_EQ(panel.buttonTitle(), QStringLiteral("Move 10 KB to Trash"));

    // Only DerivedData's folder is left ticked; the move closes the panel and is undoable.
    panel.setChosen(at(QStringLiteral("app/node_modules")), false);
    panel.setChosen(at(QStringLiteral("web/node_modules")), false);
    panel.setChosen(derivedData, false);
    EXPECT_TRUE(panel.chosen().isEmpty());
    panel.setChosen(at(QStringLiteral("web/node_modules")), true);
    panel.trashChosen();
    EXPECT_FALSE(window.cleaningUp());
    ASSERT_TRUE(fileWorkDone());
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("web/node_modules"))));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Clean Up"));
    undoAndWait(undo);
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("web/node_modules/y.js"))));
    QDir(derivedData).removeRecursively();
}

TEST_F(ToolPanelsTest, CleanUpOfAFolderWithoutBuildOutputSaysThereIsNothing)
{
    CleanUpPanel panel(window, at(QStringLiteral("lib/target")));
    panel.scan();
    ASSERT_TRUE(waitUntil([&] { return !panel.isScanning(); }));
    EXPECT_EQ(panel.emptyText(), QStringLiteral("Nothing to clean up here"));
    EXPECT_EQ(panel.note(), QStringLiteral("Projects rebuild these when needed. Undo (Ctrl+Z) puts them back."));
    EXPECT_TRUE(panel.chosen().isEmpty());
}

TEST_F(ToolPanelsTest, DuplicatesKeepOneFilePerGroupAndFilterBySizeWithoutScanningAgain)
{
    DuplicatesPanel panel(window, QStringLiteral("/data"));
    EXPECT_EQ(panel.emptyText(), QStringLiteral("Looking for files with the same contents…"));
    EXPECT_EQ(panel.summary(), QStringLiteral("Same size first, then the same first bytes, then the whole file: most are never read."));
    const Duplicates::Group big{200'000, {dupFile(QStringLiteral("/data/photo copy.jpg"), 1), dupFile(QStringLiteral("/data/photo.jpg"), 2),
                                          dupFile(QStringLiteral("/data/b/photo.jpg"), 3)}};
    const Duplicates::Group small{500, {dupFile(QStringLiteral("/data/a.txt"), 1), dupFile(QStringLiteral("/data/b.txt"), 2)}};
    panel.setScan({{big, small}, 12345, true});
    // The count is grouped as the user's locale writes it ("12,345").
    const QString looked = QLocale().toString(qint64(12345));
    EXPECT_EQ(panel.groups(), QList<Duplicates::Group>{big});

    // Ticking: never the last unticked file of a group.
    panel.toggle(QStringLiteral("/data/photo copy.jpg"), true, big);
    panel.toggle(QStringLiteral("/data/photo.jpg"), true, big);
    panel.toggle(QStringLiteral("/data/b/photo.jpg"), true, big);
    EXPECT_EQ(panel.chosenInView(), (QList<QString>{QStringLiteral("/data/photo copy.jpg"), QStringLiteral("/data/photo.jpg")}));
    // Tick Extra Copies keeps the oldest file not named like a copy.
    panel.tickExtraCopies();
    EXPECT_EQ(panel.chosenInView(), (QList<QString>{QStringLiteral("/data/photo copy.jpg"), QStringLiteral("/data/b/photo.jpg")}));
    EXPECT_EQ(panel.trashTitle(), QStringLiteral("Move 2 to Trash · 400 KB"));
    EXPECT_EQ(panel.summary(), QStringLiteral("1 groups, 400 KB in extra copies · Looked through ") + looked + QStringLiteral(" files (stopped there)"));

    // A larger size hides the group and its ticks; they come back with it.
    panel.setMinimumSize(1'000'000);
    EXPECT_TRUE(panel.chosenInView().isEmpty());
    EXPECT_EQ(panel.trashTitle(), QStringLiteral("Move to Trash"));
    EXPECT_EQ(panel.emptyText(), QStringLiteral("No duplicates this big; try a smaller size"));
    EXPECT_EQ(panel.summary(), QStringLiteral("Looked through ") + looked + QStringLiteral(" files (stopped there)"));
    panel.setMinimumSize(1);
    EXPECT_EQ(panel.groups().size(), 2);
    EXPECT_EQ(panel.chosenInView().size(), 2);

    panel.setScan({{}, 37, false});
    EXPECT_EQ(panel.emptyText(), QStringLiteral("No duplicates here"));
    EXPECT_EQ(panel.summary(), QStringLiteral("Looked through 37 files"));
}

TEST_F(ToolPanelsTest, DuplicatesFoundOnDiskAreTrashedAsOneUndoableStep)
{
    tree.add(QStringLiteral("dup/one.bin size=200000\ndup/two.bin size=200000\ndup/empty1.txt\ndup/empty2.txt\n"));
    window.setFindingDuplicates(at(QStringLiteral("dup")));
    DuplicatesPanel panel(window, at(QStringLiteral("dup")));
    panel.find();
    ASSERT_TRUE(waitUntil([&] { return panel.scan().has_value(); }));
    // Empty files are never candidates.
    ASSERT_EQ(panel.groups().size(), 1);
    panel.tickExtraCopies();
    ASSERT_EQ(panel.chosenInView().size(), 1);
    const QString ticked = panel.chosenInView().constFirst();
    panel.trashChosen();
    EXPECT_FALSE(window.findingDuplicates());
    ASSERT_TRUE(fileWorkDone());
    EXPECT_FALSE(QFileInfo::exists(ticked));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Remove Duplicates"));
    undoAndWait(undo);
    EXPECT_TRUE(QFileInfo::exists(ticked));
}

TEST_F(ToolPanelsTest, FindInFilesSearchesOnceAfterThePauseAndCountsItsMatches)
{
    ManualDelays delays;
    tree.add(QStringLiteral("src/main.c = int abcd = 1;\nsrc/other.c = ABCD\nsrc/dot.txt = a.c and abc\n"));
    window.setFindingInFiles(tree.root());
    FindInFilesPanel panel(window, tree.root());
    ManualDelays::ManualDelay* pause = delays.made().constLast();
    EXPECT_EQ(panel.emptyState(), QStringLiteral("Type to search the text in every file below this folder"));
    for (const QString& typed : {QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abc"), QStringLiteral("abcd")})
        panel.setQuery(typed);
    EXPECT_EQ(panel.searches(), 0);
    pause->fire();
    EXPECT_EQ(panel.searches(), 1);
    ASSERT_TRUE(waitUntil([&] { return !panel.isSearching(); }));
    // Lower case ignores case.
    EXPECT_EQ(panel.summary(), QStringLiteral("2 matches in 2 files"));

    // A capital makes case count; the arrows stop at the ends.
    panel.setQuery(QStringLiteral("ABCD"));
    pause->fire();
    ASSERT_TRUE(waitUntil([&] { return !panel.isSearching(); }));
    EXPECT_EQ(panel.summary(), QStringLiteral("1 match in 1 file"));
    panel.move(-1);
    EXPECT_EQ(panel.highlighted(), 0);
    panel.move(1);
    EXPECT_EQ(panel.highlighted(), 0);

    // Blank and empty queries: no search.
    const int searches = panel.searches();
    panel.setQuery(QStringLiteral("   "));
    EXPECT_FALSE(pause->isPending());
    EXPECT_EQ(panel.emptyState(), QStringLiteral("No matches"));
    panel.setQuery(QString());
    EXPECT_EQ(panel.emptyState(), QStringLiteral("Type to search the text in every file below this folder"));
    EXPECT_EQ(panel.searches(), searches);

    // Option-Return: the match shown in the window with the editor at its line.
    panel.setQuery(QStringLiteral("a.c"));
    pause->fire();
    ASSERT_TRUE(waitUntil([&] { return !panel.isSearching(); }));
    EXPECT_EQ(panel.summary(), QStringLiteral("1 match in 1 file"));
    panel.open(false);
    EXPECT_FALSE(window.findingInFiles());
    EXPECT_TRUE(window.showPreview());
    EXPECT_EQ(window.documentMode(), DocumentMode::edit);
    EXPECT_EQ(window.editorLine, 1);
    EXPECT_EQ(window.focusEditorFor, at(QStringLiteral("src/dot.txt")));
}

TEST_F(ToolPanelsTest, FindInFilesTakesTheRepositoryFlagWhenTheFoldersRootComes)
{
    if (!Git::executable())
        GTEST_SKIP() << "git is not installed";
    GitTestRepo repo;
    repo.write(QStringLiteral("a.txt"), "needle\n");
    repo.commitAll();
    ManualDelays delays;
    std::optional<HeldPool> held(std::in_place, ThreadPools::Pool::fileSystemWaits);
    FindInFilesPanel panel(window, repo.root());
    QSignalSpy flagged(&panel, &FindInFilesPanel::isRepositoryChanged);
    ManualDelays::ManualDelay* pause = delays.made().constLast();
    EXPECT_FALSE(panel.isRepository());
    panel.setQuery(QStringLiteral("needle"));
    pause->fire();
    EXPECT_EQ(panel.searches(), 1);

    // The answer comes: the search starts again, with git grep.
    held.reset();
    ASSERT_TRUE(waitUntil([&] { return flagged.count() == 1; }));
    EXPECT_TRUE(panel.isRepository());
    ASSERT_TRUE(pause->isPending());
    pause->fire();
    EXPECT_EQ(panel.searches(), 2);
    ASSERT_TRUE(waitUntil([&] { return !panel.isSearching(); }));
    EXPECT_EQ(panel.summary(), QStringLiteral("1 match in 1 file"));
    panel.setQuery(QString());
    EXPECT_EQ(panel.summary(), QStringLiteral("git grep · skips ignored files"));
}

TEST(FindInFilesMarks, FollowTheCaseAndRegularExpressionRules)
{
    using Ranges = QList<std::pair<int, int>>;
    const ContentSearch::Options plain;
    const ContentSearch::Options regex{.regex = true};
    const ContentSearch::Options matchCase{.matchCase = true};
    EXPECT_EQ(FindInFilesPanel::marks(QStringLiteral("Foo foo"), QStringLiteral("foo"), plain), (Ranges{{0, 3}, {4, 3}}));
    EXPECT_EQ(FindInFilesPanel::marks(QStringLiteral("Foo foo"), QStringLiteral("Foo"), plain), (Ranges{{0, 3}}));
    EXPECT_EQ(FindInFilesPanel::marks(QStringLiteral("Foo foo"), QStringLiteral("foo"), matchCase), (Ranges{{4, 3}}));
    EXPECT_EQ(FindInFilesPanel::marks(QStringLiteral("abc a.c"), QStringLiteral("a.c"), plain), (Ranges{{4, 3}}));
    EXPECT_EQ(FindInFilesPanel::marks(QStringLiteral("abc a.c"), QStringLiteral("a.c"), regex), (Ranges{{0, 3}, {4, 3}}));
    EXPECT_TRUE(FindInFilesPanel::marks(QStringLiteral("(x"), QStringLiteral("("), regex).isEmpty());
    EXPECT_EQ(FindInFilesPanel::marks(QString(30, u'a'), QStringLiteral("a"), plain).size(), FindInFilesPanel::markLimit);
}
