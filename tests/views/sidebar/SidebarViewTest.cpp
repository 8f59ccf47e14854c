#include "views/sidebar/SidebarView.h"

#include "model/fileops/DropActions.h"
#include "model/pane/PaneState.h"
#include "model/sidebar/SidebarStore.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "services/fileops/FileJob.h"
#include "services/fileops/FileOperations.h"
#include "services/tags/FinderTags.h"
#include "services/themes/Theme.h"
#include "services/themes/ThemeStore.h"
#include "services/toasts/Toasts.h"
#include "support/Paths.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/buttons/TollinButton.h"
#include "views/controls/buttons/TollinCheckbox.h"
#include "views/controls/fields/TollinField.h"
#include "views/controls/menus/MenuSymbol.h"
#include "views/controls/style/ThemePalette.h"
#include "views/sidebar/AddToSidebarMenu.h"
#include "views/sidebar/InlineNameField.h"
#include "views/sidebar/SectionHeader.h"
#include "views/sidebar/SidebarFooter.h"
#include "views/sidebar/SidebarRows.h"

#include "FileWork.h"
#include "EventLoop.h"
#include "FakeVolumes.h"
#include "HeldPool.h"
#include "SidebarTestSupport.h"
#include "TreeBuilder.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>

#include <gtest/gtest.h>

namespace {

QStringList menuTitles(const QMenu& menu)
{
    QStringList titles;
    for (const QAction* action : menu.actions())
        titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return titles;
}

QAction* menuAction(const QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

class SidebarViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSidebarStore();
        volumes.list = {MountedVolume{QStringLiteral("/"), QStringLiteral("Computer"), false, false, true, {}, {}, {}, {}}};
        tree.add(QStringLiteral("alpha/\nbeta/\nnotes.txt\nmedia/usb/photos/"));
        window = std::make_unique<WindowState>(tree.path(QStringLiteral("alpha")));
        sidebar = std::make_unique<SidebarView>(*window);
        sidebar->resize(220, 900);
        sidebar->show();
        settle();
    }

    void TearDown() override
    {
        sidebar.reset();
        window.reset();
        resetSidebarStore();
    }

    // Lets pending rebuilds run and their new widgets show.
    void settle()
    {
        drainEvents(20);
        waitUntil([&] { return !sidebar || !sidebar->isRebuildPending(); });
        drainEvents(30);
    }

    std::shared_ptr<PaneState> pane() const { return window->activeTab()->activePane(); }

    // The root volume with 5 GB free of 10, its row shown; the row.
    SidebarRow* showRootWithSpace()
    {
        MountedVolume& root = volumes.list.first();
        root.availableCapacity = 5'000'000'000;
        root.totalCapacity = 10'000'000'000;
        volumes.set(volumes.list);
        settle();
        return rowNamed<SidebarRow>(QStringLiteral("Computer"));
    }

    QStringList shownKeys() const
    {
        QStringList keys;
        for (const auto& [key, widget] : sidebar->shownSections())
            keys.append(key);
        return keys;
    }

    QWidget* shown(const QString& key) const
    {
        for (const auto& [k, widget] : sidebar->shownSections()) {
            if (k == key)
                return widget;
        }
        return nullptr;
    }

    template <typename T = SidebarRowBase>
    T* rowNamed(const QString& name) const
    {
        return findNamed<T>(sidebar.get(), name);
    }

    FakeVolumes volumes;
    TempTree tree;
    std::unique_ptr<WindowState> window;
    std::unique_ptr<SidebarView> sidebar;
};

TEST_F(SidebarViewTest, SectionsFollowTheStoreOrderAndEmptyOnesTakeNoRoom)
{
    // No saved searches and no cloud place: those sections are absent (and Recent is switched off here).
    SidebarStore::shared().setShowRecent(false);
    settle();
    EXPECT_EQ(shownKeys(), (QStringList{QStringLiteral("favorites"), QStringLiteral("locations"), QStringLiteral("tags")}));
    // Locations always holds This Computer and Trash, here beside the root volume.
    EXPECT_NE(rowNamed(QStringLiteral("This Computer")), nullptr);
    EXPECT_NE(rowNamed(QStringLiteral("Trash")), nullptr);
    EXPECT_NE(rowNamed(QStringLiteral("Computer")), nullptr);

    SearchQuery query;
    query.text = QStringLiteral("invoice");
    query.folder = tree.root();
    SidebarStore::shared().save(query);
    const QUuid group = SidebarStore::shared().newGroup(QStringLiteral("Clients"), {}, false);
    // A section key of a group that no longer exists draws nothing.
    SidebarStore::shared().setSectionOrder(
        {QStringLiteral("tags"), QStringLiteral("favorites"), QStringLiteral("0000DEAD-0000-0000-0000-000000000000")});
    settle();
    const QStringList keys = shownKeys();
    EXPECT_EQ(keys.first(), QStringLiteral("tags"));
    EXPECT_TRUE(keys.contains(QStringLiteral("searches")));
    EXPECT_TRUE(keys.contains(SidebarGroup::keyOf(group)));
    EXPECT_FALSE(keys.contains(QStringLiteral("0000DEAD-0000-0000-0000-000000000000")));
}

