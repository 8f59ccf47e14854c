/*
 * Checks the folder and archive previews in two layers: their static functions on hand-made items,
 * then the widgets on real files in a temporary tree. A widget reads its folder or archive after
 * it is built, so a test puts a QSignalSpy on it, waits for listed or readingEnded, and only then
 * looks at list(), which is null when a fallback view is shown instead. Clicks and extraction act
 * on the fixture's window, whose active pane must be loaded before a test starts. Tests that
 * compare formatted numbers set the default locale to US English and go back to the system's at
 * the end.
 */
#include "views/content/viewers/ArchivePreview.h"
#include "views/content/viewers/ContentsList.h"
#include "views/content/viewers/FolderPreview.h"

#include "model/pane/PaneState.h"
#include "model/window/DialogRequest.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "services/fileops/ArchiveMember.h"
#include "services/folders/FolderSizes.h"
#include "services/toasts/Toasts.h"
#include "support/UndoManager.h"
#include "views/content/viewers/QuickLookPreview.h"

#include "EventLoop.h"
#include "FakeLauncher.h"
#include "PaneTestSupport.h"
#include "TreeBuilder.h"
#include "WidgetImages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds an item that needs no file on disk. A folder given no category becomes a plain folder,
// but an explicit one is kept, which is how a test makes an app bundle. Only files get a size
// here.
FileItem entry(const QString& name, bool folder, FileCategory category = FileCategory::other)
{
    FileItem item;
    item.url = item.destination = QStringLiteral("/x/") + name;
    item.name = name;
    item.isFolder = folder;
    item.category = folder && category == FileCategory::other ? FileCategory(FileCategory::folder) : category;
    if (!folder)
        item.size = 10;
    return item;
}

QStringList entryNames(const QList<FileItem>& items)
{
    QStringList out;
    for (const FileItem& item : items)
        out.append(item.name);
    return out;
}

// Runs zip inside the given directory, so that members are stored relative to it: Photos yields
// Photos/a.jpg and not the long temporary path. A relative archive path would be resolved from
// there as well.
bool zip(const QString& archive, const QStringList& members, const QString& in)
{
    QProcess process;
    process.setWorkingDirectory(in);
    process.start(QStringLiteral("zip"), QStringList{QStringLiteral("-qry"), archive} + members);
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

// Missing parent folders are created first, since opening a file for writing does not create them.
bool writeArchiveSource(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

TEST(FolderPreview, OrderSummaryDetailAndNames)
{
    const QList<FileItem> listed{entry(QStringLiteral("b.txt"), false), entry(QStringLiteral("Folder B"), true),
                                 entry(QStringLiteral("a.txt"), false), entry(QStringLiteral("folder a"), true),
                                 entry(QStringLiteral("file10"), false), entry(QStringLiteral("file9"), false)};
    // Folders come before files, case is ignored (folder a before Folder B), and digits compare as
    // numbers, which puts file9 before file10.
    EXPECT_EQ(entryNames(FolderPreview::sorted(listed)),
              (QStringList{"folder a", "Folder B", "a.txt", "b.txt", "file9", "file10"}));

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(FolderPreview::summary({entry("a", false)}, std::nullopt), QStringLiteral("1 item"));
    // Two default items are enough, as the count is all this summary depends on.
    EXPECT_EQ(FolderPreview::summary(QList<FileItem>(2), std::nullopt), QStringLiteral("2 items"));
    EXPECT_EQ(FolderPreview::summary(QList<FileItem>(1234), std::nullopt), QStringLiteral("1,234 items"));
    // With a total size the text goes on after the dot. Only the part before it is compared, so
    // the wording of sizes is not tied down here.
    EXPECT_TRUE(FolderPreview::summary({entry("a", false)}, 2048).startsWith(QStringLiteral("1 item · ")));
    // A folder whose size is not known yet shows no detail at all, instead of a zero.
    EXPECT_EQ(FolderPreview::detail(entry("sub", true), std::nullopt), QString());
    EXPECT_FALSE(FolderPreview::detail(entry("sub", true), 4096).isEmpty());

    EXPECT_EQ(FolderPreview::shownName(entry(QStringLiteral("Calculator.app"), true, FileCategory::app)),
              QStringLiteral("Calculator"));
    EXPECT_EQ(FolderPreview::shownName(entry(QStringLiteral("Tool.APP"), true, FileCategory::app)), QStringLiteral("Tool"));
    // Same suffix but an ordinary folder: the ending is dropped by category, not by name. For real
    // apps it goes in either case, as Tool.APP shows.
    EXPECT_EQ(FolderPreview::shownName(entry(QStringLiteral("Old.app"), true)), QStringLiteral("Old.app"));
    EXPECT_EQ(ContentsRow::moreText(1), QStringLiteral("and 1 more"));
    EXPECT_EQ(ContentsRow::moreText(734), QStringLiteral("and 734 more"));
    QLocale::setDefault(QLocale::system());
}

// The tree is declared before the window because members are built in that order, and the window
// opens on a folder that must already exist.
class FolderPreviewTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(loaded(*window.activeTab()->activePane())); }
    // Box mixes a file, a folder and a hidden file. Empty and Hidden should look the same in the
    // preview, though the second does contain a dot file.
    TempTree tree{QStringLiteral("Top/\nTop/Box/\nTop/Box/one.txt = 1\nTop/Box/sub/\nTop/Box/.hidden = h\nTop/Empty/\n"
                                 "Top/Hidden/\nTop/Hidden/.only = x\n")};
    WindowState window{tree.path(QStringLiteral("Top"))};
};

