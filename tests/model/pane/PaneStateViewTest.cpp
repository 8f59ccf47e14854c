/*
 * Checks how a pane picks, remembers and announces its view mode, and how the icon size reaches
 * panes created later. The tests choose modes while a pane moves through a temporary tree, then
 * compare the pane's own answer with what the shared ViewPreferences or UserDefaults hold. Both
 * stores outlive a single pane, so the fixture forgets the folder modes before each test. A
 * navigation is followed by a wait for loaded() before the resulting mode is read.
 */
#include "model/pane/PaneState.h"

#include "platform/settings/UserDefaults.h"

#include "PaneTestSupport.h"
#include "EventLoop.h"
#include "TreeBuilder.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

const QString gridIconSize = QStringLiteral("gridIconSize");

class PaneStateViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ViewPreferences::shared().forgetFolderModes();
    }

    // Empty when nothing is stored under the folder's key, which tells a folder without a choice
    // from one whose choice equals the current mode.
    std::optional<ViewMode> remembered(const QString& folder) const
    {
        const auto& modes = ViewPreferences::shared().folderModes();
        const auto it = modes.constFind(ViewPreferences::folderKey(folder));
        return it == modes.cend() ? std::nullopt : std::optional<ViewMode>(*it);
    }

    TempTree tree{QStringLiteral("docs/\ndocs/a.txt\npics/\npics/a.jpg\npics/b.png\npics/c.jpg")};
};

TEST_F(PaneStateViewTest, ColumnsCarryOverAndOtherModesGiveWayToTheFolders)
{
    PaneState pane(tree.root());
    ASSERT_TRUE(loaded(pane));
    pane.chooseViewMode(ViewMode::columns);
    EXPECT_EQ(remembered(tree.root()), ViewMode::columns);
    pane.navigate(tree.path(QStringLiteral("docs")));
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(pane.viewMode(), ViewMode::columns);

    pane.chooseViewMode(ViewMode::grid);
    pane.navigate(tree.path(QStringLiteral("pics")));
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(pane.viewMode(), ViewMode::grid); // the media grid
    // Stored for pics only, so going back must replace the table with the mode chosen in docs.
    pane.chooseViewMode(ViewMode::table);
    pane.goBack();
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(pane.viewMode(), ViewMode::grid); // docs remembers its grid
    pane.goUp();
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(pane.viewMode(), ViewMode::columns);
}

TEST_F(PaneStateViewTest, ChoosingTheCurrentModeStillRemembersIt)
{
    PaneState pane(tree.path(QStringLiteral("docs")));
    ASSERT_TRUE(loaded(pane));
    const ViewMode current = pane.viewMode();
    ASSERT_FALSE(remembered(pane.url()).has_value());
    QSignalSpy modes(&pane, &PaneState::viewModeChanged);
    pane.chooseViewMode(current);
    EXPECT_EQ(modes.count(), 0);
    EXPECT_EQ(remembered(pane.url()), current);

    // Also while a listing is shown over the folder.
    pane.show(Listing{Listing::Kind::recents()});
    // The listing leaves url() at docs, so the choice is stored under that folder's key.
    pane.chooseViewMode(ViewMode::grid);
    EXPECT_EQ(remembered(pane.url()), ViewMode::grid);
    ASSERT_TRUE(loaded(pane));
}

TEST_F(PaneStateViewTest, LeavingTheTableDropsThePropertySort)
{
    PaneState pane(tree.path(QStringLiteral("docs")));
    ASSERT_TRUE(loaded(pane));
    pane.chooseViewMode(ViewMode::table);
    pane.sort(QStringLiteral("status"), true);

    pane.chooseViewMode(ViewMode::table);
    EXPECT_EQ(pane.propertySort(), QStringLiteral("status"));

    // Attached after the sort was set, so the one signal counted belongs to the switch to the
    // list.
    QSignalSpy arranged(&pane, &PaneState::headingsChanged);
    pane.chooseViewMode(ViewMode::list);
    EXPECT_FALSE(pane.propertySort().has_value());
    EXPECT_EQ(arranged.count(), 1);
    EXPECT_EQ(pane.viewMode(), ViewMode::list);
}

TEST_F(PaneStateViewTest, EveryIconSizeIsStoredForNewPanes)
{
    UserDefaults::shared().set(gridIconSize, QStringLiteral("large"));
    PaneState first(tree.root());
    EXPECT_EQ(first.iconSize(), 72.0); // not a number

    first.setIconSize(120.0);
    EXPECT_EQ(UserDefaults::shared().number(gridIconSize), 120.0);
    PaneState second(tree.root());
    EXPECT_EQ(second.iconSize(), 120.0);

    // With the stored value gone, its return shows that setting the unchanged size of 120 still
    // writes it, though no signal is sent.
    UserDefaults::shared().remove(gridIconSize);
    QSignalSpy sizes(&second, &PaneState::iconSizeChanged);
    second.setIconSize(120.0);
    EXPECT_EQ(sizes.count(), 0);
    EXPECT_EQ(UserDefaults::shared().number(gridIconSize), 120.0);
    ASSERT_TRUE(loaded(first));
    ASSERT_TRUE(loaded(second));
}

} // namespace
