#include "model/pane/PaneState.h"

#include "model/window/ItemOpener.h"
#include "support/Clock.h"

#include "PaneTestSupport.h"
#include "EventLoop.h"
#include "FakeLauncher.h"
#include "TreeBuilder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

namespace {

// Shown in this order: dir, alpha.txt, beta.txt, bravo.txt, charlie.txt.
class PaneStateSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loaded(pane));
        ASSERT_EQ(names(pane.items()), (QStringList{"dir", "alpha.txt", "beta.txt", "bravo.txt", "charlie.txt"}));
    }
    void TearDown() override { Clock::setNowForTesting({}); }

    QString at(const char* name) const { return tree.path(QString::fromUtf8(name)); }

    void expectState(const QSet<QString>& selection, const std::optional<QString>& cursor,
                     const std::optional<QString>& anchor) const
    {
        EXPECT_EQ(pane.selection(), selection);
        EXPECT_EQ(pane.cursor(), cursor);
        EXPECT_EQ(pane.anchor(), anchor);
    }

    TempTree tree{QStringLiteral("dir/\ndir/one.txt\ndir/two.txt\nalpha.txt\nbeta.txt\nbravo.txt\ncharlie.txt")};
    PaneState pane{tree.root()};
    QString dir = at("dir"), alpha = at("alpha.txt"), beta = at("beta.txt"), bravo = at("bravo.txt"),
            charlie = at("charlie.txt");
};

TEST_F(PaneStateSelectionTest, ItemsAreLookedUpAmongTheShownInDisplayOrder)
{
    EXPECT_FALSE(pane.item(std::nullopt).has_value());
    EXPECT_FALSE(pane.item(QStringLiteral("/elsewhere/x")).has_value());
    EXPECT_EQ(pane.item(beta)->name, QStringLiteral("beta.txt"));

    pane.setSelection({charlie, QStringLiteral("/elsewhere/x"), alpha});
    EXPECT_EQ(names(pane.selectedItems()), (QStringList{"alpha.txt", "charlie.txt"}));
    pane.sort(SortKey::name); // descending now
    EXPECT_EQ(names(pane.selectedItems()), (QStringList{"charlie.txt", "alpha.txt"}));

    // Filtered out: not an item any more, though still selected.
    pane.setFilter(QStringLiteral("alpha"));
    EXPECT_FALSE(pane.item(charlie).has_value());
    EXPECT_EQ(names(pane.selectedItems()), QStringList{"alpha.txt"});
}

TEST_F(PaneStateSelectionTest, ClicksWithModifiers)
{
    // Shift without an anchor is a plain click.
    pane.click(beta, Qt::ShiftModifier);
    expectState({beta}, beta, beta);

    pane.click(charlie, Qt::ShiftModifier);
    expectState({beta, bravo, charlie}, charlie, beta);

    // A new range replaces the old one, also items selected outside it.
    pane.click(alpha, Qt::ShiftModifier);
    expectState({alpha, beta}, alpha, beta);

    pane.click(charlie, Qt::ControlModifier);
    expectState({alpha, beta, charlie}, charlie, charlie);

    // Ctrl on a selected item deselects it and still moves cursor and anchor.
    pane.click(alpha, Qt::ControlModifier);
    expectState({beta, charlie}, alpha, alpha);

    // Ctrl and Shift together act as Ctrl.
    pane.click(bravo, Qt::ControlModifier | Qt::ShiftModifier);
    expectState({beta, bravo, charlie}, bravo, bravo);

    // Other modifiers alone give a plain click.
    pane.click(dir, Qt::AltModifier);
    expectState({dir}, dir, dir);
}

TEST_F(PaneStateSelectionTest, ExtendingFromAFilteredOutAnchorChangesNothing)
{
    pane.click(beta, Qt::NoModifier);
    pane.setFilter(QStringLiteral("charlie"));
    ASSERT_EQ(names(pane.items()), QStringList{"charlie.txt"});

    pane.click(charlie, Qt::ShiftModifier);
    expectState({beta}, beta, beta);
    pane.moveCursor(1, true);
    expectState({beta}, beta, beta);
}