TEST_F(FolderPreviewTest, ListsRevealsAndFallsBackToEmpty)
{
    FolderPreview preview(window, FileItem(tree.path(QStringLiteral("Top/Box"))));
    preview.resize(400, 400);
    preview.show();
    QSignalSpy listed(&preview, &FolderPreview::listed);
    // wait() only notices a signal that arrives while it runs the event loop, so the spy is
    // created and waited on before anything else processes events.
    ASSERT_TRUE(listed.wait(5000));
    ASSERT_NE(preview.list(), nullptr);
    // Folders first; hidden files as the pane hides them.
    EXPECT_EQ(entryNames(*preview.children()), (QStringList{"sub", "one.txt"}));
    EXPECT_TRUE(preview.list()->summary().startsWith(QStringLiteral("2 items")));
    ASSERT_EQ(preview.list()->rows().size(), 2);
    saveArtifactOn(preview, Qt::white, QStringLiteral("folder-preview.png"));

    // A click shows the entry selected in the active pane.
    const QRect first = preview.list()->rowRect(1);
    QTest::mouseClick(preview.list()->listView()->viewport(), Qt::LeftButton, {}, first.center());
    const TabState::Pane pane = window.activeTab()->activePane();
    // The pane starts at Top and has to move into Box before the entry can be selected there, so
    // the two steps are awaited one after the other.
    ASSERT_TRUE(waitUntil([&] { return pane->url() == tree.path(QStringLiteral("Top/Box")) && loaded(*pane); }));
    EXPECT_TRUE(waitUntil([&] { return pane->selection().contains(tree.path(QStringLiteral("Top/Box/one.txt"))); }));

    for (const char* name : {"Top/Empty", "Top/Hidden", "Top/Missing"}) {
        FileItem item(tree.path(QString::fromLatin1(name)));
        item.url = tree.path(QString::fromLatin1(name));
        // Set by hand because Top/Missing does not exist, so nothing on disk could say that it is
        // a folder. It ends like the other two: no list, just the label.
        item.isFolder = true;
        FolderPreview empty(window, item);
        QSignalSpy done(&empty, &FolderPreview::listed);
        ASSERT_TRUE(done.wait(5000)) << name;
        EXPECT_EQ(empty.list(), nullptr) << name;
        auto* text = qobject_cast<QLabel*>(empty.shownView());
        ASSERT_NE(text, nullptr) << name;
        EXPECT_EQ(text->text(), QStringLiteral("Empty folder"));
    }
}

TEST_F(FolderPreviewTest, CutsAt500)
{
    // Both sides of the limit: 500 entries fit exactly and add no extra row, while 501 give 500
    // entries plus one closing row that counts the 1 left out. That makes 501 rows in the second
    // case too, so the kind of the last row is what tells them apart.
    for (const int count : {500, 501}) {
        TempTree many;
        QString description;
        for (int i = 0; i < count; ++i)
            description += QStringLiteral("f%1.txt = x\n").arg(i);
        many.add(description);
        FileItem folder(many.root());
        FolderPreview preview(window, folder);
        QSignalSpy listed(&preview, &FolderPreview::listed);
        ASSERT_TRUE(listed.wait(10000));
        const QList<ContentsRow>& rows = preview.list()->rows();
        if (count == 500) {
            EXPECT_EQ(rows.size(), 500);
        } else {
            ASSERT_EQ(rows.size(), 501);
            EXPECT_EQ(rows.last().kind, ContentsRow::Kind::more);
            EXPECT_EQ(rows.last().leftOut, 1);
        }
    }
}