TEST_F(SidebarViewTest, AFoldedSectionShowsOnlyItsHeaderAndFoldingIsShared)
{
    SidebarView second(*window);
    SidebarStore::shared().toggleCollapsed(QStringLiteral("locations"));
    SidebarStore::shared().toggleCollapsed(QStringLiteral("tags"));
    settle();
    EXPECT_EQ(rowNamed(QStringLiteral("Trash")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("tags"))->findChildren<TagRow*>().size(), 0);
    EXPECT_EQ(findNamed<SidebarRowBase>(&second, QStringLiteral("Trash")), nullptr);
    // Clicking the header's title unfolds it again.
    auto* header = findNamed<SectionHeader>(sidebar.get(), QStringLiteral("Tags"));
    ASSERT_NE(header, nullptr);
    QTest::mouseClick(header, Qt::LeftButton, {}, header->toggleRect().center().toPoint());
    settle();
    EXPECT_EQ(shown(QStringLiteral("tags"))->findChildren<TagRow*>().size(), FinderTags::standard().size());
}

TEST_F(SidebarViewTest, ClicksActOnTheActivePaneOfTheSelectedTabAndOnlyAFolderHighlightsAPlace)
{
    const QString beta = tree.path(QStringLiteral("beta"));
    SidebarStore::shared().addFavorites({beta});
    settle();
    window->newTab(tree.path(QStringLiteral("alpha")));
    settle();
    auto* row = rowNamed<SidebarRow>(QStringLiteral("beta"));
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->selected());
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(30, 14));
    EXPECT_EQ(pane()->url(), beta);
    EXPECT_EQ(window->tabs().first()->activePane()->url(), tree.path(QStringLiteral("alpha")));
    EXPECT_TRUE(row->selected());

    auto* trash = rowNamed(QStringLiteral("Trash"));
    QTest::mouseClick(trash, Qt::LeftButton, {}, QPoint(30, 14));
    EXPECT_EQ(pane()->listing(), Listing{Listing::Kind::trash()});
    EXPECT_TRUE(trash->selected());
    EXPECT_FALSE(row->selected()); // the folder is still beta, but a listing shows

    // Clicking the folder's row closes the listing.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(30, 14));
    EXPECT_FALSE(pane()->listing().has_value());
    EXPECT_TRUE(row->selected());

    auto* red = rowNamed(FinderTags::standard().first().name);
    QTest::mouseClick(red, Qt::LeftButton, {}, QPoint(30, 14));
    EXPECT_EQ(pane()->listing(), Listing{Listing::Kind::tag(FinderTags::standard().first().name)});
    EXPECT_TRUE(red->selected());
}

// Which dropped items are folders is asked on the pool: the drop is taken at
// once, and the folders are added, in their order, when the answer comes.
TEST_F(SidebarViewTest, DroppingOnTheFavoritesHeaderAddsOnlyFoldersAndUnfoldsTheSection)
{
    tree.add(QStringLiteral("linked -> beta"));
    SidebarStore::shared().toggleCollapsed(QStringLiteral("favorites"));
    settle();
    auto* favorites = static_cast<FavoritesSection*>(shown(QStringLiteral("favorites")));
    ASSERT_NE(favorites, nullptr);
    // Only a file: nothing is added, yet the section unfolds.
    EXPECT_TRUE(dropFiles(favorites->headerTarget(), {tree.path(QStringLiteral("notes.txt"))}));
    ASSERT_TRUE(waitUntil([] { return !SidebarStore::shared().collapsed().contains(QStringLiteral("favorites")); }));
    EXPECT_TRUE(SidebarStore::shared().customFavorites().isEmpty());

    settle();
    favorites = static_cast<FavoritesSection*>(shown(QStringLiteral("favorites")));
    std::optional<HeldPool> held(std::in_place, ThreadPools::Pool::fileSystemWaits);
    EXPECT_TRUE(dropFiles(favorites->headerTarget(), {tree.path(QStringLiteral("beta")), tree.path(QStringLiteral("notes.txt")),
                                                      tree.path(QStringLiteral("linked")), tree.path(QStringLiteral("alpha"))}));
    // The section may be drawn again before the answer comes.
    SidebarStore::shared().toggleCollapsed(SidebarStore::tagsKey);
    settle();
    EXPECT_TRUE(SidebarStore::shared().customFavorites().isEmpty());
    held.reset();
    ASSERT_TRUE(waitUntil([] { return !SidebarStore::shared().customFavorites().isEmpty(); }));
    EXPECT_EQ(SidebarStore::shared().customFavorites(),
              (QStringList{tree.path(QStringLiteral("beta")), tree.path(QStringLiteral("alpha"))}));
    settle();
    EXPECT_NE(rowNamed(QStringLiteral("beta")), nullptr);
    EXPECT_NE(rowNamed(QStringLiteral("Recents")), nullptr);
}

