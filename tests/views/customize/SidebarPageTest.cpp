// The Sidebar page: the section switches, the favorites with Add Folder…,
// and the folder groups with their rows.
#include "views/customize/SidebarSettings.h"

#include "model/pane/PaneState.h"
#include "model/sidebar/SidebarStore.h"
#include "model/sidebar/StandardFolders.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/buttons/TollinSwitch.h"
#include "views/controls/fields/FolderPicker.h"
#include "views/customize/GroupSettingsRow.h"
#include "views/customize/SettingsSection.h"
#include "views/customize/SettingsText.h"
#include "views/customize/SmallButton.h"
#include "views/customize/SwitchRow.h"

#include "../controls/ControlTestSupport.h"
#include "../sidebar/SidebarTestSupport.h"
#include "../window/WindowOverlayTestSupport.h"
#include "EventLoop.h"
#include "ManualDelay.h"
#include "TreeBuilder.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QByteArray sidebarFile()
{
    QFile file(SidebarStore::shared().fileURL());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SidebarPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSidebarStore();
        QCursor::setPos(QPoint(-10000, -10000));
    }
    void TearDown() override
    {
        FolderPicker::setChooser({});
        resetSidebarStore();
    }

    SidebarSettings* show()
    {
        auto* page = new SidebarSettings(window, &host);
        host.resize(720, 1600);
        page->resize(720, 1600);
        host.show();
        page->show();
        QApplication::processEvents();
        return page;
    }

    static GroupSettingsRow* rowOf(SidebarSettings* page, const QUuid& id)
    {
        for (GroupSettingsRow* row : page->groupRows())
            if (row->group().id == id)
                return row;
        return nullptr;
    }

    TempTree tree{QStringLiteral("alpha/\nbeta/\ngamma/\n")};
    WindowState window{tree.path(QStringLiteral("alpha"))};
    QWidget host;
};

} // namespace

TEST_F(SidebarPageTest, SectionSwitchesStoreTheFlagSaveAndFadeTheFavorites)
{
    SidebarSettings* page = show();
    SidebarStore& store = SidebarStore::shared();
    const QStringList titles{QStringLiteral("Favorites"), QStringLiteral("Recent"), QStringLiteral("Cloud"),
                             QStringLiteral("Locations"), QStringLiteral("Tags")};
    for (const QString& title : titles) {
        SwitchRow* row = page->sectionSwitch(title);
        ASSERT_NE(row, nullptr) << title.toStdString();
        EXPECT_TRUE(row->isOn());
    }
    EXPECT_EQ(page->sectionsSection()->rows().size(), 5);

    QSignalSpy recent(&store, &SidebarStore::showRecentChanged);
    QTest::mouseClick(page->sectionSwitch(QStringLiteral("Recent"))->toggle(), Qt::LeftButton);
    EXPECT_FALSE(store.showRecent());
    EXPECT_EQ(recent.size(), 1);
    EXPECT_TRUE(sidebarFile().contains("\"showRecent\":false"));
    EXPECT_FALSE(page->sectionSwitch(QStringLiteral("Recent"))->isOn());

    // Turning the Favorites section off fades the Favorites list and disables it.
    SwitchRow* favorites = page->sectionSwitch(QStringLiteral("Favorites"));
    QTest::mouseClick(favorites, Qt::LeftButton, {}, QPoint(60, favorites->height() / 2));
    EXPECT_FALSE(store.showFavorites());
    EXPECT_TRUE(sidebarFile().contains("\"showFavorites\":false"));
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(page->favoritesSection()->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->opacity(), SidebarSettings::disabledFavoritesOpacity);
    EXPECT_FALSE(page->favoritesSection()->isEnabled());
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("customize-sidebar-faded.png"));
    // A change from elsewhere shows at once.
    store.setShowFavorites(true);
    EXPECT_TRUE(favorites->isOn());
    EXPECT_EQ(page->favoritesSection()->graphicsEffect(), nullptr);
    EXPECT_TRUE(page->favoritesSection()->isEnabled());
}