TEST(ArchivePreview, HeadlinesDetailsAndMemberPaths)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ArchiveSummary one;
    one.files = 1;
    EXPECT_TRUE(ArchivePreview::headline(one).startsWith(QStringLiteral("1 file · ")));
    EXPECT_TRUE(ArchivePreview::headline(one).endsWith(QStringLiteral(" unpacked")));
    one.files = 0;
    EXPECT_TRUE(ArchivePreview::headline(one).startsWith(QStringLiteral("0 files · ")));
    one.files = 1234;
    EXPECT_TRUE(ArchivePreview::headline(one).startsWith(QStringLiteral("1,234 files · ")));
    // The values are the name, whether it is a folder, the number of files and the bytes. An empty
    // folder has no detail, a folder with files has a count and a size, and a single file has no
    // count and so no dot.
    EXPECT_EQ(ArchivePreview::detail({QStringLiteral("Empty"), true, 0, 0}), QString());
    EXPECT_TRUE(ArchivePreview::detail({QStringLiteral("One"), true, 1, 5}).startsWith(QStringLiteral("1 file · ")));
    EXPECT_FALSE(ArchivePreview::detail({QStringLiteral("a.jpg"), false, 0, 5}).contains(u'·'));

    ArchiveSummary photos;
    photos.add(u"Photos/", true, 0);
    photos.add(u"Photos/a.jpg", false, 5);
    photos.add(u"Photos/Trip/", true, 0);
    EXPECT_TRUE(ArchivePreview::isSingleFolder(photos));
    // With everything inside one top folder the list starts within it, so an entry is named a.jpg
    // there. The folder's name has to be put back in front to address the member in the archive.
    EXPECT_EQ(ArchivePreview::memberPath(photos, {QStringLiteral("a.jpg"), false, 1, 5}), QStringLiteral("Photos/a.jpg"));
    ArchiveSummary folderOnly;
    folderOnly.add(u"Photos/", true, 0);
    // The folder's own entry is not enough: without anything inside, there is nothing to list one
    // level down.
    EXPECT_FALSE(ArchivePreview::isSingleFolder(folderOnly));
    QLocale::setDefault(QLocale::system());
}

class ArchivePreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loaded(*window.activeTab()->activePane()));
        // The window is given the fixture's own undo manager, so that a test can read the name of
        // the extraction's action and undo it.
        window.undoManager = &undo;
        Windows::registerWindow(&window);
    }
    // Work already holds an a.jpg with other content than the one to be zipped. Extracting beside
    // the archive must therefore find a free name, and the bytes show which of the two files was
    // placed.
    TempTree tree{QStringLiteral("Work/\nWork/a.jpg = already here\nSrc/Photos/a.jpg = picture\nSrc/Photos/Trip/t.txt = t\n")};
    WindowState window{tree.path(QStringLiteral("Work"))};
    UndoManager undo;
    FakeLauncher launcher;
};