TEST_F(PaneStateSelectionTest, CursorMovesStopAtTheEnds)
{
    pane.moveCursor(1, false); // no cursor: down selects the first item
    expectState({dir}, dir, dir);
    pane.moveCursor(-1, false);
    expectState({dir}, dir, dir);
    pane.moveCursor(3, false);
    expectState({bravo}, bravo, bravo);
    pane.moveCursor(10, false);
    expectState({charlie}, charlie, charlie);

    pane.setCursor(std::nullopt); // up without a cursor selects the last item
    pane.moveCursor(-1, false);
    expectState({charlie}, charlie, charlie);
    pane.setCursor(QStringLiteral("/elsewhere/x")); // a cursor not shown counts as none
    pane.moveCursor(0, false);
    expectState({charlie}, charlie, charlie);

    // Extending from the anchor.
    pane.moveCursor(-2, true);
    expectState({beta, bravo, charlie}, beta, charlie);
    pane.moveCursor(-5, true);
    expectState({dir, alpha, beta, bravo, charlie}, dir, charlie);

    // Extending without an anchor is a plain move.
    pane.setAnchor(std::nullopt);
    pane.moveCursor(1, true);
    expectState({alpha}, alpha, alpha);

    // With nothing shown, nothing happens.
    pane.setFilter(QStringLiteral("zzz"));
    pane.moveCursor(1, false);
    expectState({alpha}, alpha, alpha);
}

TEST_F(PaneStateSelectionTest, SelectAllAndInvertActOnTheShownItems)
{
    pane.setFilter(QStringLiteral("br"));
    ASSERT_EQ(names(pane.items()), QStringList{"bravo.txt"});
    pane.click(bravo, Qt::NoModifier);
    pane.setFilter(QStringLiteral("b"));
    pane.selectAll();
    EXPECT_EQ(pane.selection(), (QSet<QString>{beta, bravo}));
    EXPECT_EQ(pane.cursor(), bravo); // cursor and anchor stay
    EXPECT_EQ(pane.anchor(), bravo);

    // Inverting drops selected items that are not shown.
    pane.setFilter(QStringLiteral("a"));
    ASSERT_EQ(names(pane.items()), (QStringList{"alpha.txt", "beta.txt", "bravo.txt", "charlie.txt"}));
    pane.setSelection({beta, dir});
    pane.invertSelection();
    expectState({alpha, bravo, charlie}, alpha, alpha);

    pane.selectAll();
    pane.invertSelection();
    expectState({}, std::nullopt, std::nullopt);
}

TEST_F(PaneStateSelectionTest, TypeAheadBuildsItsBufferWithinAPause)
{
    QDateTime now = QDateTime::currentDateTimeUtc();
    Clock::setNowForTesting([&] { return now; });
    const auto type = [&](const char* text, int afterMs) {
        now = now.addMSecs(afterMs);
        pane.typeAhead(QString::fromUtf8(text));
    };

    type("b", 0);
    expectState({beta}, beta, beta);
    type("R", 800); // any case
    expectState({bravo}, bravo, bravo);
    type("a", 1000); // measured from the previous keystroke, and at most 1.0 s appends
    expectState({bravo}, bravo, bravo);

    type("c", 1001); // a longer pause starts a new buffer
    expectState({charlie}, charlie, charlie);

    // No match leaves the selection, keeps the extended buffer and still
    // counts as a keystroke for the pause.
    type("z", 800);
    expectState({charlie}, charlie, charlie);
    type("d", 800); // "czd": no match, though "d" alone would be
    expectState({charlie}, charlie, charlie);
    type("d", 1500);
    expectState({dir}, dir, dir);
}

TEST_F(PaneStateSelectionTest, EnteringTheCursorFolderSelectsItsFirstItem)
{
    pane.setCursor(alpha); // a file: nothing happens
    pane.enterCursorFolder();
    EXPECT_EQ(pane.url(), tree.root());

    pane.setCursor(dir);
    pane.enterCursorFolder();
    EXPECT_EQ(pane.url(), dir);
    ASSERT_TRUE(loaded(pane));
    expectState({at("dir/one.txt")}, at("dir/one.txt"), at("dir/one.txt"));
}

