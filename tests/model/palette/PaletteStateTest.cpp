#include "model/commands/CommandCatalog.h"
#include "model/palette/PaletteState.h"
#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "platform/files/MainThreadCalls.h"
#include "services/fileops/FileOperations.h"
#include "services/git/Projects.h"
#include "support/Dates.h"
#include "support/UndoManager.h"

#include "EventLoop.h"
#include "HeldPool.h"
#include "ManualDelay.h"
#include "PaneTestSupport.h"
#include "TreeBuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

QStringList paletteIDs(const PaletteState& palette)
{
    QStringList ids;
    for (const PaletteItem& item : palette.flatItems())
        ids.append(item.id);
    return ids;
}

Projects::Project paletteProject(const QString& url)
{
    return {.url = url, .branch = QStringLiteral("main"), .changes = std::nullopt, .touched = Dates::distantPast()};
}

// A window on a folder holding a.txt, b.txt, notes/ and sub/, and an empty
// project list once the project search that opening starts has finished.
class PaletteStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.undoManager = &undo;
        ASSERT_TRUE(loaded(pane()));
    }
    void TearDown() override
    {
        waitUntil([] { return !Projects::shared().isScanning(); });
        Projects::shared().publish({});
    }

    PaneState& pane() const { return *window.activeTab()->activePane(); }
    PaletteState& palette() const { return window.palette(); }
    bool ranked() const
    {
        return waitUntil([this] { return !palette().isRanking(); });
    }
    // Highlights the row `id`, wherever it ranks: the folders the palette
    // remembers (the test's own among them) match a query by their whole
    // path, and the temporary folder's name is made up anew for every run.
    bool highlight(const QString& id) const
    {
        const qsizetype row = paletteIDs(palette()).indexOf(id);
        if (row < 0)
            return false;
        palette().setHighlighted(int(row));
        return palette().highlighted() == row;
    }
    void openAndSettle(bool path = false)
    {
        palette().open(window, path);
        ASSERT_TRUE(ranked());
        ASSERT_TRUE(waitUntil([] { return !Projects::shared().isScanning(); }));
    }

    TempTree tree{QStringLiteral("a.txt = a\nb.txt = b\nnotes/\nsub/\nsub/deep/")};
    WindowState window{tree.root()};
    UndoManager undo;
};

} // namespace

TEST_F(PaletteStateTest, ArrowsWrapAroundAndTypingPutsTheHighlightBack)
{
    palette().setIsProjects(true);
    openAndSettle();
    palette().moveHighlight(1); // no rows: nothing
    EXPECT_EQ(palette().highlighted(), 0);

    Projects::shared().publish({paletteProject(tree.path("a")), paletteProject(tree.path("b")), paletteProject(tree.path("c"))});
    palette().projectsChanged();
    ASSERT_EQ(palette().flatItems().size(), 3);
    palette().moveHighlight(-1);
    EXPECT_EQ(palette().highlighted(), 2);
    palette().moveHighlight(1);
    EXPECT_EQ(palette().highlighted(), 0);
    palette().moveHighlight(1);
    palette().setQuery(palette().query()); // the same text
    EXPECT_EQ(palette().highlighted(), 0);
}

TEST_F(PaletteStateTest, AChangedProjectListKeepsTheHighlightWhereItCan)
{
    palette().setIsProjects(true);
    openAndSettle();
    QList<Projects::Project> eight;
    for (int index = 0; index < 10; ++index)
        eight.append(paletteProject(tree.path(QStringLiteral("p%1").arg(index))));
    Projects::shared().publish(eight.mid(0, 8));
    palette().projectsChanged();
    palette().setHighlighted(5);
    Projects::shared().publish(eight);
    palette().projectsChanged();
    EXPECT_EQ(palette().highlighted(), 5);
    Projects::shared().publish(eight.mid(0, 3));
    palette().projectsChanged();
    EXPECT_EQ(palette().highlighted(), 2);
    EXPECT_EQ(palette().sections().front().title, QStringLiteral("Projects · Ctrl+Return opens in your editor"));
    Projects::shared().publish({});
    palette().projectsChanged();
    EXPECT_EQ(palette().sections().front().title, QStringLiteral("Looking for git repositories…"));
    EXPECT_TRUE(palette().flatItems().isEmpty());
    EXPECT_EQ(palette().placeholder(), QStringLiteral("Open a project…"));
}

