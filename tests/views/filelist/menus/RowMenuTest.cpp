#include "views/filelist/menus/RowMenu.h"

#include "model/palette/PaletteState.h"
#include "platform/desktop/Pasteboard.h"
#include "services/fileops/Clipboard.h"
#include "services/fileops/Shelf.h"
#include "services/folders/TrashLog.h"
#include "platform/files/MainThreadCalls.h"
#include "views/filelist/menus/BackgroundMenu.h"
#include "views/header/SelectionMoreMenu.h"

#include "../../sidebar/SidebarTestSupport.h"
#include "../FileListTestSupport.h"
#include "EventLoop.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const QString rowMenuTagsEntry = QStringLiteral("[Tags]");
const QString rowMenuSidebarEntry = QStringLiteral("[Add to Sidebar]");

// The menu of `name` in the left pane, after selecting `selected` there.
QStringList rowMenuTitles(FileListFixture& fixture, const QString& name, const QStringList& selected)
{
    QSet<QString> selection;
    for (const QString& each : selected)
        selection.insert(fixture.tree.path(each));
    fixture.left->setSelection(selection);
    RowMenu menu(fixture.context(fixture.left), FileListFixture::item(*fixture.left, name));
    return fileListMenuTitles(menu);
}

TEST(RowMenu, ListsTheEntriesThatApplyToTheClickedItem)
{
    resetSidebarStore();
    const QString tree = QStringLiteral("a.txt\nb.txt\nphotos/\nC.ZIP\nScan.pdf\n");
    const QStringList fileMenu{
        QStringLiteral("Open"),   QStringLiteral("[Open With]"), QStringLiteral("Quick Look"), QStringLiteral("Get Info"),  rowMenuTagsEntry,
        QStringLiteral("Move to…"), QStringLiteral("Copy to…"),
        QStringLiteral("Add to Shelf"), QStringLiteral("Show in File Manager"), QStringLiteral("-"),
        QStringLiteral("Rename"), QStringLiteral("Duplicate"), QStringLiteral("Cut"),
        QStringLiteral("Copy"),   QStringLiteral("-"),         QStringLiteral("Compress to Zip"),
        QStringLiteral("-"),      QStringLiteral("Copy Path"), QStringLiteral("Copy Relative Path"),
        QStringLiteral("-"),      QStringLiteral("Move to Trash"),
    };
    QStringList folderMenu = fileMenu;
    folderMenu.insert(1, QStringLiteral("Open in New Tab"));
    folderMenu.insert(2, rowMenuSidebarEntry);
    QStringList listingMenu = fileMenu;
    listingMenu.insert(8, QStringLiteral("Show in Enclosing Folder"));
    QStringList archiveMenu = fileMenu;
    archiveMenu.insert(archiveMenu.indexOf(QStringLiteral("Compress to Zip")) + 1, QStringLiteral("Extract Here"));
    QStringList pdfMenu = fileMenu;
    pdfMenu.insert(pdfMenu.indexOf(QStringLiteral("Copy")) + 1, QStringLiteral("Copy Text"));
    pdfMenu.insert(pdfMenu.indexOf(QStringLiteral("Copy")) + 1, QStringLiteral("Combine into PDF"));
    QStringList splitMenu = fileMenu;
    const qsizetype afterCompress = splitMenu.indexOf(QStringLiteral("Compress to Zip")) + 1;
    splitMenu.insert(afterCompress, QStringLiteral("Move to Other Pane"));
    splitMenu.insert(afterCompress, QStringLiteral("Copy to Other Pane"));
    splitMenu.insert(afterCompress, QStringLiteral("-"));

    struct Case {
        const char* what;
        bool split;
        bool listing;
        QString clicked;
        QStringList selected;
        QStringList expected;
    };
    const Case cases[] = {
        {"a file", false, false, QStringLiteral("a.txt"), {}, fileMenu},
        {"a folder", false, false, QStringLiteral("photos"), {}, folderMenu},
        {"one of two selected", false, false, QStringLiteral("a.txt"), {QStringLiteral("a.txt"), QStringLiteral("photos")},
         [&] {
             QStringList compared = fileMenu;
             compared.insert(compared.indexOf(QStringLiteral("Get Info")) + 1, QStringLiteral("Compare"));
             return compared;
         }()},
        {"a folder outside the selection", false, false, QStringLiteral("photos"),
         {QStringLiteral("a.txt"), QStringLiteral("b.txt")}, folderMenu},
        {"a file in a virtual listing", false, true, QStringLiteral("a.txt"), {}, listingMenu},
        {"a file in a split tab", true, false, QStringLiteral("b.txt"), {}, splitMenu},
        {"an archive (its extension in any case)", false, false, QStringLiteral("C.ZIP"), {}, archiveMenu},
        {"a PDF", false, false, QStringLiteral("Scan.pdf"), {}, pdfMenu},
    };
    for (const Case& c : cases) {
        FileListFixture fixture(tree, c.split);
        ASSERT_TRUE(fixture.loadedAll()) << c.what;
        if (c.listing)
            fixture.left->setListing(Listing{Listing::Kind::recents()});
        EXPECT_EQ(rowMenuTitles(fixture, c.clicked, c.selected), c.expected) << c.what;
    }

    // An item the trash log knows offers Put Back.
    FileListFixture fixture(tree);
    ASSERT_TRUE(fixture.loadedAll());
    const QString logged = fixture.tree.path(QStringLiteral("b.txt"));
    TrashLog::shared().record(logged, QStringLiteral("/elsewhere/b.txt"));
    QStringList putBackMenu = fileMenu;
    putBackMenu.insert(putBackMenu.indexOf(QStringLiteral("Show in File Manager")), QStringLiteral("Put Back"));
    EXPECT_EQ(rowMenuTitles(fixture, QStringLiteral("b.txt"), {}), putBackMenu);
    TrashLog::shared().forget(logged);
}

