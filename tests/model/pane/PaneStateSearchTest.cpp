/*
 * Drives a pane's filter field, search scopes and saved searches over a small tree, with the wait
 * before a search ended by hand instead of by time. Text set in the scope here narrows the rows at
 * once, while a wider scope starts a delay, and firing it puts a search listing in place of the
 * folder. Opening a saved search skips that delay. The state of a request is checked right after
 * the call, but its rows only once the load has ended, so the order of fire, wait and check
 * matters in these tests.
 */
#include "model/pane/PaneState.h"

#include "platform/files/Trash.h"
#include "records/SavedSearch.h"
#include "services/toasts/Toasts.h"

#include "PaneTestSupport.h"
#include "EventLoop.h"
#include "ManualDelay.h"
#include "TestFiles.h"
#include "TreeBuilder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>

namespace {

using Scope = SearchQuery::Scope;
using Kind = SearchQuery::Kind;
using Changed = SearchQuery::Changed;

class PaneStateSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs with debounce
        // still null.
        ASSERT_TRUE(loaded(pane));
        // The pane makes its reload delay first, then its search delay.
        debounce = delays.made().at(1);
    }

    // The name is left unset, as in a search typed by the user; tests that care about the name
    // check it separately.
    SearchQuery query(const QString& text, Scope scope, const QString& folder, Kind kind = Kind::any,
                      Changed changed = Changed::any) const
    {
        SearchQuery result;
        result.text = text;
        result.scope = scope;
        result.folder = folder;
        result.kind = kind;
        result.changed = changed;
        return result;
    }

    // A listing may also be the trash, so having one is not enough. The first operand guards the
    // access to the kind when the pane shows its plain folder.
    bool showsSearch() const
    {
        return pane.listing() && pane.listing()->kind.which() == Listing::Kind::Case::search;
    }

    // Must stay declared before the pane: members are built in this order, and the pane makes its
    // delays while it is constructed. It is also destroyed after the pane.
    ManualDelays delays;
    // The text abc matches one name at the top and one inside sub, so a search below can be told
    // from a filter of the folder's own rows. The top level has six entries: four files and two
    // folders.
    TempTree tree{QStringLiteral("apple.txt\nbanana.txt\ncherry.txt\nabcdef.txt\nsub/\nsub/abc-inner.txt\nReports/")};
    PaneState pane{tree.root()};
    ManualDelays::ManualDelay* debounce = nullptr;
};

TEST_F(PaneStateSearchTest, TheScopeHereFiltersAndNeverSearches)
{
    // No file here is a picture, so apple.txt staying listed shows that the kind has no effect in
    // the scope here.
    pane.setSearchKind(Kind::images);
    for (const char* text : {"a", "ap", "app"})
        pane.setFilter(QString::fromUtf8(text));
    EXPECT_EQ(names(pane.items()), QStringList{"apple.txt"});
    EXPECT_FALSE(pane.listing().has_value());
    EXPECT_FALSE(debounce->isPending());

    // The same text again re-filters.
    QSignalSpy headings(&pane, &PaneState::headingsChanged);
    pane.setFilter(QStringLiteral("app"));
    EXPECT_EQ(headings.count(), 1);
}

TEST_F(PaneStateSearchTest, TypingBelowRunsOneSearchForTheLastText)
{
    pane.setSearchScope(Scope::below);
    EXPECT_FALSE(debounce->isPending()); // no text, no filter: nothing to run
    // Taken after the scope change, so that only the three texts are counted. Each one restarts
    // the same delay, and a single fire then runs the last text, trimmed from " abc\t" to "abc".
    const int before = debounce->starts();
    for (const char* text : {"a", "ab", " abc\t"})
        pane.setFilter(QString::fromUtf8(text));
    EXPECT_EQ(debounce->starts(), before + 3);
    EXPECT_EQ(debounce->delay(), PaneState::searchDelay);
    EXPECT_FALSE(pane.listing().has_value());

    debounce->fire();
    ASSERT_TRUE(showsSearch());
    EXPECT_EQ(pane.currentSearch(), query(QStringLiteral("abc"), Scope::below, tree.root()));
    EXPECT_FALSE(pane.currentSearch()->name.has_value());
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(names(pane.items()), (QStringList{"abcdef.txt", "abc-inner.txt"}));

    // The same scope again starts nothing; the same text again searches again.
    pane.setSearchScope(Scope::below);
    EXPECT_FALSE(debounce->isPending());
    pane.setFilter(QStringLiteral(" abc\t"));
    EXPECT_TRUE(debounce->isPending());
}

TEST_F(PaneStateSearchTest, AFilterAloneMakesASearchRunnable)
{
    pane.setSearchScope(Scope::below);
    pane.setSearchKind(Kind::images);
    ASSERT_TRUE(debounce->isPending());
    debounce->fire();
    // The text is empty, yet the kind is enough to run. The tree has no pictures, so the query is
    // checked and not the rows.
    EXPECT_EQ(pane.currentSearch(), query(QString(), Scope::below, tree.root(), Kind::images));
    ASSERT_TRUE(loaded(pane));
}