TEST_F(SidebarViewTest, FavoriteMenuRenamesInPlaceAndOffersRemoveOrHide)
{
    const QString beta = tree.path(QStringLiteral("beta"));
    SidebarStore::shared().addFavorites({beta});
    settle();
    auto* added = rowNamed(QStringLiteral("beta"));
    QMenu menu;
    added->menu(menu);
    EXPECT_EQ(menuTitles(menu), (QStringList{QStringLiteral("Open in New Tab"), QStringLiteral("Show in File Manager"),
                                             QStringLiteral("-"), QStringLiteral("Rename…"),
                                             QStringLiteral("Remove from Favorites")}));
    QMenu builtIn;
    rowNamed(QStringLiteral("Home"))->menu(builtIn);
    EXPECT_NE(menuAction(builtIn, QStringLiteral("Hide from Favorites")), nullptr);

    menuAction(menu, QStringLiteral("Rename…"))->trigger();
    settle();
    auto* field = sidebar->findChild<InlineNameField*>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("beta"));
    // What was typed survives a redraw made while another window is active.
    QApplication::setActiveWindow(sidebar.get());
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    field->setText(QStringLiteral("Beta wo"));
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    ASSERT_TRUE(waitUntil([&] { return !field->hasFocus(); }));
    SidebarStore::shared().toggleCollapsed(SidebarStore::tagsKey);
    settle();
    field = sidebar->findChild<InlineNameField*>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("Beta wo"));
    QApplication::setActiveWindow(sidebar.get());
    field->setText(QStringLiteral("  Beta work "));
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(sidebar->findChild<InlineNameField*>(), nullptr);
    EXPECT_NE(rowNamed(QStringLiteral("Beta work")), nullptr);

    QMenu again;
    rowNamed(QStringLiteral("Beta work"))->menu(again);
    menuAction(again, QStringLiteral("Remove from Favorites"))->trigger();
    settle();
    EXPECT_EQ(rowNamed(QStringLiteral("Beta work")), nullptr);
}

TEST_F(SidebarViewTest, GroupsAreMadeRenamedFoldedFilledByDropsAndDeleted)
{
    // The footer's popover makes a group with the trimmed name and the pane's folder.
    sidebar->footer()->setNaming(true);
    ASSERT_TRUE(waitUntil([&] { return sidebar->footer()->popup() != nullptr; }));
    NewGroupPopup* popup = sidebar->footer()->popup();
    EXPECT_EQ(popup->folderCheckbox()->text(), QStringLiteral("Add “alpha”"));
    EXPECT_FALSE(popup->createButton()->isEnabled());
    popup->nameField()->setText(QStringLiteral("   "));
    popup->create();
    EXPECT_TRUE(SidebarStore::shared().groups().isEmpty());
    popup->nameField()->setText(QStringLiteral("  Client work "));
    EXPECT_TRUE(popup->createButton()->isEnabled());
    QTest::mouseClick(popup->createButton(), Qt::LeftButton);
    EXPECT_FALSE(sidebar->footer()->isNaming());
    ASSERT_EQ(SidebarStore::shared().groups().size(), 1);
    const SidebarGroup group = SidebarStore::shared().groups().first();
    EXPECT_EQ(group.name, QStringLiteral("Client work"));
    ASSERT_EQ(group.items.size(), 1);
    EXPECT_EQ(group.items.first().path, tree.path(QStringLiteral("alpha")));
    EXPECT_FALSE(SidebarStore::shared().renamingGroup().has_value());
    settle();

    // Dropping two folders and a file on the header adds the folders.
    auto* section = static_cast<GroupSection*>(shown(group.key()));
    ASSERT_NE(section, nullptr);
    EXPECT_TRUE(dropFiles(section->header(), {tree.path(QStringLiteral("beta")), tree.path(QStringLiteral("notes.txt"))}));
    ASSERT_TRUE(waitUntil([] { return SidebarStore::shared().groups().first().items.size() == 2; }));
    EXPECT_EQ(SidebarStore::shared().groups().first().items.last().path, tree.path(QStringLiteral("beta")));
    settle();
    EXPECT_NE(rowNamed(QStringLiteral("beta")), nullptr);

    // Rename from the group menu; the field commits on Return.
    section = static_cast<GroupSection*>(shown(group.key()));
    QMenu menu;
    section->header()->fillMenu(menu);
    EXPECT_EQ(menuTitles(menu), (QStringList{QStringLiteral("Rename"), QStringLiteral("Add Current Folder"),
                                             QStringLiteral("-"), QStringLiteral("Move Up"), QStringLiteral("Move Down"),
                                             QStringLiteral("-"), QStringLiteral("Delete Group")}));
    menuAction(menu, QStringLiteral("Rename"))->trigger();
    settle();
    auto* field = sidebar->findChild<InlineNameField*>();
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("Clients"));
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(SidebarStore::shared().groups().first().name, QStringLiteral("Clients"));
    EXPECT_NE(findNamed<SectionHeader>(sidebar.get(), QStringLiteral("Clients")), nullptr);

    // Folding hides its rows; deleting removes the section.
    auto* header = findNamed<SectionHeader>(sidebar.get(), QStringLiteral("Clients"));
    QTest::mouseClick(header, Qt::LeftButton, {}, header->toggleRect().center().toPoint());
    settle();
    EXPECT_EQ(rowNamed(QStringLiteral("beta")), nullptr);
    section = static_cast<GroupSection*>(shown(group.key()));
    QMenu again;
    section->header()->fillMenu(again);
    menuAction(again, QStringLiteral("Delete Group"))->trigger();
    settle();
    EXPECT_EQ(shown(group.key()), nullptr);
}