TEST(RowMenu, ActionsOnAnUnselectedItemFocusThePaneAndSelectItFirst)
{
    FileListFixture fixture(QStringLiteral("a.txt\nb.txt\nc.txt\n"), true);
    ASSERT_TRUE(fixture.loadedAll());
    const QString a = fixture.tree.path(QStringLiteral("a.txt"));
    const QString b = fixture.tree.path(QStringLiteral("b.txt"));
    const QString c = fixture.tree.path(QStringLiteral("c.txt"));
    fixture.right->setSelection({a, b});

    RowMenu menu(fixture.context(fixture.right), FileListFixture::item(*fixture.right, QStringLiteral("c.txt")));
    fileListMenuEntry(menu, QStringLiteral("Rename"))->trigger();
    EXPECT_EQ(fixture.focusCalls, 1);
    EXPECT_EQ(fixture.window.activeTab()->activePane(), fixture.right);
    EXPECT_EQ(fixture.right->selection(), QSet<QString>{c});
    EXPECT_EQ(fixture.right->renaming(), c);
}

TEST(RowMenu, ActionsOnASelectedItemApplyToTheWholeSelection)
{
    Pasteboard::general().writeFileURLs({});
    FileListFixture fixture(QStringLiteral("a.txt\nb.txt\nc.txt\n"));
    ASSERT_TRUE(fixture.loadedAll());
    const QString a = fixture.tree.path(QStringLiteral("a.txt"));
    const QString c = fixture.tree.path(QStringLiteral("c.txt"));
    fixture.left->setSelection({a, c});

    const FileItem clicked = FileListFixture::item(*fixture.left, QStringLiteral("c.txt"));
    RowMenu menu(fixture.context(fixture.left), clicked);
    fileListMenuEntry(menu, QStringLiteral("Copy"))->trigger();
    EXPECT_EQ(Pasteboard::general().readFileURLs(), (QList<QString>{a, c}));
    EXPECT_EQ(fixture.left->selection(), (QSet<QString>{a, c}));

    fileListMenuEntry(menu, QStringLiteral("Cut"))->trigger();
    EXPECT_EQ(Clipboard::shared().cutURLs(), (QSet<QString>{a, c}));
    Clipboard::shared().setCutURLs({});

    fileListMenuEntry(menu, QStringLiteral("Get Info"))->trigger();
    EXPECT_EQ(fixture.window.infoFor(), (QList<QString>{a, c}));

    Shelf::shared().setItems({});
    fileListMenuEntry(menu, QStringLiteral("Add to Shelf"))->trigger();
    ASSERT_TRUE(waitUntil([] { return !Shelf::shared().isAdding(); }));
    EXPECT_EQ(Shelf::shared().items(), (QList<QString>{a, c}));
    Shelf::shared().setItems({});
    Pasteboard::general().writeFileURLs({});

    // Move to… and Copy to… open the palette to pick where the selection goes.
    PaletteState& palette = fixture.window.palette();
    for (const auto& [title, mode] : {std::pair{QStringLiteral("Move to…"), TransferMode::move},
                                      std::pair{QStringLiteral("Copy to…"), TransferMode::copy}}) {
        palette.close();
        fileListMenuEntry(menu, title)->trigger();
        EXPECT_TRUE(palette.isOpen()) << title.toStdString();
        ASSERT_TRUE(palette.destination()) << title.toStdString();
        EXPECT_EQ(QSet<QString>(palette.destination()->urls.cbegin(), palette.destination()->urls.cend()),
                  (QSet<QString>{a, c}));
        EXPECT_EQ(palette.destination()->mode, mode);
    }
    palette.close();
}