TEST_F(PaneStateSearchTest, AQueryThatCannotRunClosesTheSearch)
{
    // Only wildcards, in the scope mac.
    pane.setSearchScope(Scope::below);
    pane.setFilter(QStringLiteral("abc"));
    debounce->fire();
    ASSERT_TRUE(showsSearch());
    pane.setSearchScope(Scope::mac);
    EXPECT_TRUE(debounce->isPending());
    pane.setFilter(QStringLiteral("*?"));
    // The delay started by the change of scope has to be cancelled too, or it would fire later for
    // a query that cannot run.
    EXPECT_FALSE(debounce->isPending());
    EXPECT_FALSE(pane.listing().has_value());
    EXPECT_EQ(pane.searchScope(), Scope::here);
    ASSERT_TRUE(loaded(pane));

    // Emptying the text: the folder comes back, unfiltered.
    pane.setSearchScope(Scope::below);
    // Closing the search put the scope back to here, so it was set to below again first; otherwise
    // this text would only filter.
    pane.setFilter(QStringLiteral("abc"));
    debounce->fire();
    ASSERT_TRUE(loaded(pane));
    pane.setFilter(QString());
    EXPECT_FALSE(pane.listing().has_value());
    EXPECT_EQ(pane.searchScope(), Scope::here);
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(pane.items().size(), 6);
}

TEST_F(PaneStateSearchTest, AnotherListingIsFilteredNotClosed)
{
    const QString trash = Trash::homeTrash();
    // Emptied first, so that the count of two below doesn't depend on what was there before. The
    // rows come from the folder files; info belongs to the usual trash layout.
    QDir(trash).removeRecursively();
    TreeBuilder::build(trash, QStringLiteral("files/old-report.txt\nfiles/other.txt\ninfo/"));
    pane.show(Listing{Listing::Kind::trash()});
    ASSERT_TRUE(loaded(pane));
    ASSERT_EQ(pane.items().size(), 2);

    pane.setFilter(QStringLiteral("report"));
    EXPECT_EQ(names(pane.items()), QStringList{"old-report.txt"});

    pane.setSearchScope(Scope::below); // runnable: waits
    pane.setFilter(QString());         // not runnable: the trash stays
    EXPECT_FALSE(debounce->isPending());
    // Emptying the text closes a search, but this listing was not made by the field, so it stays
    // and only loses its filter: both rows are back.
    ASSERT_TRUE(pane.listing().has_value());
    EXPECT_EQ(pane.listing()->kind, Listing::Kind::trash());
    EXPECT_EQ(pane.items().size(), 2);
    QDir(trash).removeRecursively();
}

TEST_F(PaneStateSearchTest, FocusingTheFieldAlwaysRaisesTheRequest)
{
    QSignalSpy requests(&pane, &PaneState::filterFocusRequestChanged);
    pane.focusFilter();
    EXPECT_TRUE(pane.isFiltering());
    pane.focusFilter();
    // The request is a counter, so a second call is still a change to listen to when the field is
    // already filtering.
    EXPECT_EQ(pane.filterFocusRequest(), 2);
    EXPECT_EQ(requests.count(), 2);
}

TEST_F(PaneStateSearchTest, AnotherFolderResetsTheFieldButKeepsTheFilters)
{
    pane.setIsEditingPath(true);
    pane.focusFilter();
    pane.setSearchScope(Scope::below);
    pane.setSearchKind(Kind::code);
    pane.setSearchChanged(Changed::week);
    pane.setFilter(QStringLiteral("abc"));
    // Leaves while the search for abc is still waiting. The field is reset within this call,
    // before the new folder is read, so the checks come ahead of the load.
    pane.navigate(tree.path(QStringLiteral("sub")));
    EXPECT_FALSE(debounce->isPending());
    EXPECT_EQ(pane.searchScope(), Scope::here);
    EXPECT_TRUE(pane.filter().isEmpty());
    EXPECT_FALSE(pane.isFiltering());
    EXPECT_FALSE(pane.isEditingPath());
    EXPECT_EQ(pane.searchKind(), Kind::code);
    EXPECT_EQ(pane.searchChanged(), Changed::week);
    ASSERT_TRUE(loaded(pane));
}