TEST_F(PaletteStateTest, OnlyTheNewestQueryShowsItsRows)
{
    openAndSettle();
    const QString notes = QStringLiteral("folder.") + tree.path("notes");
    // The folder scan of the opening finds "notes"; let it arrive first.
    palette().setQuery(QStringLiteral("note"));
    ASSERT_TRUE(waitUntil([&] { return !palette().isRanking() && paletteIDs(palette()).contains(notes); }, 15000));
    palette().setQuery(QString());
    ASSERT_TRUE(ranked());
    // Every set of rows shown from now on is one for "note".
    QList<bool> showsNotes;
    const auto watch = QObject::connect(&palette(), &PaletteState::sectionsChanged,
                                        [&] { showsNotes.append(paletteIDs(palette()).contains(notes)); });
    palette().setQuery(QStringLiteral("zzzz"));
    palette().setQuery(QStringLiteral("note"));
    EXPECT_TRUE(palette().isRanking());
    ASSERT_TRUE(ranked());
    drainEvents(100);
    QObject::disconnect(watch);
    ASSERT_FALSE(showsNotes.isEmpty());
    EXPECT_FALSE(showsNotes.contains(false)); // the answer to "zzzz" never arrives
    EXPECT_TRUE(paletteIDs(palette()).contains(notes));
}

TEST_F(PaletteStateTest, ReturnAndTabWaitForTheRowsOfWhatWasTyped)
{
    openAndSettle(true);
    EXPECT_EQ(palette().query(), PaletteState::abbreviate(tree.root()) + u'/');
    EXPECT_EQ(paletteIDs(palette()).value(0), QStringLiteral("path.here"));

    palette().setQuery(PaletteState::abbreviate(tree.root()) + QStringLiteral("/su"));
    palette().complete(); // Tab before the rows are there
    ASSERT_TRUE(ranked());
    EXPECT_EQ(palette().query(), PaletteState::abbreviate(tree.path("sub")) + u'/');
    ASSERT_TRUE(ranked());
    EXPECT_EQ(paletteIDs(palette()), QStringList({QStringLiteral("path.here"), QStringLiteral("folder.") + tree.path("sub/deep")}));

    // The typed path's test answers (it names nothing) long before the
    // grace for a file system that does not answer, which never ends here.
    ManualDelays delays;
    palette().setQuery(palette().query() + QStringLiteral("de"));
    palette().runHighlighted(); // Return before the rows are there
    ASSERT_TRUE(ranked());
    EXPECT_FALSE(palette().isOpen());
    EXPECT_EQ(pane().url(), tree.path("sub/deep"));
}

TEST_F(PaletteStateTest, TabOnTheRootFolderKeepsOneSlash)
{
    openAndSettle();
    palette().setQuery(QStringLiteral("/"));
    ASSERT_TRUE(ranked());
    ASSERT_EQ(paletteIDs(palette()).value(0), QStringLiteral("path.here"));
    palette().complete(); // on "Go to /"
    EXPECT_EQ(palette().query(), QStringLiteral("/"));
    ASSERT_TRUE(ranked());
    EXPECT_EQ(paletteIDs(palette()).value(0), QStringLiteral("path.here"));
}

TEST_F(PaletteStateTest, ReturnOnATypedPathWithoutRows)
{
    openAndSettle();
    ManualDelays delays; // the test of the path answers; its grace never ends here
    palette().setQuery(tree.root() + QStringLiteral("/missing/"));
    ASSERT_TRUE(ranked());
    ASSERT_TRUE(palette().flatItems().isEmpty());
    palette().runHighlighted();
    EXPECT_TRUE(palette().isOpen());

    palette().setQuery(tree.path("notes") + u'/'); // no subfolders, but the go-to row
    ASSERT_TRUE(ranked());
    palette().setHighlighted(7); // off the list: Return goes to the typed folder, tested on the pool
    palette().runHighlighted();
    ASSERT_TRUE(waitUntil([&] { return !palette().isOpen(); }));
    EXPECT_EQ(pane().url(), tree.path("notes"));
}

// A typed path whose folder does not answer (every thread that waits on a
// file system held): Return on the first row goes there after the grace, as
// the path field does, and the pane shows its loading state until the folder
// answers.
TEST_F(PaletteStateTest, ReturnOnATypedFolderGoesThereWhenItsRowsDoNotCome)
{
    for (const QString& typed : {tree.path("sub") + u'/', tree.path("sub")}) {
        SCOPED_TRACE(typed.toStdString());
        openAndSettle();
        ManualDelays delays;
        MainThreadCalls::startRecording();
        HeldPool waits(ThreadPools::Pool::fileSystemWaits);
        palette().setQuery(typed);
        ASSERT_TRUE(palette().isRanking());
        palette().runHighlighted();
        EXPECT_TRUE(palette().isOpen());
        ManualDelays::ManualDelay* grace = delays.pendingWith(PaneState::typedPathGrace);
        ASSERT_TRUE(grace);
        grace->fire();
        EXPECT_FALSE(palette().isOpen());
        EXPECT_EQ(pane().url(), tree.path("sub"));
        EXPECT_TRUE(pane().isLoading());
        waits.release();
        ASSERT_TRUE(waitUntil([&] { return !pane().isLoading(); }));
        MainThreadCalls::stopRecording();
        EXPECT_EQ(MainThreadCalls::recorded(), QStringList()) << MainThreadCalls::recorded().join(u'\n').toStdString();
        ASSERT_EQ(pane().items().size(), 1);
        EXPECT_EQ(pane().items().first().name, QStringLiteral("deep"));
        pane().navigate(tree.root());
        ASSERT_TRUE(waitUntil([&] { return !pane().isLoading(); }));
    }
}