TEST_F(ArchivePreviewTest, ListsOpensAndExtractsOneMemberBesideTheArchive)
{
    const QString archive = tree.path(QStringLiteral("Work/Archive.zip"));
    ASSERT_TRUE(zip(archive, {QStringLiteral("Photos")}, tree.path(QStringLiteral("Src"))));
    FileItem item(archive);
    ArchivePreview preview(window, item);
    preview.resize(460, 400);
    preview.show();
    QSignalSpy ended(&preview, &ArchivePreview::readingEnded);
    ASSERT_TRUE(ended.wait(10000));
    ASSERT_NE(preview.list(), nullptr);
    const QList<ContentsRow>& rows = preview.list()->rows();
    // The caption, then the folder Trip, then a.jpg. The caption takes row 0, so the click on the
    // file further down aims at row 2.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].kind, ContentsRow::Kind::caption);
    EXPECT_EQ(rows[0].name, QStringLiteral("Inside “Photos”"));
    EXPECT_EQ(rows[1].name, QStringLiteral("Trip"));
    EXPECT_FALSE(rows[1].hasAction);
    EXPECT_EQ(rows[2].name, QStringLiteral("a.jpg"));
    EXPECT_EQ(rows[2].tooltip, QStringLiteral("Open “a.jpg” (just this file is taken out)"));
    saveArtifactOn(preview, Qt::white, QStringLiteral("archive-preview.png"));

    // A click on the file takes out that member alone, each time into a new folder.
    QSignalSpy opened(&preview, &ArchivePreview::memberOpened);
    QTest::mouseClick(preview.list()->listView()->viewport(), Qt::LeftButton, {}, preview.list()->rowRect(2).center());
    ASSERT_TRUE(opened.wait(10000));
    preview.open(QStringLiteral("Photos/a.jpg"), false);
    ASSERT_TRUE(opened.wait(10000));
    ASSERT_EQ(launcher.opened.size(), 2);
    // The same member was opened twice, so different paths prove that the second copy did not land
    // on the first. Below its new folder each copy keeps the member's path from the archive.
    EXPECT_NE(launcher.opened[0], launcher.opened[1]);
    EXPECT_TRUE(launcher.opened[0].startsWith(ArchiveMember::peekFolder()));
    EXPECT_TRUE(launcher.opened[0].endsWith(QStringLiteral("/Photos/a.jpg")));

    // Beside the archive under a free name, revealed, announced, undoable.
    QSignalSpy extracted(&preview, &ArchivePreview::memberExtracted);
    preview.extractHere(QStringLiteral("Photos/a.jpg"));
    ASSERT_TRUE(extracted.wait(10000));
    const QString destination = extracted.first().first().toString();
    EXPECT_EQ(destination, tree.path(QStringLiteral("Work/a 2.jpg")));
    QFile placed(destination);
    ASSERT_TRUE(placed.open(QIODevice::ReadOnly));
    EXPECT_EQ(placed.readAll(), QByteArray("picture"));
    EXPECT_EQ(Toasts::shared().items().last().message, QStringLiteral("Extracted “a 2.jpg”"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Extract"));
    undo.undo();
    // The file is polled for because it may still be there when undo() returns.
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(destination); }));

    // A member path that climbs out is refused, with a dialog, and nothing lands.
    preview.extractHere(QStringLiteral("../../etc/passwd"));
    ASSERT_TRUE(waitUntil([&] { return window.dialog() != nullptr; }));
    // The title names only the last part of the refused path.
    EXPECT_EQ(window.dialog()->title, QStringLiteral("Couldn't extract “passwd”"));
    EXPECT_FALSE(QFile::exists(tree.path(QStringLiteral("Work/passwd"))));
}

TEST_F(ArchivePreviewTest, UnreadableArchiveFallsBackToQuickLook)
{
    const QString fake = tree.path(QStringLiteral("Work/plain.zip"));
    ASSERT_TRUE(writeArchiveSource(fake, QByteArray("this is not an archive\n")));
    ArchivePreview preview(window, FileItem(fake));
    QSignalSpy ended(&preview, &ArchivePreview::readingEnded);
    ASSERT_TRUE(ended.wait(10000));
    // readingEnded also comes when reading fails, so the signal alone does not mean there is a
    // list. The failure is shown in place, by a Quick Look preview of the same file, and raises no
    // dialog.
    EXPECT_TRUE(preview.isUnreadable());
    auto* fallback = qobject_cast<QuickLookPreview*>(preview.shownView());
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->url(), fake);
    EXPECT_EQ(window.dialog(), nullptr);
}

TEST_F(ArchivePreviewTest, TenThousandMembersListFiveHundredRows)
{
    const QString source = tree.path(QStringLiteral("Many"));
    QString description;
    QStringList members;
    for (int i = 0; i < 10000; ++i)
        members.append(QStringLiteral("m%1.txt").arg(i));
    QDir().mkpath(source);
    for (const QString& name : std::as_const(members))
        ASSERT_TRUE(writeArchiveSource(source + u'/' + name, "x"));
    const QString archive = tree.path(QStringLiteral("Work/many.zip"));
    // Zipping the dot from inside the directory puts the files at the top level of the archive.
    // There is no single folder around them, so no caption takes up a row.
    ASSERT_TRUE(zip(archive, {QStringLiteral(".")}, source));
    ArchivePreview preview(window, FileItem(archive));
    QSignalSpy ended(&preview, &ArchivePreview::readingEnded);
    ASSERT_TRUE(ended.wait(30000));
    ASSERT_NE(preview.list(), nullptr);
    // The summary counts what the archive holds, not what is listed: 500 rows for files and one
    // closing row make 501, and 10,000 - 500 leaves 9,500 for that last row to report.
    EXPECT_EQ(preview.summary()->files, 10000);
    ASSERT_EQ(preview.list()->rows().size(), 501);
    EXPECT_EQ(preview.list()->rows().last().leftOut, 9500);
}