TEST(RowMenu, CopyPathEntriesRunTheCatalogCommandsOnTheTargets)
{
    FileListFixture fixture(QStringLiteral("repo/.git/HEAD\nrepo/src/a.txt\nrepo/src/b.txt\nrepo/src/c.txt\n"));
    fixture.left->navigate(fixture.tree.path(QStringLiteral("repo/src")));
    ASSERT_TRUE(fixture.loadedAll());
    const QString a = fixture.tree.path(QStringLiteral("repo/src/a.txt"));
    const QString b = fixture.tree.path(QStringLiteral("repo/src/b.txt"));
    const QString c = fixture.tree.path(QStringLiteral("repo/src/c.txt"));
    fixture.left->setSelection({a, b});

    // An unselected item: the targets are it alone, made the selection first.
    RowMenu unselected(fixture.context(fixture.left), FileListFixture::item(*fixture.left, QStringLiteral("c.txt")));
    for (const QString& title : {QStringLiteral("Copy Path"), QStringLiteral("Copy Relative Path")}) {
        QAction* entry = fileListMenuEntry(unselected, title);
        ASSERT_NE(entry, nullptr) << title.toStdString();
        EXPECT_TRUE(entry->shortcut().isEmpty()) << title.toStdString();
    }
    Pasteboard::general().writeString(QString());
    fileListMenuEntry(unselected, QStringLiteral("Copy Relative Path"))->trigger();
    // The copy waits for the root of the items' folder, looked up off the main thread.
    EXPECT_TRUE(waitUntil([] { return Pasteboard::general().readString() == QStringLiteral("src/c.txt"); }));
    EXPECT_EQ(fixture.left->selection(), QSet<QString>{c});
    EXPECT_EQ(fixture.focusCalls, 1);

    // One of several selected items: every selected path, in display order.
    fixture.left->setSelection({a, b});
    RowMenu selected(fixture.context(fixture.left), FileListFixture::item(*fixture.left, QStringLiteral("b.txt")));
    fileListMenuEntry(selected, QStringLiteral("Copy Path"))->trigger();
    EXPECT_EQ(Pasteboard::general().readString(), a + u'\n' + b);
    EXPECT_EQ(fixture.left->selection(), (QSet<QString>{a, b}));
}

TEST(RowMenu, FolderEntriesOpenTabsAndOfferLinkedFoldersToTheSidebar)
{
    resetSidebarStore();
    FileListFixture fixture(QStringLiteral("real/\nlink -> real\n"));
    ASSERT_TRUE(fixture.loadedAll());
    const FileItem link = FileListFixture::item(*fixture.left, QStringLiteral("link"));
    ASSERT_TRUE(link.isFolder);

    RowMenu menu(fixture.context(fixture.left), link);
    QAction* sidebar = fileListMenuEntry(menu, QStringLiteral("Add to Sidebar"));
    ASSERT_TRUE(sidebar && sidebar->menu());
    fileListMenuEntry(*sidebar->menu(), QStringLiteral("Favorites"))->trigger();
    EXPECT_TRUE(SidebarStore::shared().isFavorite(fixture.tree.path(QStringLiteral("real"))));
    EXPECT_EQ(fixture.left->selection(), QSet<QString>{}); // the sidebar entries leave the selection alone
    EXPECT_EQ(fixture.focusCalls, 0);

    fileListMenuEntry(menu, QStringLiteral("Open in New Tab"))->trigger();
    EXPECT_EQ(fixture.window.tabs().size(), 2);
    EXPECT_EQ(fixture.left->selection(), QSet<QString>{link.url});
    resetSidebarStore();
}