TEST_F(PaneStateSelectionTest, EnteringALinkToTheOwnFolderLeavesNoRequestBehind)
{
    tree.add(QStringLiteral("self -> ."));
    pane.load({}, false);
    ASSERT_TRUE(loaded(pane));
    const QString self = at("self");
    ASSERT_TRUE(pane.item(self) && pane.item(self)->isFolder);

    pane.setCursor(self);
    pane.enterCursorFolder();
    EXPECT_TRUE(pane.backStack().isEmpty());
    pane.load({charlie}, false); // a later reload keeps its selection
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(pane.selection(), QSet<QString>{charlie});
}

TEST_F(PaneStateSelectionTest, OpeningOnlyAsksForTheSelectedItems)
{
    // No opener serves this pane: opening raises the items and decides nothing.
    FakeLauncher launcher;
    QSignalSpy activations(&pane, &PaneState::itemsActivated);
    pane.openSelection();
    EXPECT_EQ(activations.count(), 0); // nothing selected

    pane.setSelection({charlie, dir, QStringLiteral("/elsewhere/x"), alpha});
    pane.openSelection();
    ASSERT_EQ(activations.count(), 1);
    EXPECT_EQ(names(activations.at(0).at(0).value<QList<FileItem>>()),
              (QStringList{"dir", "alpha.txt", "charlie.txt"}));
    EXPECT_TRUE(launcher.opened.isEmpty());
    EXPECT_EQ(pane.url(), tree.root());
}

TEST_F(PaneStateSelectionTest, OpeningOpensFilesThenEntersTheHighestFolder)
{
    FakeLauncher launcher;
    ItemOpener opener;
    opener.serve(pane);
    opener.serve(pane); // serving twice opens once
    tree.add(QStringLiteral("zdir/\nzdir/z.txt\nlink -> dir\nbroken -> missing.txt"));
    pane.load({}, false);
    ASSERT_TRUE(loaded(pane));

    // A broken link is not handed to an application.
    pane.setSelection({at("broken")});
    pane.openSelection();
    EXPECT_TRUE(launcher.opened.isEmpty());
    EXPECT_EQ(pane.url(), tree.root());

    pane.setSelection({charlie, at("zdir"), alpha, at("link")});
    pane.openSelection();
    EXPECT_EQ(launcher.opened, (QStringList{alpha, charlie}));
    EXPECT_EQ(pane.url(), dir); // the link, shown above zdir, leads to dir
    ASSERT_TRUE(loaded(pane));
    EXPECT_TRUE(pane.selection().isEmpty());
}

TEST_F(PaneStateSelectionTest, ObserversOfItemsFindTheNewRows)
{
    int mismatches = 0;
    QObject::connect(&pane, &PaneState::itemsChanged, [&] {
        for (qsizetype row = 0; row < pane.items().size(); ++row)
            if (pane.positions().value(pane.items().at(row).url, -1) != row)
                ++mismatches;
        if (pane.positions().size() != pane.items().size())
            ++mismatches;
    });
    pane.setFilter(QStringLiteral("b"));
    pane.setFilter(QString());
    pane.sort(SortKey::name);
    EXPECT_EQ(mismatches, 0);
}

TEST_F(PaneStateSelectionTest, AnInlineRenameHoldsWhileItsItemIsShown)
{
    pane.setRenaming(beta);
    pane.load({}, false);
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(pane.renaming(), beta);

    QFile::remove(beta);
    pane.load({}, false);
    ASSERT_TRUE(loaded(pane));
    EXPECT_FALSE(pane.renaming().has_value());
}

TEST_F(PaneStateSelectionTest, TiledOnlyInTheGridAndGalleryTables)
{
    const struct {
        ViewMode mode;
        bool tiled;
    } cases[] = {{ViewMode::grid, true}, {ViewMode::list, false}, {ViewMode::columns, false}, {ViewMode::table, false}};
    for (const auto& c : cases) {
        pane.setViewMode(c.mode);
        EXPECT_EQ(pane.isTiled(), c.tiled) << ViewModes::rawValue(c.mode).toStdString();
    }
    pane.show(Listing{Listing::Kind::recents()});
    pane.setViewMode(ViewMode::table);
    EXPECT_FALSE(pane.isTiled());
    pane.setViewMode(ViewMode::grid);
    EXPECT_TRUE(pane.isTiled());
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(pane.gridColumns(), 1);
}

} // namespace
