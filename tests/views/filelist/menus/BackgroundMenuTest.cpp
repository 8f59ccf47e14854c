#include "views/filelist/menus/BackgroundMenu.h"

#include "platform/desktop/Pasteboard.h"

#include "../../sidebar/SidebarTestSupport.h"
#include "../FileListTestSupport.h"

#include <QFileInfo>
#include "FileWork.h"

#include <gtest/gtest.h>

namespace {

TEST(BackgroundMenu, ListsTheFolderEntriesOnlyForAFolder)
{
    resetSidebarStore();
    const QStringList tail{QStringLiteral("Get Info"), QStringLiteral("Show in File Manager"),
                           QStringLiteral("[Add to Sidebar]")};
    const QStringList newItems{QStringLiteral("New Folder"), QStringLiteral("New File"), QStringLiteral("New Note"),
                               QStringLiteral("-")};
    struct Case {
        const char* what;
        std::optional<Listing> listing;
        bool filesOnClipboard;
        QStringList expected;
    };
    // Tidying is offered, disabled, over a listing.
    const QStringList listingHead{QStringLiteral("(Tidy Up Folder…)"), QStringLiteral("-")};
    const Case cases[] = {
        {"a folder, nothing to paste", std::nullopt, false,
         newItems + QStringList{QStringLiteral("(Paste)"), QStringLiteral("Tidy Up Folder…"), QStringLiteral("-")} + tail},
        {"a folder, files to paste", std::nullopt, true,
         newItems + QStringList{QStringLiteral("Paste"), QStringLiteral("Tidy Up Folder…"), QStringLiteral("-")} + tail},
        {"a search", Listing{Listing::Kind::search(SearchQuery{})}, true, listingHead + tail},
        {"the Trash", Listing{Listing::Kind::trash()}, false, listingHead + tail},
        {"Recents", Listing{Listing::Kind::recents()}, false, listingHead + tail},
    };
    for (const Case& c : cases) {
        FileListFixture fixture(QStringLiteral("a.txt\n"));
        ASSERT_TRUE(fixture.loadedAll());
        fixture.left->setListing(c.listing);
        Pasteboard::general().writeFileURLs(c.filesOnClipboard ? QList<QString>{fixture.tree.path(QStringLiteral("a.txt"))}
                                                               : QList<QString>{});
        BackgroundMenu menu(fixture.context(fixture.left));
        EXPECT_EQ(fileListMenuTitles(menu), c.expected) << c.what;
    }
    Pasteboard::general().writeFileURLs({});
}

TEST(BackgroundMenu, GetInfoFocusesThePaneAndShowsItsFolder)
{
    FileListFixture fixture(QStringLiteral("left/a.txt\nright/b.txt\n"), true);
    fixture.left->navigate(fixture.tree.path(QStringLiteral("left")));
    fixture.right->navigate(fixture.tree.path(QStringLiteral("right")));
    ASSERT_TRUE(fixture.loadedAll());
    fixture.right->setSelection({fixture.tree.path(QStringLiteral("right/b.txt"))});

    BackgroundMenu menu(fixture.context(fixture.right));
    fileListMenuEntry(menu, QStringLiteral("Get Info"))->trigger();
    EXPECT_EQ(fixture.focusCalls, 1);
    EXPECT_EQ(fixture.window.activeTab()->activePane(), fixture.right);
    EXPECT_TRUE(fixture.right->selection().isEmpty());
    EXPECT_EQ(fixture.window.infoFor(), QList<QString>{fixture.tree.path(QStringLiteral("right"))});
}

TEST(BackgroundMenu, NewItemsGoIntoThisPanesFolder)
{
    FileListFixture fixture(QStringLiteral("left/\nright/\n"), true);
    fixture.left->navigate(fixture.tree.path(QStringLiteral("left")));
    fixture.right->navigate(fixture.tree.path(QStringLiteral("right")));
    ASSERT_TRUE(fixture.loadedAll());

    BackgroundMenu menu(fixture.context(fixture.right));
    fileListMenuEntry(menu, QStringLiteral("New File"))->trigger();
    EXPECT_EQ(fixture.window.activeTab()->activePane(), fixture.right);
    ASSERT_TRUE(fileWorkDone());
    EXPECT_TRUE(QFileInfo::exists(fixture.tree.path(QStringLiteral("right/untitled.txt"))));
    EXPECT_FALSE(QFileInfo::exists(fixture.tree.path(QStringLiteral("left/untitled.txt"))));
}

TEST(BackgroundMenu, AddToSidebarOffersThisPanesFolderEvenWhenAnotherPaneIsActive)
{
    resetSidebarStore();
    FileListFixture fixture(QStringLiteral("left/\nright/\n"), true);
    fixture.right->navigate(fixture.tree.path(QStringLiteral("right")));
    ASSERT_TRUE(fixture.loadedAll());

    BackgroundMenu menu(fixture.context(fixture.right));
    QAction* sidebar = fileListMenuEntry(menu, QStringLiteral("Add to Sidebar"));
    ASSERT_TRUE(sidebar && sidebar->menu());
    fileListMenuEntry(*sidebar->menu(), QStringLiteral("Favorites"))->trigger();
    EXPECT_TRUE(SidebarStore::shared().isFavorite(fixture.tree.path(QStringLiteral("right"))));
    EXPECT_EQ(fixture.focusCalls, 0);
    EXPECT_EQ(fixture.window.activeTab()->activePane(), fixture.left);
    resetSidebarStore();
}

} // namespace