TEST(RowMenu, ShowInEnclosingFolderRevealsTheClickedItemInTheActivePaneWithoutPreparing)
{
    FileListFixture fixture(QStringLiteral("one/a.txt\none/b.txt\ntwo/\n"), true);
    fixture.left->navigate(fixture.tree.path(QStringLiteral("one")));
    fixture.right->navigate(fixture.tree.path(QStringLiteral("two")));
    ASSERT_TRUE(fixture.loadedAll());
    const QString a = fixture.tree.path(QStringLiteral("one/a.txt"));
    const QString b = fixture.tree.path(QStringLiteral("one/b.txt"));
    fixture.left->setListing(Listing{Listing::Kind::recents()});
    fixture.left->setSelection({a, b});
    fixture.window.activeTab()->activate(*fixture.right);

    RowMenu menu(fixture.context(fixture.left), FileListFixture::item(*fixture.left, QStringLiteral("b.txt")));
    fileListMenuEntry(menu, QStringLiteral("Show in Enclosing Folder"))->trigger();
    EXPECT_EQ(fixture.focusCalls, 0);
    EXPECT_EQ(fixture.window.activeTab()->activePane(), fixture.right);
    EXPECT_EQ(fixture.left->selection(), (QSet<QString>{a, b}));
    ASSERT_TRUE(waitUntil([&] { return fixture.right->selection() == QSet<QString>{b}; }));
    EXPECT_EQ(fixture.right->url(), fixture.tree.path(QStringLiteral("one")));
}

TEST(RowMenu, TransfersToTheOtherPaneOfASplitTab)
{
    FileListFixture fixture(QStringLiteral("one/a.txt = a\none/b.txt = b\ntwo/\n"), true);
    fixture.left->navigate(fixture.tree.path(QStringLiteral("one")));
    fixture.right->navigate(fixture.tree.path(QStringLiteral("two")));
    ASSERT_TRUE(fixture.loadedAll());

    RowMenu menu(fixture.context(fixture.left), FileListFixture::item(*fixture.left, QStringLiteral("b.txt")));
    fileListMenuEntry(menu, QStringLiteral("Copy to Other Pane"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(fixture.tree.path(QStringLiteral("two/b.txt"))); }));
    EXPECT_FALSE(QFileInfo::exists(fixture.tree.path(QStringLiteral("two/a.txt"))));
    EXPECT_TRUE(QFileInfo::exists(fixture.tree.path(QStringLiteral("one/b.txt"))));
}

} // namespace

TEST(RowMenu, TheContextMenusAskNoFileSystemFromTheMainThread)
{
    resetSidebarStore();
    FileListFixture fixture(QStringLiteral("a.txt\nphotos/\nphotos/p.png\nb.md\n"));
    ASSERT_TRUE(fixture.loadedAll());
    fixture.left->setSelection({fixture.tree.path(QStringLiteral("a.txt")), fixture.tree.path(QStringLiteral("b.md"))});
    // What the menus show comes from the models and the caches, filled off
    // the main thread: a share that stops answering holds none of it.
    MainThreadCalls::startRecording();
    for (const QString& name : {QStringLiteral("a.txt"), QStringLiteral("photos")}) {
        RowMenu menu(fixture.context(fixture.left), FileListFixture::item(*fixture.left, name));
        for (QAction* action : menu.actions()) {
            if (action->menu())
                emit action->menu()->aboutToShow();
        }
    }
    BackgroundMenu background(fixture.context(fixture.left));
    std::unique_ptr<QMenu> more(SelectionMoreMenu::build(fixture.left->selectedItems(), fixture.window, [] {}));
    for (QAction* action : more->actions()) {
        if (action->menu())
            emit action->menu()->aboutToShow();
    }
    const QStringList recorded = MainThreadCalls::recorded();
    MainThreadCalls::stopRecording();
    EXPECT_EQ(recorded, QStringList{});
}
