// The branch chip in a pane header over a real repository, and its menu.
#include "views/header/BranchChip.h"

#include "model/pane/PaneState.h"
#include "model/panels/PanelCatalog.h"
#include "model/review/ReviewPanels.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "services/themes/Theme.h"
#include "services/toasts/Toasts.h"
#include "views/header/PaneHeader.h"

#include "EventLoop.h"
#include "GitTestRepo.h"
#include "PaneTestSupport.h"
#include "SharedState.h"
#include "WidgetImages.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Separators become "-", so one list comparison checks the entries, their order and their
// grouping.
QStringList branchMenuTitles(QMenu& menu)
{
    QStringList titles;
    for (QAction* action : menu.actions())
        titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return titles;
}

TEST(BranchChipInHeader, ShowsTheRepositoryAndOpensTheReviewPanel)
{
    GitTestRepo repo;
    repo.write(QStringLiteral("a.txt"), "a");
    repo.commitAll();
    // Written after the commit and left untracked: this is the one change the chip counts.
    repo.write(QStringLiteral("b.txt"), "b");
    WindowState window(repo.root());
    const TabState::Pane pane = window.activeTab()->activePane();
    // The pane loads in the background, and the header is built on the finished listing.
    ASSERT_TRUE(loaded(*pane));
    PaneHeader header(window, pane, false, {});
    header.resize(700, 36);
    header.show();
    // The chip exists only once the repository's status has arrived; the lines below use the
    // pointer directly.
    ASSERT_TRUE(waitUntil([&] { return header.branchChip() != nullptr; }));
    BranchChip* chip = header.branchChip();
    EXPECT_EQ(BranchChip::parts(chip->status()).first().text, QStringLiteral("main"));
    EXPECT_EQ(BranchChip::parts(chip->status()).last().text, QStringLiteral("· 1 changed"));
    EXPECT_TRUE(chip->toolTip().startsWith(QStringLiteral("Review Changes")));

    // While an operation runs, its text replaces the usual tooltip. The busy state is shared, so
    // it is emptied again below.
    Git::shared().setBusy({{chip->status().root, QStringLiteral("Pulling…")}});
    EXPECT_EQ(chip->toolTip(), QStringLiteral("Pulling…"));
    Git::shared().setBusy({});
    EXPECT_TRUE(chip->toolTip().startsWith(QStringLiteral("Review Changes")));

    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_EQ(window.reviewing(), chip->status().root);

    // Without the review panel's view, the menu holds only the git actions
    // (the view's factory is taken away for this part, whatever ran before).
    const PanelCatalog::Factory installed = PanelCatalog::factory(PanelCatalog::review);
    // The factory is shared by the whole process; the one kept above goes back in once both menus
    // are built.
    PanelCatalog::setFactory(PanelCatalog::review, nullptr);
    std::unique_ptr<QMenu> plain(BranchChipMenu::build(window, repo.root()));
    EXPECT_EQ(branchMenuTitles(*plain),
              (QStringList{QStringLiteral("Pull"), QStringLiteral("Push"), QStringLiteral("Fetch"), QStringLiteral("-"),
                           QStringLiteral("New Branch…"), QStringLiteral("Stash Changes"),
                           QStringLiteral("Apply Latest Stash")}));
    for (QAction* action : plain->actions())
        EXPECT_TRUE(action->isSeparator() || (action->isEnabled() && !action->icon().isNull())) << action->text().toStdString();
    plain->resize(plain->sizeHint());
    saveArtifactOn(*plain, Theme::background.color(), QStringLiteral("branch-chip-menu.png"));

    // "Apply Latest Stash" without a stash changes nothing and says so.
    SharedState::dismissToasts();
    // The last entry is "Apply Latest Stash", as the list compared above shows.
    plain->actions().constLast()->trigger();
    // Older toasts were dismissed first, otherwise one of them could end this wait at once.
    ASSERT_TRUE(waitUntil([] { return !Toasts::shared().items().isEmpty(); }));
    EXPECT_EQ(Toasts::shared().items().constLast().message, QStringLiteral("No stashes"));

    // With it, the entries that open the panel come first and beside Switch Branch.
    PanelCatalog::setFactory(PanelCatalog::review, [](WindowState&, WindowFocus&, const PanelRequest&, QWidget*) {
        // No view is needed: the menu depends on a factory being installed, and this test never
        // shows the panel.
        return static_cast<QWidget*>(nullptr);
    });
    std::unique_ptr<QMenu> full(BranchChipMenu::build(window, repo.root()));
    PanelCatalog::setFactory(PanelCatalog::review, installed);
    EXPECT_EQ(branchMenuTitles(*full),
              (QStringList{QStringLiteral("Review Changes"), QStringLiteral("History"), QStringLiteral("-"),
                           QStringLiteral("Pull"), QStringLiteral("Push"), QStringLiteral("Fetch"), QStringLiteral("-"),
                           QStringLiteral("Switch Branch…"), QStringLiteral("New Branch…"),
                           QStringLiteral("Stash Changes"), QStringLiteral("Apply Latest Stash")}));
    // The click on the chip already set this root; without clearing it, the check after the
    // trigger would pass even if the action did nothing.
    window.setReviewing(std::nullopt);
    window.setReviewStart(ReviewStart::changes());
    full->actions()[0]->trigger(); // Review Changes
    EXPECT_EQ(window.reviewing(), repo.root());
    EXPECT_EQ(window.reviewStart(), ReviewStart::changes());
    window.setReviewing(std::nullopt);
    // Separators count in the index: two panel entries, a separator, three remote actions and
    // another separator put Switch Branch at 7.
    full->actions()[7]->trigger(); // Switch Branch…
    EXPECT_EQ(window.reviewStart(), ReviewStart::branches());
    EXPECT_EQ(window.reviewing(), repo.root());
    // The panel is already open on this repository, so here the action only has to change the
    // start page.
    full->actions()[1]->trigger(); // History
    EXPECT_EQ(window.reviewStart(), ReviewStart::history());
}

} // namespace
