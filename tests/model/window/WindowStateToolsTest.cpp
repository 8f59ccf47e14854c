#include "model/pane/PaneState.h"
#include "model/sidebar/SidebarStore.h"
#include "model/window/DialogRequest.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "platform/settings/UserDefaults.h"
#include "services/folders/TrashLog.h"

#include "EventLoop.h"
#include "KeyWindowFixture.h"
#include "PaneTestSupport.h"
#include "TreeBuilder.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

class WindowStateToolsTest : public KeyWindowFixture {
protected:
    WindowStateToolsTest() : KeyWindowFixture(QStringLiteral("a.txt = a\nsub/b.txt = b\nx.txt = first\n")) {}

    void showFolder(const QString& folder)
    {
        pane().navigate(folder);
        ASSERT_TRUE(waitUntil([&] { return pane().url() == folder && loaded(pane()); }));
    }
    // The path in the Trash of an item trashed from `former`.
    static QString trashedFrom(const QString& former)
    {
        for (auto entry = TrashLog::shared().entries().cbegin(); entry != TrashLog::shared().entries().cend(); ++entry) {
            if (entry.value() == former && QFileInfo::exists(entry.key()))
                return entry.key();
        }
        return {};
    }
};

} // namespace

TEST_F(WindowStateToolsTest, PutBackRestoresLoggedItemsWithoutEverSharingOrReplacingADestination)
{
    const QString a = at(QStringLiteral("a.txt"));
    const QString b = at(QStringLiteral("sub/b.txt"));
    const QString x = at(QStringLiteral("x.txt"));
    QCoro::waitFor(ops().trash({a, b, x}, QStringLiteral("Move to Trash"), nullptr, false));
    // A second x.txt trashed from the same place; a new a.txt stands in the old one's place.
    tree.add(QStringLiteral("x.txt = second\na.txt = new"));
    QCoro::waitFor(ops().trash({x}, QStringLiteral("Move to Trash"), nullptr, false));
    ASSERT_TRUE(QDir(at(QStringLiteral("sub"))).removeRecursively());
    const QString trashedA = trashedFrom(a);
    const QString trashedB = trashedFrom(b);
    const QString trashFiles = QFileInfo(trashedA).path();
    QStringList trashedX;
    for (const QString& name : QDir(trashFiles).entryList(QDir::Files)) {
        if (TrashLog::shared().original(trashFiles + u'/' + name) == x)
            trashedX << trashFiles + u'/' + name;
    }
    ASSERT_EQ(trashedX.size(), 2);
    QFile stray(trashFiles + QStringLiteral("/stray.txt"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();

    showFolder(trashFiles);
    select({trashFiles + QStringLiteral("/stray.txt")});
    EXPECT_FALSE(window.selectionCanBePutBack());
    window.putBackSelection();
    ASSERT_TRUE(fileWorkDone());
    EXPECT_TRUE(toastMessages().isEmpty());

    select({trashedA, trashedB, trashedX[0], trashedX[1], trashFiles + QStringLiteral("/stray.txt")});
    EXPECT_TRUE(window.selectionCanBePutBack());
    window.putBackSelection();
    ASSERT_TRUE(fileWorkDone());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // The deleted folder is made again; a taken name gets " 2"; the two x.txt get distinct names.
    EXPECT_TRUE(QFileInfo::exists(b));
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("a 2.txt"))));
    EXPECT_TRUE(QFileInfo::exists(x));
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("x 2.txt"))));
    EXPECT_TRUE(QFileInfo::exists(trashFiles + QStringLiteral("/stray.txt")));
    for (const QString& trashed : {trashedA, trashedB, trashedX[0], trashedX[1]})
        EXPECT_FALSE(TrashLog::shared().original(trashed)) << trashed.toStdString();
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Put back 4 items")});
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Put Back"));
    undoAndWait(undo);
    EXPECT_FALSE(QFileInfo::exists(b));
    EXPECT_TRUE(QFileInfo::exists(trashedB));
}