TEST_F(PaletteStateTest, TabOutsidePathModeOrOnACommandChangesNothing)
{
    openAndSettle();
    palette().setQuery(QStringLiteral("sub"));
    ASSERT_TRUE(ranked());
    palette().complete();
    EXPECT_EQ(palette().query(), QStringLiteral("sub"));
    const QStringList ids = paletteIDs(palette());
    const auto found = std::find_if(ids.cbegin(), ids.cend(), [&](const QString& id) { return id.endsWith(u'.' + tree.path("sub")); });
    const int folderRow = found == ids.cend() ? -1 : int(found - ids.cbegin());
    ASSERT_GE(folderRow, 0);
    palette().setHighlighted(folderRow);
    palette().openHighlightedInEditor(); // a folder or item row: closes (no editor is known here)
    EXPECT_FALSE(palette().isOpen());

    openAndSettle();
    palette().setQuery(QStringLiteral("New Tab"));
    ASSERT_TRUE(ranked());
    ASSERT_TRUE(highlight(QStringLiteral("cmd.newTab")));
    palette().openHighlightedInEditor();
    EXPECT_TRUE(palette().isOpen());
}

TEST_F(PaletteStateTest, AnItemRowSelectsItHereAndACommandRowRunsIt)
{
    openAndSettle();
    palette().setQuery(QStringLiteral("b.txt"));
    ASSERT_TRUE(ranked());
    const QList<PaletteItem> items = palette().flatItems();
    const auto row = std::find_if(items.cbegin(), items.cend(), [](const PaletteItem& item) { return item.file(); });
    ASSERT_NE(row, items.cend());
    EXPECT_EQ(row->id, QStringLiteral("file.") + tree.path("b.txt"));
    const int requests = window.listFocusRequest();
    palette().run(*row);
    EXPECT_FALSE(palette().isOpen());
    EXPECT_EQ(window.listFocusRequest(), requests + 1);
    EXPECT_EQ(pane().url(), tree.root());
    EXPECT_EQ(pane().selection(), QSet<QString>({tree.path("b.txt")}));
    EXPECT_EQ(pane().cursor(), tree.path("b.txt"));

    // A disabled command keeps the palette open; an enabled one runs.
    openAndSettle();
    pane().setSelection({});
    palette().setQuery(QStringLiteral("Rename"));
    ASSERT_TRUE(ranked());
    ASSERT_TRUE(highlight(QStringLiteral("cmd.rename")));
    const PaletteItem rename = palette().flatItems().value(palette().highlighted());
    EXPECT_FALSE(rename.isEnabled);
    palette().run(rename);
    EXPECT_TRUE(palette().isOpen());
    palette().setQuery(QStringLiteral("New Tab"));
    ASSERT_TRUE(ranked());
    ASSERT_TRUE(highlight(QStringLiteral("cmd.newTab")));
    palette().runHighlighted();
    EXPECT_FALSE(palette().isOpen());
    EXPECT_EQ(window.tabs().size(), 2);
}

