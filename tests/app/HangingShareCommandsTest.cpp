// Every command of the catalog, run once on the stand-in share of
// tests/scripts/with_hanging_share.sh (CTest `hanging_share.HangingShareCommands`),
// makes no call on the share from the main thread. The share answers
// throughout: its log names the calling thread of every call whether or not
// it hangs, so a row needs no hang and costs little. Each command runs on the
// first selection of `selections()` that enables it (a file, several files,
// a folder, a note, …), with the menus refreshing around it as a person's
// choice makes them; a dialog or field it opens is answered, a panel it opens
// closed with Escape, and an undo step it registers is undone and redone;
// then the window and the share are put back as they were. The table walks
// `CommandCatalog::all()`: a new command joins it by being in the catalog,
// one it leaves out is listed in `leftOut` with its reason. A failing row
// runs once more while the share hangs, to print where the main thread waited.
#include "HangingShareFixture.h"

#include "app/MenuBar.h"
#include "model/commands/CommandCatalog.h"
#include "model/palette/PaletteState.h"
#include "model/window/DialogRequest.h"
#include "model/window/NewTagDialog.h"
#include "model/window/PreviewFind.h"
#include "model/window/QuickLook.h"
#include "records/Listing.h"
#include "records/PaneEdge.h"
#include "records/SearchQuery.h"
#include "records/SortKey.h"
#include "records/ViewMode.h"
#include "services/apps/ExternalApps.h"
#include "services/fileops/Clipboard.h"
#include "services/fileops/Shelf.h"
#include "services/folders/FolderSizes.h"
#include "services/folders/TrashLog.h"
#include "services/git/Git.h"
#include "services/tags/FinderTags.h"
#include "services/themes/ThemeStore.h"
#include "support/UndoManager.h"
#include "support/concurrency/TaskOwner.h"
#include "support/concurrency/ThreadPools.h"
#include "views/content/panel/PreviewContent.h"
#include "views/content/panel/PreviewPanel.h"
#include "views/content/quicklook/QuickLookPanel.h"
#include "views/content/viewers/QuickLookPreview.h"

#include "TestEnvironment.h"

#include <QCoroTask>
#include <QDirIterator>
#include <QEventLoop>
#include <QImage>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