// Dragging a row past its neighbour reorders the group's folders in the store;
// a press that barely moves stays a click and moves nothing.
TEST_F(SidebarViewTest, DraggingAGroupRowReordersItsFolders)
{
    const QUuid id = SidebarStore::shared().newGroup(QStringLiteral("Work"),
                                                     {tree.path(QStringLiteral("alpha")), tree.path(QStringLiteral("beta"))}, false);
    settle();
    const auto order = [&] {
        QStringList names;
        for (const SidebarGroup& group : SidebarStore::shared().groups())
            if (group.id == id)
                for (const SidebarItem& item : group.items)
                    names.append(Paths::fileName(item.path));
        return names;
    };
    ASSERT_EQ(order(), (QStringList{QStringLiteral("alpha"), QStringLiteral("beta")}));
    QWidget* beta = rowNamed(QStringLiteral("beta"));
    ASSERT_NE(beta, nullptr);
    const auto send = [](QWidget* widget, QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(local), widget->mapToGlobal(QPointF(local)), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    const QPoint start(beta->width() / 2, beta->height() / 2);
    send(beta, QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(beta, QEvent::MouseMove, start + QPoint(0, -2), Qt::LeftButton);
    send(beta, QEvent::MouseButtonRelease, start + QPoint(0, -2), Qt::NoButton);
    settle();
    EXPECT_EQ(order(), (QStringList{QStringLiteral("alpha"), QStringLiteral("beta")}));

    beta = rowNamed(QStringLiteral("beta"));
    ASSERT_NE(beta, nullptr);
    const int up = beta->height() + 4;
    send(beta, QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step)
        send(beta, QEvent::MouseMove, start - QPoint(0, up * step / 4), Qt::LeftButton);
    send(beta, QEvent::MouseButtonRelease, start - QPoint(0, up), Qt::NoButton);
    settle();
    EXPECT_EQ(order(), (QStringList{QStringLiteral("beta"), QStringLiteral("alpha")}));
}

TEST_F(SidebarViewTest, AnEmptyGroupShowsItsHintAndItsItemMenuKnowsItsPlace)
{
    const QUuid empty = SidebarStore::shared().newGroup(QStringLiteral("Empty"), {}, false);
    const QUuid full = SidebarStore::shared().newGroup(
        QStringLiteral("Full"), {tree.path(QStringLiteral("alpha")), tree.path(QStringLiteral("beta"))}, false);
    settle();
    EXPECT_NE(shown(SidebarGroup::keyOf(empty))->findChild<QLabel*>(), nullptr);
    auto rows = shown(SidebarGroup::keyOf(full))->findChildren<GroupItemRow*>();
    ASSERT_EQ(rows.size(), 2);
    QMenu first;
    rows[0]->fillMenu(first);
    EXPECT_FALSE(menuAction(first, QStringLiteral("Move Up"))->isEnabled());
    EXPECT_TRUE(menuAction(first, QStringLiteral("Move Down"))->isEnabled());
    QAction* moveTo = menuAction(first, QStringLiteral("Move to Group"));
    ASSERT_NE(moveTo, nullptr);
    EXPECT_EQ(menuTitles(*moveTo->menu()), QStringList{QStringLiteral("Empty")});
    moveTo->menu()->actions().first()->trigger();
    EXPECT_EQ(SidebarStore::shared().groups()[0].items.size(), 1);

    // Renaming to the folder's own name clears the custom name.
    settle();
    rows = shown(SidebarGroup::keyOf(full))->findChildren<GroupItemRow*>();
    QMenu second;
    rows[0]->fillMenu(second);
    menuAction(second, QStringLiteral("Rename…"))->trigger();
    settle();
    auto* field = sidebar->findChild<InlineNameField*>();
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("beta"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(SidebarStore::shared().groups()[1].items[0].name.has_value());
}

TEST_F(SidebarViewTest, SavedSearchesRunInTheActivePaneAndRenameInPlace)
{
    SearchQuery query;
    query.text = QStringLiteral("invoice");
    query.scope = SearchQuery::Scope::below;
    query.folder = tree.path(QStringLiteral("beta"));
    const SavedSearch saved = SidebarStore::shared().save(query);
    settle();
    auto* row = rowNamed(saved.name);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->selected());
    QMenu menu;
    row->menu(menu);
    EXPECT_FALSE(menuAction(menu, QStringLiteral("Move Up"))->isEnabled());
    EXPECT_FALSE(menuAction(menu, QStringLiteral("Move Down"))->isEnabled());
    EXPECT_FALSE(dropFiles(row, {tree.path(QStringLiteral("notes.txt"))}));
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(30, 14));
    ASSERT_TRUE(pane()->currentSearch().has_value());
    EXPECT_TRUE(row->selected());

    menuAction(menu, QStringLiteral("Rename…"))->trigger();
    settle();
    auto* field = sidebar->findChild<InlineNameField*>();
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("   "));
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(SidebarStore::shared().searches().first().name, saved.name);
    EXPECT_FALSE(SidebarStore::shared().renamingSearch().has_value());
    EXPECT_NE(rowNamed(saved.name), nullptr);
}