TEST_F(PaletteStateTest, MoveToLandsTheItemsInTheChosenFolderAndReloadsThePane)
{
    const AppCommand* moveTo = CommandCatalog::command(u"moveTo");
    ASSERT_TRUE(moveTo);
    moveTo->run(window); // nothing selected: nothing happens
    EXPECT_FALSE(palette().isOpen());

    pane().setSelection({tree.path("a.txt")});
    moveTo->run(window);
    ASSERT_TRUE(ranked());
    EXPECT_TRUE(palette().isOpen());
    EXPECT_EQ(palette().placeholder(), QStringLiteral("Move “a.txt” to…"));
    pane().setSelection({tree.path("a.txt"), tree.path("b.txt")});
    palette().setDestination(PaletteState::Destination{window.selectedURLs(), TransferMode::move});
    EXPECT_EQ(palette().placeholder(), QStringLiteral("Move 2 items to…"));

    // Commands and items are not offered; a folder row takes the items.
    ASSERT_TRUE(waitUntil([&] { return palette().nearbyFolders().contains(tree.path("notes")); }));
    palette().setQuery(QStringLiteral("notes"));
    ASSERT_TRUE(ranked());
    for (const PaletteItem& item : palette().flatItems())
        EXPECT_TRUE(item.folder()) << item.id.toStdString();
    palette().openHighlightedInEditor(); // nothing in destination mode
    EXPECT_TRUE(palette().isOpen());
    ASSERT_TRUE(highlight(QStringLiteral("folder.") + tree.path("notes")));
    palette().runHighlighted();
    EXPECT_FALSE(palette().isOpen());
    EXPECT_FALSE(palette().destination());
    // The move plans and runs on the pool, which a loaded machine may take a while to reach.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(tree.path("notes/a.txt")) && QFileInfo::exists(tree.path("notes/b.txt")); }, 20'000));
    ASSERT_TRUE(waitUntil([&] { return !pane().isLoading() && pane().items().size() == 2; }));

    // Closing clears a pending copy: the plain palette searches again.
    pane().setSelection({tree.path("notes")});
    CommandCatalog::command(u"copyTo")->run(window);
    EXPECT_EQ(palette().placeholder(), QStringLiteral("Copy “notes” to…"));
    palette().close();
    CommandCatalog::command(u"palette")->run(window);
    EXPECT_EQ(palette().placeholder(), QStringLiteral("Search folders, files and commands…"));
    EXPECT_EQ(palette().query(), QString());
    CommandCatalog::command(u"palette")->run(window);
    EXPECT_FALSE(palette().isOpen());
}

TEST_F(PaletteStateTest, OpeningScansNearbyFoldersAndTheNewestScanWins)
{
    palette().open(window, false);
    palette().open(window, false);
    EXPECT_EQ(palette().scanGeneration(), 2);
    ASSERT_TRUE(waitUntil([&] { return palette().nearbyFolders().contains(tree.path("sub")); }));
    EXPECT_EQ(palette().nearbyFolders().count(tree.path("sub")), 1);
    EXPECT_FALSE(palette().nearbyFolders().contains(tree.path("sub/deep")));
    palette().close();
}

TEST_F(PaletteStateTest, ProtectedPlacesAreNeverScanned)
{
    const QString home = QDir::homePath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_TRUE(PaletteState::isPrivacyProtected(documents));
    EXPECT_TRUE(PaletteState::isPrivacyProtected(documents + QStringLiteral("/x")));
    EXPECT_TRUE(PaletteState::isPrivacyProtected(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + QStringLiteral("/y")));
    EXPECT_TRUE(PaletteState::isPrivacyProtected(home + QStringLiteral("/Library/Mobile Documents/z")));
    EXPECT_TRUE(PaletteState::isPrivacyProtected(QStringLiteral("/media/usb")));
    EXPECT_FALSE(PaletteState::isPrivacyProtected(home));
    EXPECT_FALSE(PaletteState::isPrivacyProtected(documents + QStringLiteral(" Old")));
    EXPECT_EQ(PaletteState::abbreviate(home + QStringLiteral("/a/../b/")), QStringLiteral("~/b"));
}

// Which remembered folders exist is answered off the main thread: the palette
// opens with what is known and shows a folder once its answer comes, with
// nothing typed (the recent folders) and for a typed query.
TEST_F(PaletteStateTest, RememberedFoldersShowOnceTheirExistenceIsAnswered)
{
    for (const QString& query : {QString(), QStringLiteral("second")}) {
        const QString folder = tree.path(query.isEmpty() ? "sub/deep/first" : "sub/deep/second");
        ASSERT_TRUE(QDir().mkpath(folder));
        Frecency::shared().visit(folder);
        palette().open(window, false);
        palette().setQuery(query);
        const QString row = QStringLiteral("folder.") + folder;
        EXPECT_TRUE(waitUntil([&] { return !palette().isRanking() && paletteIDs(palette()).contains(row); }))
            << query.toStdString();
        palette().close();
    }
}

// A repository reached only by visiting it shows in projects mode while the
// palette is open, once the answer that the visited folder exists comes: the
// projects are looked for again, and the rows follow the new list (as the
// palette's view has them follow it).
TEST_F(PaletteStateTest, AVisitedRepositoryShowsInProjectsModeOnceItsFolderIsFoundToExist)
{
    const QString repository = tree.path("sub/visited-repository");
    ASSERT_TRUE(QDir().mkpath(repository + QStringLiteral("/.git")));
    Frecency::shared().visit(repository);
    const QMetaObject::Connection follow =
        QObject::connect(&Projects::shared(), &Projects::allChanged, &palette(), [this] { palette().projectsChanged(); });
    palette().setIsProjects(true);
    palette().open(window, false);
    const QString row = QStringLiteral("folder.") + repository;
    EXPECT_TRUE(waitUntil([&] { return paletteIDs(palette()).contains(row); }));
    EXPECT_TRUE(Projects::shared().project(repository));
    QObject::disconnect(follow);
    palette().close();
}