namespace {

using namespace HangingShareKit;

// The commands the table leaves out, each with its reason. The test fails
// when one of them is no longer in the catalog.
struct LeftOut {
    const char* id;
    const char* reason;
};
const LeftOut leftOut[] = {
    {"closeTab", "closes the test's window with its only tab (every selection enables it); the table's reset closes the tabs rows open"},
    {"checkForUpdates", "never enabled: Linux packages update the program"},
};

// How many failing rows run again while the share hangs, for the stack of
// their first wait (TOLLIN_SHARE_STACKS: every one).
constexpr int stackedRows = 3;

// The items of the share, made in its backing folder before the window opens.
const QStringList tableItems = {
    QStringLiteral("Folder/inner.txt"), QStringLiteral("Folder/second.txt"), QStringLiteral("notes.txt"),
    QStringLiteral("second.txt"),
    QStringLiteral("Repo/tracked.txt"),
};
const QString trashedName = QStringLiteral("old.txt");

// A state of the window in which a command may be enabled: the pane's folder
// on the share (or the share's Trash), the items selected, and what else of
// the window the command needs.
struct Selection {
    QString name = {};
    QString folder = {};        // relative to the share's root; ignored in the Trash
    QStringList items = {};     // relative to the share's root (the Trash: names in it)
    bool inTrash = false;
    bool split = false;         // the tab split, its other pane on "Folder"
    bool twoTabs = false;
    bool closedTab = false;     // a tab closed before
    bool forward = false;       // a folder to go forward to
    bool clipboard = false;     // the clipboard holding a file of the share
    bool shelf = false;         // the Shelf holding a file of the share
    bool grid = false;
    bool search = false;        // a search of the share shown
    bool look = false;          // an accent of one's own and the dark appearance
    bool gitRoot = false;       // wait until the folder's repository is known
    bool preview = false;       // the preview showing the item, its page drawn
    bool unreadable = false;    // the share failing every call on the item (EIO), the preview showing its card
};

// In the order the table tries them: a command runs on the first that enables it.
QList<Selection> selections()
{
    return {
        {.name = u"a file"_qs, .items = {u"notes.txt"_qs}},
        {.name = u"several files"_qs, .items = {u"notes.txt"_qs, u"second.txt"_qs}},
        {.name = u"a folder"_qs, .items = {u"Folder"_qs}},
        {.name = u"a note"_qs, .items = {u"readme.md"_qs}},
        {.name = u"a note in the preview"_qs, .items = {u"readme.md"_qs}, .preview = true},
        {.name = u"a file the share fails to read, in the preview"_qs, .items = {u"second.txt"_qs}, .preview = true,
         .unreadable = true},
        {.name = u"an image"_qs, .items = {u"photo.png"_qs}},
        {.name = u"an archive"_qs, .items = {u"archive.zip"_qs}},
        {.name = u"a file of a git repository"_qs, .folder = u"Repo"_qs, .items = {u"Repo/tracked.txt"_qs},
         .gitRoot = true},
        {.name = u"an item of the share's Trash"_qs, .items = {trashedName}, .inTrash = true},
        {.name = u"a file, the tab split"_qs, .items = {u"notes.txt"_qs}, .split = true},
        {.name = u"a file, two tabs"_qs, .items = {u"notes.txt"_qs}, .twoTabs = true},
        {.name = u"a file, a tab closed before"_qs, .items = {u"notes.txt"_qs}, .closedTab = true},
        {.name = u"a file, a folder to go forward to"_qs, .items = {u"notes.txt"_qs}, .forward = true},
        {.name = u"a file, the clipboard holding a file"_qs, .items = {u"notes.txt"_qs}, .clipboard = true},
        {.name = u"a file, the Shelf holding a file"_qs, .items = {u"notes.txt"_qs}, .shelf = true},
        {.name = u"a file, in the grid"_qs, .items = {u"notes.txt"_qs}, .grid = true},
        {.name = u"a search"_qs, .search = true},
        {.name = u"a file, a look of one's own"_qs, .items = {u"notes.txt"_qs}, .look = true},
    };
}

// What one row showed.
struct RowReport {
    QString id = {};
    QString selection = {};
    QList<ShareCall> mainThreadCalls = {}; // its enabled test, its run, what it asked and the reset after it
    QList<ShareCall> undoCalls = {};       // the undo and redo of the step it registered
    qint64 elapsedMs = 0;
    bool undone = false;
    QStringList answered = {};
    QStringList stacks = {};
};

class HangingShareCommands : public HangingShareFixture {
protected:
    void SetUp() override
    {
        HangingShareFixture::SetUp();
        if (IsSkipped())
            return;
        makeShare();
        installApplications();
        // What the program hooks up as it starts: New Tag's question and the Quick Look panel.
        FinderTags::setNameAsker(&NewTagDialog::ask);
        QuickLookPanel::install();
    }
    void TearDown() override
    {
        HangingShareFixture::TearDown();
        FinderTags::setNameAsker({});
        for (const QString& entry : standInEntries)
            QFile::remove(applicationsFolder() + entry);
        QFile::remove(mimeAppsFile());
        ExternalApps::forget();
    }