TEST_F(SidebarViewTest, DropsOnTrashAndTagsActAndReport)
{
    const QString file = tree.path(QStringLiteral("alpha/report.txt"));
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_TRUE(dropFiles(rowNamed(QStringLiteral("Trash")), {file}));
    ASSERT_TRUE(fileWorkDone());
    EXPECT_FALSE(QFile::exists(file));

    const QString notes = tree.path(QStringLiteral("notes.txt"));
    const FinderTag red = FinderTags::standard().first();
    EXPECT_TRUE(dropFiles(rowNamed(red.name), {notes}));
    // The file is written on the pool.
    EXPECT_TRUE(waitUntil([&] { return !FinderTags::read(notes).isEmpty(); }));
    const QList<FinderTag> tags = FinderTags::read(notes);
    ASSERT_EQ(tags.size(), 1);
    EXPECT_EQ(tags.first().name, red.name);
    bool toasted = false;
    for (const Toasts::Toast& toast : Toasts::shared().items())
        toasted |= toast.message == QStringLiteral("Tagged “notes.txt” ") + red.name && toast.symbol == QStringLiteral("tag");
    EXPECT_TRUE(toasted);
}

TEST_F(SidebarViewTest, VolumesFollowMountsAndEjectMovesPanesHomeFirst)
{
    const QString usb = tree.path(QStringLiteral("media/usb"));
    volumes.set({volumes.list.first(), MountedVolume{usb, QStringLiteral("USB"), true, true, false, {}, {}, {}, {}}});
    settle();
    auto* row = rowNamed<SidebarRow>(QStringLiteral("USB"));
    ASSERT_NE(row, nullptr);
    pane()->navigate(tree.path(QStringLiteral("media/usb/photos")));
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QApplication::sendEvent(row, &enter);
    ASSERT_NE(row->ejectButton(), nullptr);
    QTest::mouseClick(row->ejectButton(), Qt::LeftButton);
    EXPECT_EQ(pane()->url(), QDir::homePath());
    EXPECT_EQ(volumes.ejected, QStringList{usb});
    ASSERT_TRUE(waitUntil([] {
        for (const Toasts::Toast& toast : Toasts::shared().items()) {
            if (toast.message == QStringLiteral("Ejected “usb”"))
                return true;
        }
        return false;
    }));

    volumes.set({volumes.list.first()});
    settle();
    EXPECT_EQ(rowNamed(QStringLiteral("USB")), nullptr);
}

TEST_F(SidebarViewTest, FreeSpaceIsReadAgainAfterFileOperationsOnActivationAndWhileShown)
{
    MountedVolume& root = volumes.list.first();
    SidebarRow* row = showRootWithSpace();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->place().trailing, QStringLiteral("5 GB free"));
    const auto shows = [&](const QString& free) {
        return waitUntil([&] { return row->place().trailing == free + QStringLiteral(" free"); });
    };

    // The disk fills and frees without a word from the volume monitor.
    root.availableCapacity = 4'000'000'000;
    FileOperations& operations = FileOperations::shared();
    const auto job = std::make_shared<FileJob>(QStringLiteral("Copying 2 items"));
    operations.appendJob(job);
    operations.removeJob(job);
    ASSERT_TRUE(shows(QStringLiteral("4 GB")));
    EXPECT_EQ(row->toolTip(), QStringLiteral("/ · 4 GB free of 10 GB"));
    EXPECT_EQ(sidebar->volumes().first().trailing, QStringLiteral("4 GB free"));
    EXPECT_EQ(rowNamed<SidebarRow>(QStringLiteral("Computer")), row);   // the row itself changed

    root.availableCapacity = 3'000'000'000;
    sidebar->setCapacityRefreshInterval(std::chrono::milliseconds(10));
    ASSERT_TRUE(shows(QStringLiteral("3 GB")));

    // Hidden, the sidebar reads nothing; becoming the active window again reads at once.
    sidebar->setCapacityRefreshInterval(std::chrono::hours(1));
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    sidebar->hide();
    sidebar->setCapacityRefreshInterval(std::chrono::milliseconds(10));
    root.availableCapacity = 2'000'000'000;
    QTest::qWait(60);
    EXPECT_EQ(row->place().trailing, QStringLiteral("3 GB free"));
    sidebar->setCapacityRefreshInterval(std::chrono::hours(1));
    sidebar->show();
    QApplication::setActiveWindow(sidebar.get());
    ASSERT_TRUE(shows(QStringLiteral("2 GB")));
    EXPECT_EQ(*volumes.readsOnMainThread, 0);
}

TEST_F(SidebarViewTest, AListOfVolumesThatDiffersOnlyInFreeSpaceUpdatesTheRowsWithoutARebuild)
{
    MountedVolume& root = volumes.list.first();
    SidebarRow* row = showRootWithSpace();
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->place().trailing, QStringLiteral("5 GB free"));

    root.availableCapacity = 4'000'000'000;
    volumes.set(volumes.list);
    EXPECT_FALSE(sidebar->isRebuildPending());
    EXPECT_EQ(row->place().trailing, QStringLiteral("4 GB free"));
    EXPECT_EQ(sidebar->volumes().first().trailing, QStringLiteral("4 GB free"));

    // A renamed volume is rebuilt as before.
    root.name = QStringLiteral("System");
    volumes.set(volumes.list);
    EXPECT_TRUE(sidebar->isRebuildPending());
    settle();
    EXPECT_NE(rowNamed<SidebarRow>(QStringLiteral("System")), nullptr);
}