TEST_F(SidebarPageTest, FavoritesListEveryFavoriteAndAddFolderAddsOnlyWhatIsNew)
{
    SidebarStore& store = SidebarStore::shared();
    // The user folders as found off the main thread.
    (void)store.allFavorites();
    ASSERT_TRUE(waitUntil([] { return !StandardFolders::shared().isAsking(); }));
    const QList<Place> builtIn = store.allFavorites();
    ASSERT_FALSE(builtIn.isEmpty());
    const QString home = builtIn.first().url;
    store.setHidden(true, home);
    SidebarSettings* page = show();

    // A hidden built-in favorite is listed, switched off; switching it on shows it again.
    ASSERT_EQ(page->favoriteRows().size(), builtIn.size());
    auto* homeRow = qobject_cast<SwitchRow*>(page->favoriteRows().first());
    ASSERT_NE(homeRow, nullptr);
    EXPECT_EQ(homeRow->title(), builtIn.first().name);
    EXPECT_FALSE(homeRow->isOn());
    QTest::mouseClick(homeRow->toggle(), Qt::LeftButton);
    EXPECT_FALSE(store.hiddenFavorites().contains(SidebarStore::standardized(home)));

    // Several folders at once; one already a favorite and a built-in one add nothing twice; Cancel adds nothing.
    const QString alpha = tree.path(QStringLiteral("alpha"));
    const QString beta = tree.path(QStringLiteral("beta"));
    store.addFavorites({alpha});
    store.setHidden(true, home);
    QStringList chosen;
    QString prompt;
    FolderPicker::setChooser([&](QWidget*, const QString& asked) {
        prompt = asked;
        return chosen;
    });
    chosen = {alpha, beta, home};
    QTest::mouseClick(page->addFolderButton(), Qt::LeftButton);
    EXPECT_EQ(prompt, QStringLiteral("Add to Favorites"));
    EXPECT_EQ(store.customFavorites(), QStringList({alpha, beta}));
    EXPECT_FALSE(store.hiddenFavorites().contains(SidebarStore::standardized(home)));
    chosen = {};
    QTest::mouseClick(page->addFolderButton(), Qt::LeftButton);
    EXPECT_EQ(store.customFavorites(), QStringList({alpha, beta}));

    // Added folders show as rows with a remove button, which removes at once.
    QList<CustomFavoriteRow*> custom;
    for (QWidget* row : page->favoriteRows())
        if (auto* favorite = qobject_cast<CustomFavoriteRow*>(row))
            custom.append(favorite);
    ASSERT_EQ(custom.size(), 2);
    EXPECT_EQ(custom.first()->place().url, alpha);
    EXPECT_EQ(page->favoritesSection()->rows().last(), page->addFolderButton());
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("customize-sidebar-favorites.png"));
    QTest::mouseClick(custom.first()->removeButton(), Qt::LeftButton);
    EXPECT_EQ(store.customFavorites(), QStringList({beta}));
    EXPECT_TRUE(waitUntil([&] { return page->favoriteRows().size() == builtIn.size() + 1; }));
    EXPECT_TRUE(QFileInfo::exists(alpha));
}

TEST_F(SidebarPageTest, NewGroupMakesGroupsWhoseLastRowTakesTheKeyboard)
{
    ManualDelays delays;
    SidebarSettings* page = show();
    EXPECT_TRUE(page->showsGroupsHint());
    EXPECT_EQ(page->groupsSection()->dividerCount(), 0);

    QTest::mouseClick(page->newGroupButton(), Qt::LeftButton);
    QTest::mouseClick(page->newGroupButton(), Qt::LeftButton);
    const QList<SidebarGroup> groups = SidebarStore::shared().groups();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].name, QStringLiteral("New Group"));
    EXPECT_EQ(groups[1].name, QStringLiteral("New Group"));
    EXPECT_FALSE(SidebarStore::shared().renamingGroup());
    EXPECT_FALSE(page->showsGroupsHint());
    ASSERT_EQ(page->groupRows().size(), 2);
    EXPECT_EQ(page->newGroup(), groups[1].id);

    // Each row's delay comes due; only the last one made takes the keyboard.
    host.activateWindow();
    int due = 0;
    for (ManualDelays::ManualDelay* delay : delays.made()) {
        if (delay->isPending() && delay->delay() == GroupSettingsRow::focusDelay) {
            ++due;
            delay->fire();
        }
    }
    EXPECT_EQ(due, 2);
    GroupSettingsRow* last = rowOf(page, groups[1].id);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(waitUntil([&] { return last->nameField()->hasFocus(); }));
    EXPECT_FALSE(rowOf(page, groups[0].id)->nameField()->hasFocus());
    EXPECT_TRUE(last->actionsShown());

    // Typing over the name and Return renames the group.
    QTest::keyClicks(last->nameField(), QStringLiteral("Clients"));
    QTest::keyClick(last->nameField(), Qt::Key_Return);
    EXPECT_EQ(SidebarStore::shared().groups()[1].name, QStringLiteral("Clients"));
    EXPECT_FALSE(last->nameField()->hasFocus());

    // Deleting the last group brings the hint back.
    SidebarStore::shared().deleteGroup(groups[0].id);
    SidebarStore::shared().deleteGroup(groups[1].id);
    EXPECT_TRUE(page->showsGroupsHint());
    EXPECT_TRUE(waitUntil([&] { return page->groupRows().isEmpty(); }));
}

TEST(GroupSettingsTexts, CountsAndAddTitles)
{
    EXPECT_EQ(GroupSettingsRow::countText(0), QStringLiteral("0 folders"));
    EXPECT_EQ(GroupSettingsRow::countText(1), QStringLiteral("1 folder"));
    EXPECT_EQ(GroupSettingsRow::countText(2), QStringLiteral("2 folders"));
    EXPECT_EQ(GroupSettingsRow::addTitle(QStringLiteral("/")), QStringLiteral("Add /"));
    EXPECT_EQ(GroupSettingsRow::addTitle(QStringLiteral("/srv/Projects")), QStringLiteral("Add Projects"));
    EXPECT_EQ(FolderRow::parentText(QStringLiteral("/srv/Projects")), QStringLiteral("/srv"));
    EXPECT_EQ(FolderRow::parentText(QDir::homePath() + QStringLiteral("/Work")), QStringLiteral("~"));
}