TEST_F(PaneStateSearchTest, ASavedSearchOfTheOwnFolderShowsAtOnce)
{
    // A pending search is cancelled and never replaces the saved one.
    pane.setSearchScope(Scope::below);
    pane.setFilter(QStringLiteral("pending"));
    ASSERT_TRUE(debounce->isPending());

    // The folder is given with a trailing slash and must still count as the pane's own: no step is
    // added to the history.
    const SavedSearch saved(query(QStringLiteral("abc"), Scope::below, tree.root() + QStringLiteral("/"), Kind::documents,
                                  Changed::year),
                            QStringLiteral("Mine"));
    pane.open(saved);
    EXPECT_FALSE(debounce->isPending());
    EXPECT_TRUE(pane.backStack().isEmpty());
    ASSERT_TRUE(showsSearch());
    EXPECT_EQ(pane.currentSearch()->name, QStringLiteral("Mine"));
    EXPECT_EQ(pane.currentSearch(), saved.query());
    EXPECT_EQ(pane.filter(), QStringLiteral("abc"));
    EXPECT_EQ(pane.searchScope(), Scope::below);
    EXPECT_EQ(pane.searchKind(), Kind::documents);
    EXPECT_EQ(pane.searchChanged(), Changed::year);
    EXPECT_TRUE(pane.isFiltering());
    ASSERT_TRUE(loaded(pane));

    // Editing the text runs a new, unnamed search over the pane's folder.
    pane.setFilter(QStringLiteral("apple"));
    debounce->fire();
    // The kind and the period carry over from the saved search, while the name is dropped and the
    // folder is the pane's, without the slash.
    EXPECT_EQ(pane.currentSearch(),
              query(QStringLiteral("apple"), Scope::below, tree.root(), Kind::documents, Changed::year));
    EXPECT_FALSE(pane.currentSearch()->name.has_value());
    ASSERT_TRUE(loaded(pane));
}

TEST_F(PaneStateSearchTest, ASavedSearchElsewhereNavigatesFirst)
{
    const QString sub = tree.path(QStringLiteral("sub"));
    pane.open(SavedSearch(query(QStringLiteral("abc"), Scope::below, sub)));
    EXPECT_EQ(pane.url(), sub);
    EXPECT_EQ(pane.backStack(), QList<QString>{tree.root()});
    ASSERT_TRUE(showsSearch());
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(names(pane.items()), QStringList{"abc-inner.txt"});

    // Two steps back are needed: the first only closes the listing and leaves the history alone,
    // the second returns to the folder the pane came from.
    pane.goBack(); // closes the search over sub
    EXPECT_FALSE(pane.listing().has_value());
    EXPECT_EQ(pane.url(), sub);
    pane.goBack();
    EXPECT_EQ(pane.url(), tree.root());
    ASSERT_TRUE(loaded(pane));
}

TEST_F(PaneStateSearchTest, ASavedSearchOfAGoneFolderChangesNothing)
{
    const QString reports = tree.path(QStringLiteral("Reports"));
    const SavedSearch saved(query(QStringLiteral("q"), Scope::below, reports));
    QDir().rmdir(reports);
    pane.open(saved);
    // The user is told, without an Undo.
    ASSERT_FALSE(Toasts::shared().items().isEmpty());
    // The toasts are shared, so the newest is read rather than a total counted.
    const Toasts::Toast toast = Toasts::shared().items().last();
    EXPECT_EQ(toast.message, QStringLiteral("“Reports” isn’t there any more"));
    EXPECT_EQ(toast.symbol, QStringLiteral("questionmark.folder"));
    EXPECT_FALSE(toast.undo);

    // A relative folder, as a damaged sidebar file might hold, counts as gone.
    SavedSearch relative = saved;
    relative.folderPath = QStringLiteral("sub");
    const QString working = QDir::currentPath();
    // With the tree as the working directory, "sub" would resolve to a real folder, so this tells
    // a relative path apart from a missing one. The old directory is restored before the checks,
    // for the tests that follow.
    QDir::setCurrent(tree.root());
    pane.open(relative);
    QDir::setCurrent(working);

    EXPECT_EQ(pane.url(), tree.root());
    EXPECT_TRUE(pane.backStack().isEmpty());
    EXPECT_FALSE(pane.listing().has_value());
    EXPECT_TRUE(pane.filter().isEmpty());
    EXPECT_EQ(pane.searchScope(), Scope::here);
    EXPECT_FALSE(pane.isFiltering());
    // Neither attempt may start a read, so this is checked without waiting for a load.
    EXPECT_FALSE(pane.isLoading());
}

TEST_F(PaneStateSearchTest, ASavedSearchOfTheWholeComputerStaysInThePane)
{
    const LocalComputer computer(tree.root());
    // The folder has no part in the scope mac: the pane neither goes to "/elsewhere" nor reports
    // it gone, as it would in the scope below.
    const SavedSearch saved(query(QStringLiteral("abc-inner"), Scope::mac, QStringLiteral("/elsewhere")));
    pane.open(saved);
    EXPECT_EQ(pane.url(), tree.root());
    EXPECT_EQ(pane.currentSearch(), saved.query());
    EXPECT_EQ(pane.searchScope(), Scope::mac);
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(names(pane.items()), QStringList{"abc-inner.txt"});
}

} // namespace