TEST_F(SidebarViewTest, ANetworkShareShowsItsSpaceReadInTheBackgroundAndKeepsItThroughChanges)
{
    MountedVolume share;
    share.path = QStringLiteral("/mnt/team");
    share.name = QStringLiteral("Team");
    share.isLocal = false;   // listed without its space
    volumes.shareSpace.insert(share.path, {2'000'000'000, 8'000'000'000});
    volumes.set(volumes.list + QList<MountedVolume>{share});
    settle();
    const auto trailing = [&] {
        SidebarRow* row = rowNamed<SidebarRow>(QStringLiteral("Team"));
        return row ? row->place().trailing : std::nullopt;
    };
    ASSERT_TRUE(waitUntil([&] { return trailing() == QStringLiteral("2 GB free"); }));

    // Another mount comes: the share's figures stand until it is read again.
    volumes.shareSpace.insert(share.path, {1'000'000'000, 8'000'000'000});
    MountedVolume stick;
    stick.path = QStringLiteral("/media/Stick");
    stick.name = QStringLiteral("Stick");
    volumes.set(volumes.list + QList<MountedVolume>{stick});
    const auto listed = std::find_if(sidebar->volumes().cbegin(), sidebar->volumes().cend(),
                                     [&](const Place& place) { return place.url == share.path; });
    ASSERT_NE(listed, sidebar->volumes().cend());
    EXPECT_EQ(listed->trailing, QStringLiteral("2 GB free"));
    settle();
    ASSERT_NE(rowNamed<SidebarRow>(QStringLiteral("Stick")), nullptr);
    ASSERT_TRUE(waitUntil([&] { return trailing() == QStringLiteral("1 GB free"); }));
    EXPECT_EQ(*volumes.readsOnMainThread, 0);
}

TEST_F(SidebarViewTest, TheCustomizeButtonTogglesTheSettingsSheet)
{
    QTest::mouseClick(sidebar->footer()->customizeButton(), Qt::LeftButton);
    EXPECT_EQ(window->customizing(), CustomizeTab::sidebar);
    window->setCustomizing(CustomizeTab::appearance);
    QTest::mouseClick(sidebar->footer()->customizeButton(), Qt::LeftButton);
    EXPECT_FALSE(window->customizing().has_value());
}

struct AddMenuCase {
    const char* name;
    bool single;
    bool favorite;
    bool inGroup;
    int groups;
    QStringList top;
    QStringList submenu;
};

class AddToSidebarMenuTest : public ::testing::TestWithParam<AddMenuCase> {
protected:
    void SetUp() override { resetSidebarStore(); }
    void TearDown() override { resetSidebarStore(); }
    TempTree tree{QStringLiteral("a/\nb/\n")};
};

