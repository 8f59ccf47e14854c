#include "model/window/DialogRequest.h"
#include "model/pane/PaneState.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "services/fileops/Clipboard.h"
#include "services/fileops/FileOperations.h"
#include "services/notes/NoteTasks.h"

#include "EventLoop.h"
#include "FileOperationsFixture.h"
#include "PaneTestSupport.h"
#include "TreeBuilder.h"

#include "platform/settings/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

bool existsHere(const QString& path)
{
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

// A window on a folder holding a.txt … d.txt (shown in that order) and the
// folder "sub", with the fixture's undo manager; failures are collected.
class WindowStateActionsTest : public FileOperationsFixture {
protected:
    void SetUp() override
    {
        FileOperationsFixture::SetUp();
        window.undoManager = &undo;
        ASSERT_TRUE(loaded(pane()));
    }

    PaneState& pane() const { return *window.activeTab()->activePane(); }
    QString at(const QString& name) const { return tree.path(name); }
    // Selects the named items of the active pane.
    void select(const QStringList& names)
    {
        QSet<QString> urls;
        for (const QString& name : names)
            urls.insert(at(name));
        pane().setSelection(urls);
    }
    // Waits for the pane to show `selection`.
    bool shows(const PaneState& shown, const QSet<QString>& selection)
    {
        return waitUntil([&] { return !shown.isLoading() && shown.selection() == selection; });
    }

    TempTree tree{QStringLiteral("a.txt = a\nb.txt = b\nc.txt = c\nd.txt = d\nsub/\nother/")};
    WindowState window{tree.root()};
};

} // namespace

TEST_F(WindowStateActionsTest, SelectionAccessorsFollowTheDisplayedOrderAndFolderLinks)
{
    tree.add(QStringLiteral("sublink -> sub"));
    pane().load({}, false);
    ASSERT_TRUE(loaded(pane()));
    EXPECT_TRUE(window.selectedURLs().isEmpty());
    select({QStringLiteral("c.txt"), QStringLiteral("a.txt"), QStringLiteral("sublink"), QStringLiteral("sub")});
    const QList<QString> urls = window.selectedURLs();
    ASSERT_EQ(urls.size(), 4);
    EXPECT_TRUE(urls.indexOf(at(QStringLiteral("a.txt"))) < urls.indexOf(at(QStringLiteral("c.txt"))));
    // Only folders, a link to a folder giving the linked folder.
    EXPECT_EQ(window.selectedFolders(), (QList<QString>{at(QStringLiteral("sub")), at(QStringLiteral("sub"))}));

    // Open in new tabs: one tab per folder, the last one selected.
    window.openSelectionInNewTabs();
    ASSERT_EQ(window.tabs().size(), 3);
    EXPECT_EQ(window.activeTab()->activePane()->url(), at(QStringLiteral("sub")));
    EXPECT_EQ(window.tabs()[1]->activePane()->url(), at(QStringLiteral("sub")));
}

