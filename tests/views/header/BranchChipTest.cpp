// The branch chip in a pane header over a real repository, and its menu.
#include "views/header/BranchChip.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "platform/UserDefaults.h"
#include "views/header/PaneHeader.h"

#include "EventLoop.h"
#include "GitTestRepo.h"
#include "PaneTestSupport.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QStringList branchMenuTitles(QMenu& menu)
{
    QStringList titles;
    for (QAction* action : menu.actions())
        titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return titles;
}

TEST(BranchChipInHeader, ShowsTheRepositoryAndOpensTheReviewPanel)
{
    UserDefaults::shared().removeAll();
    GitTestRepo repo;
    repo.write(QStringLiteral("a.txt"), "a");
    repo.commitAll();
    repo.write(QStringLiteral("b.txt"), "b");
    WindowState window(repo.root());
    const TabState::Pane pane = window.activeTab()->activePane();
    ASSERT_TRUE(loaded(*pane));
    PaneHeader header(window, pane, false, {});
    header.resize(700, 36);
    header.show();
    ASSERT_TRUE(waitUntil([&] { return header.branchChip() != nullptr; }));
    BranchChip* chip = header.branchChip();
    EXPECT_EQ(BranchChip::parts(chip->status()).first().text, QStringLiteral("main"));
    EXPECT_EQ(BranchChip::parts(chip->status()).last().text, QStringLiteral("· 1 changed"));
    EXPECT_TRUE(chip->toolTip().startsWith(QStringLiteral("Review Changes")));

    Git::shared().setBusy({{chip->status().root, QStringLiteral("Pulling…")}});
    EXPECT_EQ(chip->toolTip(), QStringLiteral("Pulling…"));
    Git::shared().setBusy({});
    EXPECT_TRUE(chip->toolTip().startsWith(QStringLiteral("Review Changes")));

    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_EQ(window.reviewing(), chip->status().root);

    // Entries whose git action is not installed are left out.
    std::unique_ptr<QMenu> plain(BranchChipMenu::build(window, repo.root()));
    EXPECT_EQ(branchMenuTitles(*plain), (QStringList{QStringLiteral("Review Changes"), QStringLiteral("History"),
                                                     QStringLiteral("-"), QStringLiteral("-"),
                                                     QStringLiteral("Switch Branch…")}));
    QStringList ran;
    const auto record = [&](const char* name) { return [&ran, name](const QString& root) { ran.append(QString::fromUtf8(name) + u' ' + root); }; };
    BranchChipMenu::setGitActions({record("pull"), record("push"), record("fetch"), record("newBranch"), record("stash"),
                                   record("popLatestStash")});
    std::unique_ptr<QMenu> full(BranchChipMenu::build(window, repo.root()));
    BranchChipMenu::setGitActions({});
    EXPECT_EQ(branchMenuTitles(*full),
              (QStringList{QStringLiteral("Review Changes"), QStringLiteral("History"), QStringLiteral("-"),
                           QStringLiteral("Pull"), QStringLiteral("Push"), QStringLiteral("Fetch"), QStringLiteral("-"),
                           QStringLiteral("Switch Branch…"), QStringLiteral("New Branch…"),
                           QStringLiteral("Stash Changes"), QStringLiteral("Apply Latest Stash")}));
    full->actions()[3]->trigger();
    EXPECT_EQ(ran, QStringList{QStringLiteral("pull ") + repo.root()});
    window.setReviewing(std::nullopt);
    full->actions()[7]->trigger(); // Switch Branch…
    EXPECT_EQ(window.reviewStart(), ReviewStart::branches());
    EXPECT_EQ(window.reviewing(), repo.root());
    full->actions()[1]->trigger(); // History
    EXPECT_EQ(window.reviewStart(), ReviewStart::history());
}

} // namespace