    // Stand-ins of an editor, a terminal and the desktop's file manager
    // (each /bin/true), so the commands that open items in them run and end
    // at once without leaving the test's machine.
    static QString applicationsFolder()
    {
        return QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/applications/");
    }
    static QString mimeAppsFile() { return QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/mimeapps.list"); }
    inline static const QStringList standInEntries = {QStringLiteral("code.desktop"), QStringLiteral("kitty.desktop"),
                                                      QStringLiteral("tollin-table-files.desktop")};
    void installApplications() const
    {
        QDir().mkpath(applicationsFolder());
        const QByteArray entries[] = {
            "[Desktop Entry]\nType=Application\nName=Visual Studio Code\nExec=/bin/true %F\nMimeType=text/plain;\n",
            "[Desktop Entry]\nType=Application\nName=kitty\nExec=/bin/true\n",
            "[Desktop Entry]\nType=Application\nName=Files\nExec=/bin/true %U\nMimeType=inode/directory;\n",
        };
        for (qsizetype index = 0; index < standInEntries.size(); ++index) {
            QFile file(applicationsFolder() + standInEntries[index]);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(entries[index]);
        }
        QFile mimeApps(mimeAppsFile());
        ASSERT_TRUE(mimeApps.open(QIODevice::WriteOnly | QIODevice::Truncate));
        mimeApps.write("[Default Applications]\ninode/directory=tollin-table-files.desktop\n");
        mimeApps.close();
        ExternalApps::forget();
    }

    QString sharePath(const QString& relative) const { return relative.isEmpty() ? share.mount : share.path(relative); }
    QString trashPath(const QString& name) const { return share.path(QStringLiteral(".Trash-0/files/") + name); }

    // The share's items, a copy of them to put back what a row changed, and
    // what the backing folder holds now.
    void makeShare()
    {
        make(tableItems);
        writeFile(QStringLiteral("readme.md"), "# Readme\n\nA note on the share.\n");
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(share.backing + QStringLiteral("/photo.png")));
        ASSERT_EQ(runIn(share.backing, QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("archive.zip"),
                                                                QStringLiteral("notes.txt")}), 0);
        const QString repo = share.backing + QStringLiteral("/Repo");
        for (const QStringList& arguments : {QStringList{u"init"_qs, u"-q"_qs},
                                             QStringList{u"-c"_qs, u"user.name=Table"_qs, u"-c"_qs,
                                                         u"user.email=table@example.org"_qs, u"commit"_qs, u"-q"_qs,
                                                         u"--allow-empty"_qs, u"-m"_qs, u"start"_qs},
                                             QStringList{u"add"_qs, u"tracked.txt"_qs},
                                             QStringList{u"-c"_qs, u"user.name=Table"_qs, u"-c"_qs,
                                                         u"user.email=table@example.org"_qs, u"commit"_qs, u"-q"_qs,
                                                         u"-m"_qs, u"tracked"_qs}})
            ASSERT_EQ(runIn(repo, QStringLiteral("git"), arguments), 0);
        writeFile(QStringLiteral("Repo/tracked.txt"), "changed\n");
        writeFile(QStringLiteral(".Trash-0/files/") + trashedName, "trashed\n");
        writeFile(QStringLiteral(".Trash-0/info/") + trashedName + QStringLiteral(".trashinfo"),
                  "[Trash Info]\nPath=" + share.path(trashedName).toUtf8() + "\nDeletionDate=2024-01-01T10:00:00\n");
        ASSERT_TRUE(pristine.isValid());
        copyTree(share.backing, pristine.path());
        expected = snapshot(share.backing);
    }
    void writeFile(const QString& relative, const QByteArray& content) const
    {
        const QString path = share.backing + u'/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    static int runIn(const QString& folder, const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.setWorkingDirectory(folder);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        if (!process.waitForFinished(30'000))
            return -1;
        if (process.exitCode() != 0)
            std::cout << process.readAll().toStdString();
        return process.exitCode();
    }
    static void copyTree(const QString& from, const QString& to)
    {
        QDirIterator entries(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString path = entries.next();
            const QString target = to + path.mid(from.size());
            if (entries.fileInfo().isDir())
                QDir().mkpath(target);
            else
                QFile::copy(path, target);
        }
    }
    // Each item of a tree with its size and time of change; git's index,
    // which a status rewrites with the same content, is left out.
    static QStringList snapshot(const QString& root)
    {
        QStringList lines;
        QDirIterator entries(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString path = entries.next();
            const QString relative = path.mid(root.size());
            if (relative == u"/Repo/.git/index")
                continue;
            const QFileInfo info = entries.fileInfo();
            lines.append(relative + u' ' + QString::number(info.isDir() ? 0 : info.size()) + u' '
                         + QString::number(info.lastModified().toMSecsSinceEpoch()));
        }
        lines.sort();
        return lines;
    }
    // Puts the share's items back as they were made when a row changed them
    // (through the backing folder, which the share's log does not see), and
    // has the panes read their folders again: the share tells no watcher of
    // changes made beside it.
    bool restoreShare()
    {
        if (snapshot(share.backing) == expected)
            return false;
        QDir backing(share.backing);
        for (const QString& name : backing.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const QString path = share.backing + u'/' + name;
            if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
        copyTree(pristine.path(), share.backing);
        expected = snapshot(share.backing);
        for (const std::shared_ptr<TabState>& tab : state().tabs()) {
            for (const std::shared_ptr<PaneState>& each : tab->panes())
                each->load(each->selection(), false);
        }
        return true;
    }

    // Whether no pool of the program runs a task, no file work is running
    // and the window's own tasks (an export waiting for its page) have ended.
    bool idle() const
    {
        for (const ThreadPools::Declaration& declaration : ThreadPools::declarations) {
            if (ThreadPools::pool(declaration.pool).activeThreadCount() > 0)
                return false;
        }
        return TaskOwner::runningWork() == 0 && state().tasks().running() == 0;
    }
    bool asks() const { return state().dialog() != nullptr || pane()->renaming().has_value(); }
    // Waits until the work a row started has answered, or it asks something.
    void settle()
    {
        bool settled = false;
        waitUntil([&] {
            if (asks())
                return true;
            // Idle twice, a turn of the event loop apart: an answer may start more work.
            const bool now = idle() && !pane()->isLoading();
            const bool twice = now && settled;
            settled = now;
            return twice;
        }, 20'000);
        // A turn of a running event loop, as the program's own: the test turns
        // the loop from outside any, where what was let go (deleteLater)
        // would wait for good and pile up.
        QEventLoop turn;
        QTimer::singleShot(20, &turn, &QEventLoop::quit);
        turn.exec();
    }

    // Answers a dialog or field the row opened: a name typed, Keep Both in a
    // conflict, OK to a message, else the affirmative button. What was answered.
    std::optional<QString> answer()
    {
        if (const std::shared_ptr<DialogRequest> dialog = state().dialog()) {
            int index = int(dialog->buttons.size()) - 1;
            for (int i = 0; i < dialog->buttons.size(); ++i) {
                if (dialog->buttons[i].title == u"Keep Both")
                    index = i;
            }
            QString text;
            if (dialog->field)
                text = dialog->field->text.isEmpty() ? QStringLiteral("Table") : dialog->field->text;
            const QString what = dialog->title + QStringLiteral(": ") + dialog->buttons.value(index).title;
            dialog->answer(index, text);
            waitUntil([&] { return state().dialog() != dialog; }, 2000);
            return what;
        }
        if (pane()->renaming()) {
            QWidget* field = QApplication::focusWidget();
            if (field) {
                QTest::keyClick(field, Qt::Key_End);
                QTest::keyClicks(field, QStringLiteral(" renamed"));
                QTest::keyClick(field, Qt::Key_Return);
            }
            if (!waitUntil([&] { return !pane()->renaming(); }, 2000))
                pane()->setRenaming(std::nullopt);
            return QStringLiteral("the rename field");
        }
        return std::nullopt;
    }
    void answerAll(RowReport& report)
    {
        for (int round = 0; round < 6; ++round) {
            settle();
            const std::optional<QString> answered = answer();
            if (!answered)
                return;
            report.answered.append(*answered);
        }
        settle();
    }

    // The menus refresh as they open: every menu of the bar, as a person looking through them.
    void openMenus() const
    {
        MenuBar* bar = window->menuBar();
        for (QMenu* menu : {bar->fileMenu(), bar->editMenu(), bar->viewMenu(), bar->goMenu(), bar->helpMenu()}) {
            if (menu)
                emit menu->aboutToShow();
        }
    }

    // Closes what covers the panes (panels, sheets, the palette, Quick Look)
    // with Escape, as a person would, and the terminal.
    void closeCovers()
    {
        for (int round = 0; round < 4 && (state().hidesPanes() || state().isPaletteOpen() || state().isOverlayOpen()
                                         || QuickLook::shared().isVisible() || state().isConnecting()); ++round) {
            if (state().dialog())
                state().dialog()->answer(state().dialog()->cancelIndex().value_or(0), {});
            press(Qt::Key_Escape);
            drainEvents(20);
        }
        if (QuickLook::shared().isVisible())
            QuickLook::shared().toggle({}, {});
        if (state().isPaletteOpen())
            state().palette().close();
        if (state().panel())
            state().setPanel(std::nullopt);
        if (state().isConnecting())
            state().setIsConnecting(false);
    }

    // Brings the window back to one tab of one pane in the list, everything
    // else as the window started, changing only what differs; the only window.
    void resetWindow()
    {
        // A window a row opened closes, and the table's window is the front one again.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* other = qobject_cast<MainWindow*>(top); other && other != window.get() && other->isVisible())
                other->close();
        }
        if (QApplication::activeWindow() != window.get())
            QApplication::setActiveWindow(window.get());
        closeCovers();
        while (state().tabs().size() > 1)
            state().closeTab(state().tabs().last()->id());
        const std::shared_ptr<TabState> tab = state().activeTab();
        while (tab->isSplit())
            tab->close(*tab->otherPane());
        if (tab->showTerminal())
            tab->setShowTerminal(false);
        PaneState& active = *pane();
        if (active.viewMode() != ViewMode::list)
            active.chooseViewMode(ViewMode::list);
        if (active.sortKey() != SortKey::name)
            active.setSortKey(SortKey::name);
        if (active.groupByDate())
            active.setGroupByDate(false);
        if (active.showHidden())
            active.setShowHidden(false);
        if (state().showPreview())
            state().setShowPreview(false);
        if (state().previewExpanded())
            state().setPreviewExpanded(false);
        if (state().documentMode() != DocumentMode::preview)
            state().setDocumentMode(DocumentMode::preview);
        if (!state().showSidebar())
            state().setShowSidebar(true);
        if (Git::shared().hidesIgnored())
            Git::shared().setHidesIgnored(false);
        if (FolderSizes::shared().isEnabled())
            FolderSizes::shared().setEnabled(false);
        ThemeStore& themes = ThemeStore::shared();
        if (themes.selectedName() != theme)
            themes.select(theme);
        if (themes.appearanceMode() != AppearanceMode::system)
            themes.setAppearanceMode(AppearanceMode::system);
        if (themes.accentOverride())
            themes.setAccent(std::nullopt);
        if (!Shelf::shared().items().isEmpty())
            Shelf::shared().setItems({});
        if (state().undoManager)
            state().undoManager->removeAllActions();
        if (!share.eioFile.isEmpty())
            QFile::remove(share.eioFile);
    }

    // Shows `folder` in the active pane and waits until it is read.
    void showFolder(const QString& folder)
    {
        if (pane()->url() != folder || pane()->listing())
            pane()->navigate(folder);
        ASSERT_TRUE(waitUntil([&] { return !pane()->isLoading() && pane()->url() == folder && !pane()->listing(); }, 20'000))
            << "the pane did not show " << folder.toStdString();
    }

    // Puts the window in `selection`'s state from the one `resetWindow` leaves.
    void apply(const Selection& selection)
    {
        if (selection.closedTab) {
            state().newTab(share.mount);
            state().closeTab();
        }
        if (selection.inTrash) {
            const QString item = trashPath(trashedName);
            if (!TrashLog::shared().original(item))
                TrashLog::shared().record(item, share.path(trashedName));
            if (pane()->listing() != Listing{Listing::Kind::trash()})
                pane()->show(Listing{Listing::Kind::trash()});
            ASSERT_TRUE(waitUntil([&] {
                if (pane()->isLoading())
                    return false;
                const QList<FileItem>& items = pane()->items();
                return std::any_of(items.cbegin(), items.cend(), [&](const FileItem& each) { return each.url == item; });
            }, 20'000)) << "the Trash did not list " << item.toStdString();
        } else if (selection.search) {
            showFolder(share.mount);
            SearchQuery query;
            query.text = QStringLiteral("notes");
            query.scope = SearchQuery::Scope::below;
            query.folder = share.mount;
            pane()->show(Listing{Listing::Kind::search(query)});
            ASSERT_TRUE(waitUntil([&] { return !pane()->isLoading() && pane()->currentSearch(); }, 20'000));
        } else {
            if (selection.forward) {
                showFolder(sharePath(selection.folder));
                showFolder(sharePath(QStringLiteral("Folder")));
                pane()->goBack();
                ASSERT_TRUE(waitUntil([&] { return !pane()->isLoading() && pane()->url() == sharePath(selection.folder); }));
            }
            showFolder(sharePath(selection.folder));
        }
        if (selection.grid)
            pane()->chooseViewMode(ViewMode::grid);
        if (selection.split) {
            const std::shared_ptr<TabState> tab = state().activeTab();
            tab->split(*tab->activePane(), PaneEdge::right, sharePath(QStringLiteral("Folder")));
            tab->activate(*tab->panes().first());
            ASSERT_TRUE(waitUntil([&] { return !tab->otherPane()->isLoading(); }, 20'000));
        }
        if (selection.twoTabs) {
            state().newTab(share.mount);
            ASSERT_TRUE(waitUntil([&] { return !pane()->isLoading(); }, 20'000));
        }
        if (selection.clipboard) // a namesake of an item of the share's root: pasting there asks
            Clipboard::shared().copy({share.path(QStringLiteral("Folder/second.txt"))});
        if (selection.shelf)
            Shelf::shared().setItems({share.path(QStringLiteral("Folder/inner.txt"))});
        if (selection.look) {
            ThemeStore::shared().setAppearanceMode(AppearanceMode::dark);
            ThemeStore::shared().setAccent(ThemeStore::accentChoices().first().hex);
        }
        if (selection.unreadable) {
            QFile failing(share.eioFile);
            ASSERT_TRUE(failing.open(QIODevice::WriteOnly)) << "the share script gives no EIO file";
            for (const QString& item : selection.items)
                failing.write("/" + item.toUtf8() + "\n");
        }
        QSet<QString> selected;
        for (const QString& item : selection.items)
            selected.insert(selection.inTrash ? trashPath(item) : share.path(item));
        pane()->setSelection(selected);
        if (!selected.isEmpty())
            pane()->setCursor(*selected.cbegin());
        if (selection.gitRoot) {
            ASSERT_TRUE(waitUntil([&] { return CommandCatalog::Tests::inGitRepository(state()); }, 20'000))
                << "the repository on the share was not found";
        }
        if (selection.preview) {
            state().setShowPreview(true);
            if (selection.unreadable) {
                ASSERT_TRUE(waitUntil([&] { return showsCard(share.path(selection.items.first())); }, 30'000))
                    << "the preview showed no card for " << selection.items.join(u", "_qs).toStdString();
            } else {
                ASSERT_TRUE(waitUntil([&] { return pageShows(QStringLiteral("A note on the share")); }, 30'000))
                    << "the preview drew no page of " << selection.items.join(u", "_qs).toStdString();
            }
        }
        openMenus();
        settle();
    }

    // Runs `command` on the selection applied: what it asks answered, the
    // undo step it registered undone and redone, then the window and the
    // share put back. Its calls from the main thread go to `report`.
    void runRow(const AppCommand& command, RowReport& report, bool hangWhileUndoing = false)
    {
        UndoManager* undo = state().undoManager;
        const quint64 before = undo ? undo->undoStepID() : 0;
        if (!command.isAvailable(state())) {
            ADD_FAILURE() << command.id.toStdString() << " is no longer enabled on " << report.selection.toStdString();
            return;
        }
        command.run(state());
        answerAll(report);
        report.mainThreadCalls += mainThreadCalls();
        if (undo && undo->canUndo() && undo->undoStepID() != before) {
            report.undone = true;
            const auto undoAndRedo = [&] {
                undo->undo();
                answerAll(report);
                if (undo->canRedo()) {
                    undo->redo();
                    answerAll(report);
                }
            };
            if (hangWhileUndoing)
                report.stacks = stacksWhile(undoAndRedo);
            else
                undoAndRedo();
            report.undoCalls += mainThreadCalls();
        }
        resetWindow();
        restoreShare();
        settle();
        report.mainThreadCalls += mainThreadCalls();
    }

    // The stacks of the main thread's first waits on the share while `act`
    // runs with the share hanging (TOLLIN_SHARE_STACKS: how many, 1 unless set).
    QStringList stacksWhile(const std::function<void()>& act)
    {
        log->next();
        const int stacks = qEnvironmentVariableIsSet("TOLLIN_SHARE_STACKS") ? qEnvironmentVariableIntValue("TOLLIN_SHARE_STACKS") : 1;
        Hang hang(share, hangLength, stacks);
        act();
        EXPECT_TRUE(waitUntil([&] { return hang.isOver(); }, hangOverWithinMs));
        settle();
        log->next();
        return hang.stacks();
    }

    // Prints what a row showed; a row whose command called the share from the
    // main thread fails. Whether it passed.
    static bool judge(const RowReport& report)
    {
        const bool passes = report.mainThreadCalls.isEmpty() && report.undoCalls.isEmpty();
        const bool counts = !report.selection.isEmpty() || !passes; // a selection's own line only when it called
        if (counts) {
            std::cout << "[ row      ] " << report.id.toStdString()
                      << (report.selection.isEmpty() ? std::string() : " on " + report.selection.toStdString()) << ": "
                      << report.mainThreadCalls.size() << " calls from the main thread";
            if (report.undone)
                std::cout << ", " << report.undoCalls.size() << " undoing and redoing";
            std::cout << ", " << report.elapsedMs << " ms"
                      << (report.answered.isEmpty() ? "" : ", answered " + report.answered.join(u"; "_qs).toStdString())
                      << std::endl;
        }
        if (passes)
            return true;
        QString text;
        const auto callsOf = [](const QList<ShareCall>& calls) {
            StepReport step;
            step.mainThreadCalls = calls;
            return step.calls();
        };
        if (!report.mainThreadCalls.isEmpty())
            text += QStringLiteral("  the main thread called the share:\n") + callsOf(report.mainThreadCalls);
        if (!report.undoCalls.isEmpty())
            text += QStringLiteral("  undoing and redoing it, the main thread called the share:\n") + callsOf(report.undoCalls);
        ADD_FAILURE() << report.id.toStdString() << ":\n" << text.toStdString();
        return false;
    }

    // Whether the preview shows the card of the file at `url` (its read failed).
    bool showsCard(const QString& url) const
    {
        auto* panel = window->findChild<PreviewPanel*>();
        PreviewContent* content = panel ? panel->content() : nullptr;
        auto* quickLook = content && content->item().url == url ? qobject_cast<QuickLookPreview*>(content->documentView()) : nullptr;
        return quickLook && !quickLook->isChoosing() && quickLook->shownRenderer() == QuickLookPreview::Renderer::card
            && quickLook->contentView();
    }

    // Whether the preview's page has loaded and holds `text`.
    bool pageShows(const QString& text) const
    {
        FindablePage* page = state().previewFind().page();
        if (!page)
            return false;
        // Shared with the read, which may end after a wait that gave up.
        auto markup = std::make_shared<std::optional<std::optional<QString>>>();
        [](FindablePage* page, std::shared_ptr<std::optional<std::optional<QString>>> markup) -> QCoro::Task<void> {
            auto reading = page->documentMarkup();
            *markup = co_await reading;
        }(page, markup);
        waitUntil([&] { return markup->has_value(); }, 5000);
        return markup->has_value() && **markup && (**markup)->contains(text);
    }

    // The main thread's calls on the share since the last look.
    QList<ShareCall> mainThreadCalls() { return onMainThread(log->next()); }

    QTemporaryDir pristine;
    QStringList expected;
    QString theme;
};

TEST_F(HangingShareCommands, NoCommandCallsTheShareFromTheMainThread)
{
    QElapsedTimer whole;
    whole.start();
    openWindow();
    theme = ThemeStore::shared().selectedName();
    ASSERT_TRUE(waitUntil([&] { return volumeRow(share.mount) != nullptr; }, 20'000));
    showFolder(share.mount);
    drainEvents(100);
    log->next();

    // The left-out commands are still in the catalog.
    QList<AppCommand> commands = CommandCatalog::all();
    QStringList ids;
    for (const AppCommand& command : commands)
        ids.append(command.id);
    for (const LeftOut& out : leftOut) {
        EXPECT_TRUE(ids.contains(QString::fromUtf8(out.id)))
            << out.id << " is left out of the table but no longer in the catalog: take it off `leftOut`";
    }
    const QRegularExpression only(qEnvironmentVariable("TOLLIN_SHARE_ROWS"));
    commands.erase(std::remove_if(commands.begin(), commands.end(), [&](const AppCommand& command) {
        if (!only.pattern().isEmpty() && !only.match(command.id).hasMatch())
            return true;
        return std::any_of(std::begin(leftOut), std::end(leftOut),
                           [&](const LeftOut& out) { return command.id == QString::fromUtf8(out.id); });
    }), commands.end());

    // Each command's selection: the first that enables it. The calls its
    // enabled test makes count for its row.
    const QList<Selection> tried = selections();
    QHash<QString, QList<ShareCall>> early;
    QHash<QString, int> chosen;
    for (int index = 0; index < tried.size() && chosen.size() < commands.size(); ++index) {
        resetWindow();
        apply(tried[index]);
        if (HasFatalFailure())
            return;
        early[u"select: "_qs + tried[index].name] += mainThreadCalls();
        for (const AppCommand& command : std::as_const(commands)) {
            if (chosen.contains(command.id))
                continue;
            const bool enabled = command.isAvailable(state());
            early[command.id] += mainThreadCalls();
            if (enabled)
                chosen.insert(command.id, index);
        }
    }
    QStringList unmatched;
    for (const AppCommand& command : std::as_const(commands)) {
        if (!chosen.contains(command.id))
            unmatched.append(command.id);
    }
    EXPECT_TRUE(unmatched.isEmpty()) << "no selection enables " << unmatched.join(u", "_qs).toStdString()
                                     << ": give it one in `selections` or list it in `leftOut` with its reason";

    // The rows, a selection's together, in the catalog's order within it.
    std::stable_sort(commands.begin(), commands.end(), [&](const AppCommand& a, const AppCommand& b) {
        return chosen.value(a.id, int(tried.size())) < chosen.value(b.id, int(tried.size()));
    });
    int rows = 0;
    int failed = 0;
    for (const AppCommand& command : std::as_const(commands)) {
        if (!chosen.contains(command.id))
            continue;
        const Selection& selection = tried[chosen.value(command.id)];
        RowReport report{.id = command.id, .selection = selection.name, .mainThreadCalls = early.value(command.id)};
        QElapsedTimer row;
        row.start();
        resetWindow();
        apply(selection);
        if (HasFatalFailure())
            return;
        early[u"select: "_qs + selection.name] += mainThreadCalls();
        runRow(command, report);
        report.elapsedMs = row.elapsed();
        ++rows;
        if (judge(report))
            continue;
        ++failed;
        // Where the main thread called: the row once more while the share
        // hangs (its run, or its undo when only that called), and the stack
        // of its first wait.
        if (qEnvironmentVariableIsSet("TOLLIN_SHARE_STACKS") || failed <= stackedRows) {
            resetWindow();
            apply(selection);
            RowReport again{.id = command.id, .selection = selection.name};
            if (report.mainThreadCalls.isEmpty())
                runRow(command, again, true);
            else
                again.stacks = stacksWhile([&] { runRow(command, again); });
            for (const QString& stack : std::as_const(again.stacks))
                std::cout << "  " << command.id.toStdString() << ": the main thread waited on the share in:\n"
                          << stack.toStdString() << std::flush;
        }
    }
    // The selections' own calls: the menus' refresh as the items were selected.
    for (auto found = early.cbegin(); found != early.cend(); ++found) {
        if (found.key().startsWith(u"select: ") && !judge({.id = found.key(), .mainThreadCalls = found.value()}))
            ++failed;
    }
    std::cout << "[ table    ] " << rows << " rows, " << std::size(leftOut) << " left out, " << failed << " failing, "
              << whole.elapsed() << " ms" << std::endl;
}

} // namespace