TEST_F(WindowStateActionsTest, TrashingSelectsTheNearestItemLeftAndUndoBringsItBack)
{
    // By displayed position: {first trashed, count} and the position selected afterwards.
    const struct {
        qsizetype first, count, selectedAfter;
    } cases[] = {
        {1, 1, 2},
        {1, 2, 3},
        // The last block: the item just above it.
        {4, 2, 3},
    };
    ASSERT_EQ(pane().items().size(), 6);
    for (const auto& item : cases) {
        const QList<FileItem> shown = pane().items();
        QSet<QString> trashed;
        for (qsizetype i = item.first; i < item.first + item.count; ++i)
            trashed.insert(shown[i].url);
        pane().setSelection(trashed);
        window.trashSelection();
        ASSERT_TRUE(fileWorkDone());
        for (const QString& url : trashed)
            EXPECT_FALSE(existsHere(url)) << url.toStdString();
        EXPECT_TRUE(shows(pane(), {shown[item.selectedAfter].url})) << item.first << "+" << item.count;
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move to Trash"));
        undoAndWait(undo);
        for (const QString& url : trashed)
            EXPECT_TRUE(existsHere(url)) << url.toStdString();
        pane().load({}, false);
        ASSERT_TRUE(loaded(pane()));
    }

    // Everything trashed: the pane reloads with nothing left to select.
    QSet<QString> all;
    for (const FileItem& item : pane().items())
        all.insert(item.url);
    pane().setSelection(all);
    window.trashSelection();
    EXPECT_TRUE(waitUntil([&] { return !pane().isLoading() && pane().items().isEmpty(); }));
    EXPECT_TRUE(pane().selection().isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    // Nothing selected: nothing happens.
    const QString before = undo.undoActionName();
    window.trashSelection();
    EXPECT_EQ(undo.undoActionName(), before);
}

TEST_F(WindowStateActionsTest, DuplicateSelectsTheCopies)
{
    select({QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    window.duplicateSelection();
    EXPECT_TRUE(shows(pane(), {at(QStringLiteral("a copy.txt")), at(QStringLiteral("b copy.txt"))}));
    EXPECT_TRUE(existsHere(at(QStringLiteral("a.txt"))));
}

TEST_F(WindowStateActionsTest, TransferToTheOtherPaneNeedsTwoPanesAndSelectsThereOnly)
{
    select({QStringLiteral("a.txt")});
    // A single pane: nothing happens.
    window.transferSelectionToOtherPane(TransferMode::move);
    drainEvents();
    EXPECT_TRUE(existsHere(at(QStringLiteral("a.txt"))));

    const TabState::Pane left = window.activeTab()->activePane();
    const TabState::Pane right = window.activeTab()->split(*left, PaneEdge::right, at(QStringLiteral("other")));
    ASSERT_TRUE(right);
    window.activeTab()->activate(*left);
    ASSERT_TRUE(loaded(*right));
    window.transferSelectionToOtherPane(TransferMode::copy);
    EXPECT_TRUE(shows(*right, {at(QStringLiteral("other/a.txt"))}));
    EXPECT_TRUE(existsHere(at(QStringLiteral("a.txt"))));
    EXPECT_EQ(left->selection(), QSet<QString>{at(QStringLiteral("a.txt"))});

    select({QStringLiteral("b.txt")});
    window.transferSelectionToOtherPane(TransferMode::move);
    EXPECT_TRUE(shows(*right, {at(QStringLiteral("other/b.txt"))}));
    EXPECT_FALSE(existsHere(at(QStringLiteral("b.txt"))));
}

TEST_F(WindowStateActionsTest, PasteAfterCutMovesAndASecondPasteCopies)
{
    Clipboard::shared().cut({at(QStringLiteral("a.txt"))});
    window.activeTab()->activePane()->navigate(at(QStringLiteral("other")));
    ASSERT_TRUE(loaded(pane()));
    window.paste(false);
    EXPECT_TRUE(shows(pane(), {at(QStringLiteral("other/a.txt"))}));
    EXPECT_FALSE(existsHere(at(QStringLiteral("a.txt"))));

    // The cut has ended: the same clipboard now copies (here into "sub").
    Clipboard::shared().copy({at(QStringLiteral("other/a.txt"))});
    pane().navigate(at(QStringLiteral("sub")));
    ASSERT_TRUE(loaded(pane()));
    window.paste(false);
    EXPECT_TRUE(shows(pane(), {at(QStringLiteral("sub/a.txt"))}));
    EXPECT_TRUE(existsHere(at(QStringLiteral("other/a.txt"))));

    // Move Item Here moves what was copied.
    pane().navigate(tree.root());
    ASSERT_TRUE(loaded(pane()));
    window.paste(true);
    EXPECT_TRUE(shows(pane(), {at(QStringLiteral("a.txt"))}));
    EXPECT_FALSE(existsHere(at(QStringLiteral("other/a.txt"))));
}

TEST_F(WindowStateActionsTest, RevealSelectsHereOrNavigatesToTheParent)
{
    window.reveal(at(QStringLiteral("c.txt")));
    EXPECT_TRUE(shows(pane(), {at(QStringLiteral("c.txt"))}));
    EXPECT_TRUE(pane().backStack().isEmpty());

    // A folder is revealed in its parent too.
    window.reveal(at(QStringLiteral("sub")) + u'/');
    EXPECT_TRUE(shows(pane(), {at(QStringLiteral("sub"))}));

    tree.add(QStringLiteral("other/x.md"));
    window.reveal(at(QStringLiteral("other/x.md")));
    EXPECT_TRUE(shows(pane(), {at(QStringLiteral("other/x.md"))}));
    EXPECT_EQ(pane().url(), at(QStringLiteral("other")));
    EXPECT_EQ(pane().backStack(), QList<QString>{tree.root()});

    // A task: its note shown, the preview's editor asked for at its line.
    window.setDocumentMode(DocumentMode::split);
    NoteTask task;
    task.note = at(QStringLiteral("sub/../a.txt"));
    task.line = 7;
    window.openTask(task);
    EXPECT_TRUE(shows(pane(), {at(QStringLiteral("a.txt"))}));
    EXPECT_TRUE(window.showPreview());
    EXPECT_EQ(window.documentMode(), DocumentMode::edit);
    EXPECT_EQ(window.focusEditorFor, at(QStringLiteral("a.txt")));
    EXPECT_EQ(window.editorLine, 7);
}

TEST_F(WindowStateActionsTest, NewItemsTakeFreeNamesAndRenameInlineExceptNotes)
{
    tree.add(QStringLiteral("untitled.txt\n\"untitled 2.txt\"\nUntitled.md"));
    window.newFile();
    ASSERT_TRUE(fileWorkDone());
    const QString file = at(QStringLiteral("untitled 3.txt"));
    EXPECT_TRUE(existsHere(file));
    EXPECT_TRUE(waitUntil([&] { return pane().renaming() == file; }));
    EXPECT_EQ(pane().selection(), QSet<QString>{file});
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("New File"));
    pane().setRenaming(std::nullopt);

    window.newFolder();
    ASSERT_TRUE(fileWorkDone());
    const QString folder = at(QStringLiteral("untitled folder"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(waitUntil([&] { return pane().renaming() == folder; }));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("New Folder"));
    pane().setRenaming(std::nullopt);

    window.setDocumentMode(DocumentMode::split);
    window.newNote();
    ASSERT_TRUE(fileWorkDone());
    const QString note = at(QStringLiteral("Untitled 2.md"));
    EXPECT_TRUE(shows(pane(), {note}));
    EXPECT_FALSE(pane().renaming());
    EXPECT_TRUE(window.showPreview());
    EXPECT_EQ(window.documentMode(), DocumentMode::edit);
    EXPECT_EQ(window.focusEditorFor, note);

    // A folder where nothing can be made: reported, nothing else changes.
    window.focusEditorFor.reset();
    window.setShowPreview(false);
    pane().navigate(tree.root() + QStringLiteral("/gone"));
    window.newNote();
    window.newFile();
    ASSERT_TRUE(fileWorkDone());
    EXPECT_EQ(errors.size(), 2);
    EXPECT_FALSE(window.showPreview());
    EXPECT_FALSE(window.focusEditorFor);
    EXPECT_FALSE(pane().renaming());
}

TEST_F(WindowStateActionsTest, BeginRenameCountsTheSelection)
{
    window.beginRename();
    EXPECT_FALSE(pane().renaming());
    EXPECT_FALSE(window.batchRenaming());

    select({QStringLiteral("b.txt")});
    window.beginRename();
    EXPECT_EQ(pane().renaming(), at(QStringLiteral("b.txt")));
    EXPECT_FALSE(window.batchRenaming());
    pane().setRenaming(std::nullopt);

    select({QStringLiteral("c.txt"), QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    window.beginRename();
    EXPECT_FALSE(pane().renaming());
    EXPECT_EQ(window.batchRenaming(), (WindowState::URLs{at(QStringLiteral("a.txt")), at(QStringLiteral("b.txt")),
                                                         at(QStringLiteral("c.txt"))}));
}

TEST_F(WindowStateActionsTest, CommitRenameClosesTheFieldFirstAndRenamesWithUndo)
{
    tree.add(QStringLiteral("report.txt = r"));
    pane().load({}, false);
    ASSERT_TRUE(loaded(pane()));
    const QString report = at(QStringLiteral("report.txt"));
    select({QStringLiteral("report.txt")});

    // Unchanged, empty or blank: the field closes, nothing else happens.
    const struct {
        QString name;
        qsizetype errors;
    } refused[] = {
        {QStringLiteral("report.txt"), 0},
        {QString(), 0},
        {QStringLiteral("   "), 0},
        {QStringLiteral("a/b"), 1},
        {QStringLiteral("a.txt"), 1},
    };
    for (const auto& item : refused) {
        errors.clear();
        pane().setRenaming(report);
        window.commitRename(report, item.name, pane());
        // The field closes at once; the rename answers later.
        EXPECT_FALSE(pane().renaming()) << item.name.toStdString();
        ASSERT_TRUE(fileWorkDone());
        EXPECT_TRUE(existsHere(report)) << item.name.toStdString();
        EXPECT_EQ(errors.size(), item.errors) << item.name.toStdString();
        EXPECT_EQ(pane().selection(), QSet<QString>{report});
    }
    EXPECT_EQ(errors, QStringList{QStringLiteral("“a.txt” already exists in this folder.")});

    // Another letter case is a rename.
    window.commitRename(report, QStringLiteral("Report.txt"), pane());
    const QString renamed = at(QStringLiteral("Report.txt"));
    EXPECT_TRUE(shows(pane(), {renamed}));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename"));
    undoAndWait(undo);
    EXPECT_TRUE(QDir(tree.root()).entryList(QDir::Files).contains(QStringLiteral("report.txt")));
}

TEST_F(WindowStateActionsTest, CommitBatchRenameClosesThePanelRenamesAndSelectsTheResults)
{
    const QString a = at(QStringLiteral("a.txt"));
    const QString b = at(QStringLiteral("b.txt"));
    const QString c = at(QStringLiteral("c.txt"));
    // A swap of two names and an unchanged third.
    const QList<BatchRename::Entry> swap{{a, QStringLiteral("b.txt"), std::nullopt},
                                         {b, QStringLiteral("a.txt"), std::nullopt},
                                         {c, QStringLiteral("c.txt"), std::nullopt}};
    window.setBatchRenaming(WindowState::URLs{a, b, c});
    const int focusBefore = window.listFocusRequest();
    window.commitBatchRename(swap);
    EXPECT_FALSE(window.batchRenaming());
    EXPECT_EQ(window.listFocusRequest(), focusBefore + 1);
    ASSERT_TRUE(fileWorkDone());
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(shows(pane(), {a, b}));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename 2 Items"));
    QFile first(a);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), QByteArray("b"));
    first.close();
    undoAndWait(undo);
    QFile back(a);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("a"));

    // Nothing renamed: the panel still closes and the plan's own items are selected.
    window.setBatchRenaming(WindowState::URLs{c, at(QStringLiteral("d.txt"))});
    window.commitBatchRename({{c, QStringLiteral("c.txt"), std::nullopt},
                              {at(QStringLiteral("d.txt")), QStringLiteral("d.txt"), std::nullopt}});
    EXPECT_FALSE(window.batchRenaming());
    EXPECT_TRUE(shows(pane(), {c, at(QStringLiteral("d.txt"))}));
    EXPECT_EQ(window.listFocusRequest(), focusBefore + 2);
}

TEST_F(WindowStateActionsTest, ABrokenLinkIsExplainedAndCanBeTrashedWithUndo)
{
    QObject platformWindow;
    window.nsWindow = &platformWindow;
    Windows::registerWindow(&window);
    Windows::setKeyWindow(&platformWindow);
    // A target in the home folder is written with "~".
    tree.add(QStringLiteral("dangling -> ") + AppPaths::home() + QStringLiteral("/gone/missing.txt"));
    pane().load({}, false);
    ASSERT_TRUE(loaded(pane()));
    const QString link = at(QStringLiteral("dangling"));
    ASSERT_TRUE(pane().item(link) && pane().item(link)->brokenTarget);

    for (const int button : {0, 1}) {
        select({QStringLiteral("dangling")});
        pane().openSelection();
        ASSERT_TRUE(waitUntil([&] { return window.dialog() != nullptr; }));
        const std::shared_ptr<DialogRequest> dialog = window.dialog();
        EXPECT_EQ(dialog->title, QStringLiteral("“dangling” is a broken link"));
        EXPECT_EQ(dialog->message, QStringLiteral("It points to ~/gone/missing.txt, which isn't there any more."));
        EXPECT_EQ(dialog->symbol, QStringLiteral("link.badge.plus"));
        EXPECT_EQ(dialog->tint.token, ColorToken::accent);
        EXPECT_FALSE(dialog->field);
        EXPECT_EQ(dialog->buttons, (QList<DialogButton>{{QStringLiteral("Cancel"), ButtonKind::secondary, true},
                                                        {QStringLiteral("Move Link to Trash"), ButtonKind::primary, false}}));
        dialog->answer(button, {});
        ASSERT_TRUE(waitUntil([&] { return window.dialog() == nullptr; }));
        EXPECT_TRUE(waitUntil([&] { return existsHere(link) == (button == 0); }));
    }
    EXPECT_TRUE(waitUntil([&] { return !pane().isLoading() && !pane().item(link); }));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move to Trash"));
    undoAndWait(undo);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}