TEST_F(WindowStateToolsTest, TidyUpAsksWithThePlanAndDoesNothingInAListingOrWithNothingLoose)
{
    clearToasts();
    tree.add(QStringLiteral("photo.png = p"));
    QDir(tree.root()).remove(QStringLiteral("a.txt"));
    QDir(tree.root()).remove(QStringLiteral("x.txt"));
    pane().load({}, false);
    ASSERT_TRUE(loaded(pane()));
    for (const int button : {0, 1}) {
        window.tidyUp();
        ASSERT_TRUE(waitUntil([&] { return window.dialog() != nullptr; }));
        const std::shared_ptr<DialogRequest> dialog = window.dialog();
        EXPECT_EQ(dialog->title, QStringLiteral("Tidy up “") + QFileInfo(tree.root()).fileName() + QStringLiteral("”?"));
        EXPECT_EQ(dialog->message, QStringLiteral("1 file goes into folders here: Images (1). Folders, hidden files and "
                                                  "downloads in progress stay put. You can undo this."));
        EXPECT_EQ(dialog->buttons, (QList<DialogButton>{{QStringLiteral("Cancel"), ButtonKind::secondary, true},
                                                        {QStringLiteral("Tidy Up"), ButtonKind::primary, false}}));
        dialog->answer(button, {});
        ASSERT_TRUE(waitUntil([&] { return window.dialog() == nullptr; }));
        EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(at(QStringLiteral("Images/photo.png"))) == (button == 1); }));
    }
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Tidy Up"));
    ASSERT_TRUE(waitUntil([&] { return loaded(pane()) && !pane().item(at(QStringLiteral("photo.png"))); }));

    ASSERT_TRUE(fileWorkDone());
    clearToasts();
    window.tidyUp();
    // The plan is made on the pool.
    EXPECT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Nothing to tidy: only loose files are sorted")});
    EXPECT_EQ(window.dialog(), nullptr);

    clearToasts();
    tree.add(QStringLiteral("loose.png = l"));
    pane().setListing(Listing{Listing::Kind::trash()});
    window.tidyUp();
    drainEvents(50);
    EXPECT_EQ(window.dialog(), nullptr);
    EXPECT_TRUE(toastMessages().isEmpty());
}

TEST_F(WindowStateToolsTest, ArchivesAreCompressedAndExtractedOneAfterAnotherAndSelected)
{
    // Archive selection: every selected item's extension counts in lower case.
    tree.add(QStringLiteral("a.zip = x\nB.TAR.GZ = x\nphotos/"));
    pane().load({}, false);
    ASSERT_TRUE(loaded(pane()));
    select({at(QStringLiteral("a.zip")), at(QStringLiteral("B.TAR.GZ"))});
    EXPECT_TRUE(window.selectionIsArchives());
    select({at(QStringLiteral("a.zip")), at(QStringLiteral("photos"))});
    EXPECT_FALSE(window.selectionIsArchives());
    select({});
    EXPECT_FALSE(window.selectionIsArchives());

    select({at(QStringLiteral("a.txt"))});
    window.compressSelection();
    const QString archive = at(QStringLiteral("a.zip"));
    ASSERT_TRUE(waitUntil([&] { return loaded(pane()) && pane().selection().size() == 1 && !pane().selection().contains(at(QStringLiteral("a.txt"))); }, 20000));
    const QString made = *pane().selection().cbegin();
    EXPECT_TRUE(made.endsWith(QStringLiteral(".zip")));
    EXPECT_NE(made, archive); // a.zip was taken

    // Three archives, the middle one broken: the other two are extracted and selected.
    for (const QString& name : {QStringLiteral("one"), QStringLiteral("three")}) {
        tree.add(name + QStringLiteral("-src/") + name + QStringLiteral(".txt = ") + name);
        QProcess zip;
        zip.setWorkingDirectory(at(name + QStringLiteral("-src")));
        zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), at(name + QStringLiteral(".zip")), name + QStringLiteral(".txt")});
        ASSERT_TRUE(zip.waitForFinished());
    }
    tree.add(QStringLiteral("two.zip = not an archive"));
    pane().load({}, false);
    ASSERT_TRUE(loaded(pane()));
    select({at(QStringLiteral("one.zip")), at(QStringLiteral("two.zip")), at(QStringLiteral("three.zip"))});
    errors.clear();
    window.extractSelection();
    const QSet<QString> expected{at(QStringLiteral("one.txt")), at(QStringLiteral("three.txt"))};
    EXPECT_TRUE(waitUntil([&] { return loaded(pane()) && pane().selection() == expected; }, 20000));
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(WindowStateToolsTest, PinningTogglesTheSelectedFoldersOrThePanesFolder)
{
    SidebarStore& store = SidebarStore::shared();
    for (const QString& url : store.urls())
        store.toggle(url);
    window.toggleSidebarSelection();
    EXPECT_TRUE(store.contains(tree.root()));
    window.toggleSidebarSelection();
    EXPECT_FALSE(store.contains(tree.root()));

    select({at(QStringLiteral("sub")), at(QStringLiteral("a.txt"))});
    window.toggleSidebarSelection();
    EXPECT_TRUE(store.contains(at(QStringLiteral("sub"))));
    EXPECT_FALSE(store.contains(tree.root()));
    window.toggleSidebarSelection();
    EXPECT_FALSE(store.contains(at(QStringLiteral("sub"))));
}