TEST_P(AddToSidebarMenuTest, OffersWhatAppliesToTheFolders)
{
    const AddMenuCase& c = GetParam();
    SidebarStore& store = SidebarStore::shared();
    const QString a = tree.path(QStringLiteral("a"));
    if (c.favorite)
        store.addFavorites({a});
    for (int i = 0; i < c.groups; ++i)
        store.newGroup(QStringLiteral("G%1").arg(i + 1), c.inGroup && i == 0 ? QList<QString>{a} : QList<QString>{}, false);
    QMenu menu;
    const QList<QString> urls = c.single ? QList<QString>{a} : QList<QString>{a, tree.path(QStringLiteral("b"))};
    AddToSidebarMenu::append(menu, urls, store);
    EXPECT_EQ(menuTitles(menu), c.top);
    if (QAction* add = menuAction(menu, QStringLiteral("Add to Sidebar"))) {
        EXPECT_EQ(menuTitles(*add->menu()), c.submenu);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddToSidebarMenuTest,
    ::testing::Values(
        AddMenuCase{"SeveralFolders", false, false, false, 2, {QStringLiteral("Add to Sidebar")},
                    {QStringLiteral("Favorites"), QStringLiteral("-"), QStringLiteral("G1"), QStringLiteral("G2"),
                     QStringLiteral("-"), QStringLiteral("New Group…")}},
        AddMenuCase{"NoGroups", true, false, false, 0, {QStringLiteral("Add to Sidebar")},
                    {QStringLiteral("Favorites"), QStringLiteral("-"), QStringLiteral("New Group…")}},
        AddMenuCase{"FavoriteNoGroups", true, true, false, 0,
                    {QStringLiteral("Remove from Favorites"), QStringLiteral("Add to Sidebar")},
                    {QStringLiteral("New Group…")}},
        AddMenuCase{"FavoriteAndGrouped", true, true, true, 1,
                    {QStringLiteral("Remove from Favorites"), QStringLiteral("Remove from Sidebar")}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AddToSidebarMenuActions, NewGroupStartsRenamingAndRemoveFromSidebarUnpins)
{
    resetSidebarStore();
    TempTree tree(QStringLiteral("a/\n"));
    const QString a = tree.path(QStringLiteral("a"));
    QMenu menu;
    AddToSidebarMenu::append(menu, {a}, SidebarStore::shared());
    menuAction(*menuAction(menu, QStringLiteral("Add to Sidebar"))->menu(), QStringLiteral("New Group…"))->trigger();
    ASSERT_EQ(SidebarStore::shared().groups().size(), 1);
    EXPECT_EQ(SidebarStore::shared().groups().first().name, QStringLiteral("New Group"));
    EXPECT_EQ(SidebarStore::shared().renamingGroup(), SidebarStore::shared().groups().first().id);
    QMenu again;
    AddToSidebarMenu::append(again, {a}, SidebarStore::shared());
    menuAction(again, QStringLiteral("Remove from Sidebar"))->trigger();
    EXPECT_FALSE(SidebarStore::shared().contains(a));
    resetSidebarStore();
}

} // namespace

namespace {

TEST_F(SidebarViewTest, FilesDroppedOnAFavoriteMoveIntoItsFolder)
{
    const QString beta = tree.path(QStringLiteral("beta"));
    SidebarStore::shared().addFavorites({beta});
    settle();
    const QString file = tree.path(QStringLiteral("notes.txt"));
    EXPECT_EQ(DropActions::dropMode({file}, beta, Qt::NoModifier), TransferMode::move);
    EXPECT_EQ(DropActions::dropMode({file}, beta, Qt::ControlModifier), TransferMode::copy);
    EXPECT_TRUE(dropFiles(rowNamed(QStringLiteral("beta")), {file}));
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(beta + QStringLiteral("/notes.txt")); }));
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace

namespace {

QList<SidebarRowBase*> hoveredRows(QWidget* sidebar)
{
    QList<SidebarRowBase*> lit;
    for (SidebarRowBase* row : sidebar->findChildren<SidebarRowBase*>()) {
        if (row->isHovering())
            lit.append(row);
    }
    return lit;
}

void wheelDown(QWidget* viewport, const QPoint& at)
{
    QWheelEvent wheel(QPointF(at), QPointF(viewport->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
}

} // namespace

TEST_F(SidebarViewTest, AfterAWheelScrollTheHoverFollowsThePointerAndLeavesWithIt)
{
    sidebar->resize(SidebarView::sidebarWidth, 320);
    settle();
    auto* scroll = sidebar->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QWidget* viewport = scroll->viewport();
    QWidget* content = scroll->widget();
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // The row at a point of the viewport when the content is scrolled by `offset`.
    const auto rowAt = [&](int y, int offset) -> SidebarRowBase* {
        for (QWidget* at = content->childAt(100, y + offset); at && at != content; at = at->parentWidget()) {
            if (auto* row = qobject_cast<SidebarRowBase*>(at))
                return row;
        }
        return nullptr;
    };
    // One wheel step's scroll, measured with the pointer away.
    QCursor::setPos(sidebar->mapToGlobal(QPoint(-50, -50)));
    drainEvents(50);
    wheelDown(viewport, QPoint(100, 100));
    const int step = bar->value();
    ASSERT_GT(step, 0);
    bar->setValue(0);
    // A point over one row that another row moves under, and a third row elsewhere.
    int y = -1;
    for (int candidate = 4; candidate < viewport->height() && y < 0; candidate += 2) {
        if (rowAt(candidate, 0) && rowAt(candidate, step) && rowAt(candidate, 0) != rowAt(candidate, step))
            y = candidate;
    }
    ASSERT_GE(y, 0);
    const auto moveTo = [&](QPoint local) {
        QCursor::setPos(viewport->mapToGlobal(local));
        drainEvents(50);
    };

    for (const bool onToAnotherRow : {false, true}) {
        SCOPED_TRACE(onToAnotherRow ? "then onto another row" : "then out of the sidebar");
        bar->setValue(0);
        moveTo(QPoint(100, y));
        ASSERT_EQ(hoveredRows(sidebar.get()), QList<SidebarRowBase*>{rowAt(y, 0)});
        wheelDown(viewport, QPoint(100, y));
        ASSERT_EQ(bar->value(), step);
        SidebarRowBase* underPointer = rowAt(y, step);
        EXPECT_EQ(hoveredRows(sidebar.get()), QList<SidebarRowBase*>{underPointer});
        if (onToAnotherRow) {
            int other = -1;
            for (int candidate = 4; candidate < viewport->height() && other < 0; candidate += 2) {
                if (rowAt(candidate, step) && rowAt(candidate, step) != underPointer && rowAt(candidate, step) != rowAt(y, 0))
                    other = candidate;
            }
            ASSERT_GE(other, 0);
            moveTo(QPoint(100, other));
            EXPECT_EQ(hoveredRows(sidebar.get()), QList<SidebarRowBase*>{rowAt(other, step)});
        }
        QCursor::setPos(sidebar->mapToGlobal(QPoint(-50, -50)));
        drainEvents(50);
        EXPECT_TRUE(hoveredRows(sidebar.get()).isEmpty());
    }
}

namespace {

RGBA rgbaOf(const QColor& colour)
{
    return {colour.redF(), colour.greenF(), colour.blueF(), 1};
}

// The pixel of `area` in `image` that stands out most from `fill` (a glyph's core), as a contrast ratio.
double strongestContrast(const QImage& image, const QRect& area, const QColor& fill)
{
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, RGBA::contrast(rgbaOf(image.pixelColor(x, y)), rgbaOf(fill)));
    return best;
}

} // namespace

TEST_F(SidebarViewTest, InTheDarkThemeMenusScrollBarsAndTheSidebarAreDarkAndTheSelectedRowReads)
{
    // The palette follows while it lives; the appearance goes back afterwards.
    struct DarkScope {
        AppearanceMode before = ThemeStore::shared().appearanceMode();
        ThemePalette palette;
        DarkScope() { ThemeStore::shared().setAppearanceMode(AppearanceMode::dark); }
        ~DarkScope() { ThemeStore::shared().setAppearanceMode(before); }
    } dark;
    settle();

    // What Qt's style draws takes the theme's dark colours; menu symbols read on the menu.
    QMenu menu(sidebar.get());
    QScrollBar bar(Qt::Vertical);
    for (QWidget* stock : std::initializer_list<QWidget*>{&menu, &bar}) {
        EXPECT_LT(stock->palette().color(QPalette::Window).lightness(), 128) << stock->metaObject()->className();
        EXPECT_LT(stock->palette().color(QPalette::Base).lightness(), 128) << stock->metaObject()->className();
    }
    const QImage symbol = MenuSymbol::icon(QStringLiteral("trash")).pixmap(16).toImage();
    ASSERT_FALSE(symbol.isNull());
    EXPECT_GE(strongestContrast(symbol, symbol.rect(), menu.palette().color(QPalette::Base)), 4.5);

    // The sidebar shows its own colour, and the selected row's title reads on its fill.
    auto* trash = rowNamed(QStringLiteral("Trash"));
    ASSERT_NE(trash, nullptr);
    QTest::mouseClick(trash, Qt::LeftButton, {}, QPoint(30, 14));
    ASSERT_TRUE(trash->selected());
    const QImage shown = sidebar->grab().toImage();
    const QPoint besideRows = trash->mapTo(sidebar.get(), QPoint(-4, trash->height() / 2));
    EXPECT_EQ(shown.pixelColor(besideRows).name(), Theme::sidebar.color().name());
    const QPoint origin = trash->mapTo(sidebar.get(), QPoint(0, 0));
    const QColor fill = shown.pixelColor(origin + QPoint(trash->width() - 6, trash->height() / 2));
    const QRect title(origin + QPoint(SidebarRowBase::sidePadding + SidebarRowBase::markSlot + SidebarRowBase::spacing, 4),
                      QSize(40, trash->height() - 8));
    EXPECT_GE(strongestContrast(shown, title, fill), 4.5) << fill.name().toStdString();
}

// A section moves when dragged by its header, the press going where the
// window sends it (to the widget under the pointer): a group's header as a
// built-in section's.
TEST_F(SidebarViewTest, SectionsAreDraggedByTheirHeadersGroupsAsBuiltInOnes)
{
    const QUuid id = SidebarStore::shared().newGroup(QStringLiteral("Work"), {tree.path(QStringLiteral("alpha"))}, false);
    settle();
    const QString group = SidebarStore::shared().groups().first().key();
    ASSERT_EQ(id.toString(QUuid::WithoutBraces).toUpper(), group);
    QWindow* window = sidebar->windowHandle();
    ASSERT_NE(window, nullptr);
    // Drags the header of section `key` by `distance` points down, in steps.
    const auto drag = [&](const QString& key, int distance) {
        QWidget* section = shown(key);
        ASSERT_NE(section, nullptr);
        const QPoint start = section->mapTo(sidebar.get(), QPoint(40, SectionHeader::rowHeight / 2));
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(window, start + QPoint(0, distance * step / 8));
        QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(0, distance));
        settle();
    };
    const auto below = [](const QString& key, const QString& other) {
        const QStringList order = SidebarStore::shared().sections();
        return order.indexOf(key) > order.indexOf(other);
    };
    ASSERT_FALSE(below(group, QStringLiteral("locations")));
    QWidget* locations = shown(QStringLiteral("locations"));
    ASSERT_NE(locations, nullptr);
    drag(group, locations->mapTo(sidebar.get(), QPoint(0, locations->height())).y()
                    - shown(group)->mapTo(sidebar.get(), QPoint(0, 0)).y());
    EXPECT_TRUE(below(group, QStringLiteral("locations")));
    EXPECT_FALSE(SidebarStore::shared().collapsed().contains(group)) << "the press was taken as a click";

    // Locations, built in, is dragged back below the group.
    ASSERT_FALSE(below(QStringLiteral("locations"), group));
    drag(QStringLiteral("locations"), shown(group)->mapTo(sidebar.get(), QPoint(0, shown(group)->height())).y()
                                          - shown(QStringLiteral("locations"))->mapTo(sidebar.get(), QPoint(0, 0)).y());
    EXPECT_TRUE(below(QStringLiteral("locations"), group));

    // Favorites, whose header also takes drops, below the section after it.
    const QStringList keys = shownKeys();
    ASSERT_GE(keys.size(), 2);
    ASSERT_EQ(keys[0], QStringLiteral("favorites"));
    QWidget* next = shown(keys[1]);
    drag(QStringLiteral("favorites"), next->mapTo(sidebar.get(), QPoint(0, next->height())).y()
                                          - shown(QStringLiteral("favorites"))->mapTo(sidebar.get(), QPoint(0, 0)).y());
    EXPECT_TRUE(below(QStringLiteral("favorites"), keys[1]));
}