TEST_F(SidebarPageTest, GroupRowsRenameFoldAddRemoveMoveAndDelete)
{
    SidebarStore& store = SidebarStore::shared();
    const QUuid first = store.newGroup(QStringLiteral("Work"), {}, false);
    SidebarSettings* page = show();
    GroupSettingsRow* row = rowOf(page, first);
    ASSERT_NE(row, nullptr);

    // Alone, neither move is possible.
    EXPECT_FALSE(row->moveUpButton()->isEnabled());
    EXPECT_FALSE(row->moveDownButton()->isEnabled());
    EXPECT_EQ(row->countLabel()->text(), QStringLiteral("0 folders"));

    // Names: blank brings the old one back, spaces around are dropped, unchanged changes nothing.
    const QByteArray before = sidebarFile();
    row->nameField()->setText(QStringLiteral("  \t "));
    row->commit();
    EXPECT_EQ(row->nameField()->text(), QStringLiteral("Work"));
    EXPECT_EQ(store.groups()[0].name, QStringLiteral("Work"));
    row->commit();
    EXPECT_EQ(sidebarFile(), before);
    row->nameField()->setText(QStringLiteral("  Clients "));
    row->commit();
    EXPECT_EQ(store.groups()[0].name, QStringLiteral("Clients"));
    // A rename made elsewhere shows while the field is not being edited.
    store.renameGroup(first, QStringLiteral("Archive"));
    EXPECT_EQ(row->nameField()->text(), QStringLiteral("Archive"));

    // The actions show while the pointer is over the row.
    EXPECT_FALSE(row->actionsShown());
    EXPECT_FALSE(row->deleteButton()->isVisible());
    ControlTests::enter(row);
    EXPECT_TRUE(row->deleteButton()->isVisible());
    ControlTests::leave(row);
    EXPECT_FALSE(row->deleteButton()->isVisible());

    // Open: an empty group shows only the add button, named after the active pane's folder.
    QTest::mouseClick(row->disclosure(), Qt::LeftButton);
    EXPECT_TRUE(row->isExpanded());
    ASSERT_NE(row->addButton(), nullptr);
    EXPECT_TRUE(row->folderRows().isEmpty());
    EXPECT_EQ(row->addButton()->title(), QStringLiteral("Add alpha"));
    QTest::mouseClick(row->addButton(), Qt::LeftButton);
    QTest::mouseClick(row->addButton(), Qt::LeftButton);
    ASSERT_EQ(store.groups()[0].items.size(), 1);
    EXPECT_EQ(row->countLabel()->text(), QStringLiteral("1 folder"));
    window.activeTab()->activePane()->navigate(tree.path(QStringLiteral("beta")));
    EXPECT_TRUE(waitUntil([&] { return row->addButton() && row->addButton()->title() == QStringLiteral("Add beta"); }));
    QTest::mouseClick(row->addButton(), Qt::LeftButton);
    EXPECT_EQ(row->countLabel()->text(), QStringLiteral("2 folders"));
    ASSERT_EQ(row->folderRows().size(), 2);
    FolderRow* folder = row->folderRows().first();
    EXPECT_FALSE(folder->removeButton()->isVisible());
    ControlTests::enter(folder);
    EXPECT_TRUE(folder->removeButton()->isVisible());
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("customize-sidebar-group.png"));
    QTest::mouseClick(folder->removeButton(), Qt::LeftButton);
    ASSERT_EQ(store.groups()[0].items.size(), 1);
    EXPECT_EQ(store.groups()[0].items[0].path, tree.path(QStringLiteral("beta")));

    // Moves go by the store's list of groups; the sidebar's order of sections changes, the page's does not.
    const QUuid second = store.newGroup(QStringLiteral("Home"), {}, false);
    GroupSettingsRow* other = rowOf(page, second);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(row->moveUpButton()->isEnabled());
    EXPECT_TRUE(row->moveDownButton()->isEnabled());
    EXPECT_TRUE(other->moveUpButton()->isEnabled());
    EXPECT_FALSE(other->moveDownButton()->isEnabled());
    ControlTests::enter(row);
    QTest::mouseClick(row->moveDownButton(), Qt::LeftButton);
    QTest::mouseClick(row->moveDownButton(), Qt::LeftButton);
    const QStringList sections = store.sections();
    EXPECT_EQ(sections.indexOf(SidebarGroup::keyOf(first)), sections.indexOf(SidebarStore::searchesKey) + 1);
    EXPECT_LT(sections.indexOf(SidebarGroup::keyOf(second)), sections.indexOf(SidebarGroup::keyOf(first)));
    EXPECT_EQ(page->groupRows().first(), row);
    EXPECT_TRUE(row->moveDownButton()->isEnabled());

    // Delete removes the group and its row at once.
    QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    ASSERT_EQ(store.groups().size(), 1);
    EXPECT_EQ(store.groups()[0].id, second);
    EXPECT_EQ(page->groupRows(), QList<GroupSettingsRow*>{other});
    EXPECT_FALSE(other->moveUpButton()->isEnabled());
}
