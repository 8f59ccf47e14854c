#include "app/MainWindow.h"
#include "app/MenuBar.h"
#include "model/commands/CommandCatalog.h"
#include "model/pane/PaneState.h"
#include "model/window/DialogRequest.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "platform/files/MainThreadCalls.h"
#include "platform/desktop/LaunchArguments.h"
#include "records/Session.h"
#include "services/themes/ThemeStore.h"
#include "views/content/panel/HexPreview.h"
#include "views/review/DiffRowsView.h"

#include "PaneTestSupport.h"
#include "PanelWalk.h"
#include "TreeBuilder.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QScopeGuard>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QStringList itemsOf(const QMenu& menu)
{
    QStringList items;
    for (const QAction* action : menu.actions())
        items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return items;
}

class MenuBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LaunchArguments::setCurrent({});
        Session::resetForNewWindow();
        window = std::make_unique<MainWindow>([] {});
        window->resize(1200, 700);
        window->show();
        QApplication::setActiveWindow(window.get());
        drainEvents(50);
        window->window().activeTab()->activePane()->navigate(tree.path(QStringLiteral("F")));
        ASSERT_TRUE(loaded(pane()));
    }

    MenuBar& bar() { return *window->menuBar(); }
    PaneState& pane() { return *window->window().activeTab()->activePane(); }

    TempTree tree{QStringLiteral("F/\nF/a.txt\nF/b.txt\nG/")};
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(MenuBarTest, MenusHoldTheCatalogItemsInTheirOrder)
{
    QStringList menus;
    for (const QAction* action : bar().actions())
        menus.append(action->text());
    EXPECT_EQ(menus, QStringList({"File", "Edit", "View", "Go", "Help"}));
    EXPECT_EQ(itemsOf(*bar().helpMenu()), QStringList({"Tollin Guide", "Welcome to Tollin", "-", "Contact Support…",
                                                       "Report a Problem…", "-", "Check for Updates…", "About Tollin"}));
    // Linux packages update the program: the check is never available.
    EXPECT_FALSE(bar().action(QStringLiteral("checkForUpdates"))->isEnabled());
    EXPECT_TRUE(bar().action(QStringLiteral("about"))->isEnabled());
    EXPECT_EQ(itemsOf(*bar().fileMenu()),
              QStringList({"New Window", "New Tab", "New Folder", "New File", "New Note", "-", "Reopen Closed Tab", "-", "Close Tab",
                           "Close Window", "-", "Edit File", "Get Info", "Quick Look", "Compare", "Rename", "Duplicate", "Move to Trash", "Put Back", "Compress to Zip",
                           "Extract Here", "Move to…", "Copy to…", "Add to Shelf", "Copy Shelf Here", "Move Shelf Here", "Clear Shelf",
                           "Copy to Other Pane", "Move to Other Pane", "Copy Path", "Copy Relative Path", "Copy Contents",
                           "Copy as Data URI", "Add to or Remove from Sidebar", "New Sidebar Group", "Show in File Manager",
                           "Open in Code Editor", "Open in Terminal App", "Tidy Up Folder…", "Clean Up Build Folders…",
                           "Find Duplicates…", "Show Space Used…", "-", "Quit"}));
    EXPECT_EQ(itemsOf(*bar().editMenu()), QStringList({"Undo", "Redo", "-", "Cut", "Copy", "Copy Image", "Paste", "Move Item Here",
                                                       "Select All", "Select None", "Invert Selection", "-", "Customize…"}));
    // The Go items, then one item per favourite the sidebar shows.
    QStringList favorites;
    for (const AppCommand& command : CommandCatalog::favorites())
        favorites.append(command.title);
    ASSERT_FALSE(favorites.isEmpty());
    EXPECT_EQ(favorites.first(), QStringLiteral("Go to Home"));
    EXPECT_EQ(itemsOf(*bar().goMenu()),
              QStringList({"Back", "Forward", "Enclosing Folder", "Open", "Open in New Tab", "Go to Path…", "Projects…",
                           "Find in Files…", "This Computer", "Recents",
                           "Screenshots", "Open Trash", "Connect to Server…", "-"})
                  + favorites);
    const QStringList view = itemsOf(*bar().viewMenu());
    EXPECT_EQ(view.mid(0, 7), QStringList({"View as Grid", "View as List", "View as Columns", "View as Table",
                                           "Bigger Icons", "Smaller Icons", "-"}));
    EXPECT_EQ(view.mid(view.size() - 3), QStringList({"Reload", "Sort By", "Theme"}));
    EXPECT_EQ(bar().action(QStringLiteral("closeTab"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
    EXPECT_EQ(bar().action(QStringLiteral("nextTab"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Tab")));
    EXPECT_EQ(bar().editMenu()->actions().at(0)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    EXPECT_EQ(bar().editMenu()->actions().at(1)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    EXPECT_EQ(bar().fileMenu()->actions().last()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
}

// Ctrl+Z and Ctrl+Shift+Z undo and redo the window's file work, named after it;
// a focused text field undoes its own typing instead.
TEST_F(MenuBarTest, UndoAndRedoFollowTheWindowsUndoManagerOrAFocusedField)
{
    QAction* undo = bar().editMenu()->actions().at(0);
    QAction* redo = bar().editMenu()->actions().at(1);
    drainEvents(20);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    const QString a = tree.path(QStringLiteral("F/a.txt"));
    pane().setSelection({a});
    window->window().trashSelection();
    ASSERT_TRUE(waitUntil([&] { return !QFileInfo::exists(a) && undo->isEnabled(); }));
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Move to Trash"));
    EXPECT_FALSE(redo->isEnabled());

    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(a); }));
    EXPECT_TRUE(waitUntil([&] { return redo->isEnabled(); }));
    EXPECT_EQ(redo->text(), QStringLiteral("Redo Move to Trash"));
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(a); }));

    // In a text field the keys edit the text and leave the files alone.
    auto* field = new QLineEdit(window.get());
    field->show();
    field->setFocus();
    drainEvents(20);
    QTest::keyClicks(field, QStringLiteral("abc"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QString());
    undo->trigger();
    drainEvents(50);
    EXPECT_FALSE(QFileInfo::exists(a));
    delete field;
}

// A panel leaves Undo and Redo to the window: under every panel of the
// catalog that covers the panes, the menu items and their keys act on the
// window's file work (a move to the Trash in Space Used, a sync in the
// comparison, a discard in the review panel is undone with the panel open).
// Only the question a dialog asks holds them.
TEST_F(MenuBarTest, UndoActsUnderEveryPanelAndWaitsUnderADialog)
{
    WindowState& state = window->window();
    QAction* undo = bar().editMenu()->actions().at(0);
    QAction* redo = bar().editMenu()->actions().at(1);
    const QString a = tree.path(QStringLiteral("F/a.txt"));
    pane().setSelection({a});
    state.trashSelection();
    ASSERT_TRUE(waitUntil([&] { return !QFileInfo::exists(a) && undo->isEnabled(); }));

    const QList<QString> panels = PanelWalk::slotPanels();
    EXPECT_GE(panels.size(), 10);
    for (const QString& panelID : panels) {
        const std::string id = panelID.toStdString();
        QWidget* panel = PanelWalk::open(*window, panelID, {tree.path(QStringLiteral("G")), tree.path(QStringLiteral("F"))});
        ASSERT_NE(panel, nullptr) << id;
        ASSERT_TRUE(state.hidesPanes()) << id;
        // Once the panel has taken the keyboard, the panel itself holds it (a
        // field of its own would undo its own typing).
        drainEvents(80);
        panel->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(panel->hasFocus()) << id;
        EXPECT_TRUE(undo->isEnabled()) << id;
        EXPECT_EQ(undo->text(), QStringLiteral("Undo Move to Trash")) << id;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(a) && redo->isEnabled(); })) << id;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(a) && undo->isEnabled(); })) << id;
        EXPECT_EQ(window->overlays()->view(panelID), panel) << id << ": the panel stays open";
        state.setPanel(std::nullopt);
        drainEvents(20);
    }

    // The question the dialog asks covers the window: nothing is undone under it.
    state.setReviewing(tree.root());
    auto question = std::make_shared<DialogRequest>();
    question->title = QStringLiteral("Sure?");
    question->buttons = {DialogButton{QStringLiteral("OK"), ButtonKind::primary}};
    state.setDialog(question);
    EXPECT_FALSE(undo->isEnabled());
    undo->trigger();
    drainEvents(50);
    EXPECT_FALSE(QFileInfo::exists(a));
    state.setDialog(nullptr);
    EXPECT_TRUE(undo->isEnabled());
    state.setReviewing(std::nullopt);
}

TEST_F(MenuBarTest, ItemsFollowTheModelAndAStaleItemRunsNothing)
{
    QAction* selectNone = bar().action(QStringLiteral("selectNone"));
    QAction* back = bar().action(QStringLiteral("back"));
    ASSERT_TRUE(selectNone && back);
    EXPECT_FALSE(selectNone->isEnabled());
    pane().setSelection({tree.path(QStringLiteral("F/a.txt"))});
    EXPECT_TRUE(selectNone->isEnabled());

    // A new tab's pane, with no history, is followed once its tab is selected.
    EXPECT_TRUE(back->isEnabled());
    window->window().newTab();
    EXPECT_FALSE(back->isEnabled());
    pane().navigate(tree.path(QStringLiteral("G")));
    EXPECT_TRUE(back->isEnabled());

    // A click that arrives after the test turned false does nothing.
    QAction* reopen = bar().action(QStringLiteral("reopenTab"));
    reopen->setEnabled(true);
    reopen->trigger();
    EXPECT_EQ(window->window().tabs().size(), 2);
}

TEST_F(MenuBarTest, ShortcutsRunTheirCommandsInTheWindow)
{
    pane().setSelection({tree.path(QStringLiteral("F/a.txt"))});
    QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(pane().selection().isEmpty());
    QTest::keyClick(window.get(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(window->window().tabs().size(), 2);
    QTest::keyClick(window.get(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(window->window().selectedTabID(), window->window().tabs().first()->id());
    // X11 reports Shift+Tab as Backtab.
    QTest::keyClick(window.get(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(window->window().selectedTabID(), window->window().tabs().last()->id());
}

TEST_F(MenuBarTest, SelectAllGoesToAFocusedTextFieldFirst)
{
    QAction* selectAll = bar().action(QStringLiteral("selectAll"));
    ASSERT_TRUE(selectAll);
    auto* field = new QLineEdit(QStringLiteral("some text"), window.get());
    field->show();
    field->setFocus();
    field->deselect();
    drainEvents(20);
    ASSERT_EQ(window->focusWidget(), field);

    selectAll->trigger();
    EXPECT_EQ(field->selectedText(), QStringLiteral("some text"));
    EXPECT_TRUE(pane().selection().isEmpty());

    // The key goes to the field too.
    field->deselect();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), QStringLiteral("some text"));
    EXPECT_TRUE(pane().selection().isEmpty());

    delete field;
    drainEvents(20);
    selectAll->trigger();
    EXPECT_EQ(pane().selection().size(), 2);
}

// A read-only text view (the diff viewer) takes the menu's Select All and
// Copy for its own text; Paste does nothing there and never lands files.
TEST_F(MenuBarTest, CopyAndSelectAllGoToAFocusedDiffView)
{
    auto* view = new DiffRowsView(window.get());
    view->setRows({{DiffText::Kind::added, QStringLiteral("new line")}, {DiffText::Kind::context, QStringLiteral("same")}});
    view->resize(400, 200);
    view->show();
    view->setFocus();
    drainEvents(20);
    ASSERT_EQ(window->focusWidget(), view);

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    bar().action(QStringLiteral("selectAll"))->trigger();
    EXPECT_TRUE(pane().selection().isEmpty());
    EXPECT_EQ(view->selectedText(), view->text());
    bar().action(QStringLiteral("copy"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), view->text());
    bar().action(QStringLiteral("paste"))->trigger();
    drainEvents(50);
    EXPECT_EQ(QDir(tree.path(QStringLiteral("F"))).entryList(QDir::Files).size(), 2);
    delete view;
}

// The preview's hex dump is a read-only text view too: Ctrl+C copies the
// selected dump lines (the menu's Copy takes the key before the view), Ctrl+A
// selects every line, and Ctrl+V pastes no file.
TEST_F(MenuBarTest, TheKeysOfCopyAndSelectAllGoToAFocusedHexDump)
{
    const QString blob = tree.path(QStringLiteral("G/blob"));
    QFile file(blob);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\x7f" "ELF", 4) + QByteArray(60, '\0'));
    file.close();
    pane().navigate(tree.path(QStringLiteral("G")));
    ASSERT_TRUE(loaded(pane()));
    ASSERT_EQ(pane().items().size(), 1);
    pane().setSelection({blob});
    pane().setCursor(blob);
    window->window().setShowPreview(true);
    HexPreview* hex = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        hex = window->findChild<HexPreview*>();
        return hex && hex->isVisible() && hex->lines().size() == 4;
    }, 15000));
    QListView* lines = hex->listView();
    lines->setFocus();
    drainEvents(20);
    ASSERT_EQ(window->focusWidget(), lines);
    QItemSelectionModel* selection = lines->selectionModel();
    selection->select(lines->model()->index(2, 0), QItemSelectionModel::Select);
    selection->select(lines->model()->index(1, 0), QItemSelectionModel::Select);

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(lines, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), hex->lines().at(1) + u'\n' + hex->lines().at(2));
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasUrls()) << "the selected file was copied";

    QTest::keyClick(lines, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selection->selectedRows().size(), 4);
    EXPECT_EQ(pane().selection().size(), 1);
    QTest::keyClick(lines, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), hex->lines().join(u'\n'));
    // Files on the clipboard are not pasted from the dump.
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(tree.path(QStringLiteral("F/a.txt")))});
    QGuiApplication::clipboard()->setMimeData(files);
    QTest::keyClick(lines, Qt::Key_V, Qt::ControlModifier);
    drainEvents(50);
    EXPECT_EQ(QDir(tree.path(QStringLiteral("G"))).entryList(QDir::Files).size(), 1);
}

TEST_F(MenuBarTest, ThemeItemsMarkTheSelectedTheme)
{
    QMenu* themes = bar().themeMenu();
    ASSERT_FALSE(themes->actions().isEmpty());
    const auto checked = [themes] {
        QStringList names;
        for (const QAction* action : themes->actions()) {
            if (action->isChecked())
                names.append(action->data().toString());
        }
        return names;
    };
    EXPECT_EQ(checked(), QStringList({ThemeStore::shared().selectedName()}));
    // The themes, then the two catalog items.
    const QStringList items = itemsOf(*themes);
    EXPECT_EQ(items.mid(items.size() - 3), QStringList({"-", "Choose Theme…", "Open Themes Folder"}));
    QAction* other = themes->actions().at(themes->actions().size() - 4);
    other->trigger();
    EXPECT_EQ(ThemeStore::shared().selectedName(), other->data().toString());
    other->trigger();
    EXPECT_EQ(checked(), QStringList({other->data().toString()})) << "choosing the marked theme keeps it";
    themes->actions().first()->trigger();
}

// A theme file's name is a name like any other: its item shows it through
// the rule of every name (a break, a tab or a direction control as its
// mark), and an "&" in it is no mnemonic.
TEST_F(MenuBarTest, ThemeItemsShowTheirNamesAsWritten)
{
    const QString name = QStringLiteral("Kilo&Lima\nphoto\u202Egpj\t<b>x");
    QDir().mkpath(ThemeStore::folder());
    const QString path = ThemeStore::folder() + QStringLiteral("/odd.json");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("extends"), QStringLiteral("Tollin")}})
                       .toJson());
    }
    const auto removing = qScopeGuard([&] {
        QFile::remove(path);
        ThemeStore::shared().reload();
    });
    ThemeStore::shared().reload();
    QMenu* themes = bar().themeMenu();
    emit themes->aboutToShow();
    const QList<QAction*> actions = themes->actions();
    const auto item = std::find_if(actions.begin(), actions.end(), [&](const QAction* action) { return action->data() == name; });
    ASSERT_NE(item, actions.end());
    EXPECT_EQ((*item)->text(), QStringLiteral("Kilo&&Lima\u2424photo\u27E8RLO\u27E9gpj\u2409<b>x"));
}

TEST_F(MenuBarTest, TheMenusAndTheCommandsAskNoFileSystemFromTheMainThread)
{
    pane().setSelection({tree.path(QStringLiteral("F/a.txt"))});
    drainEvents(50);
    // Every enabled test, title and computed group reads models and caches:
    // a share that stops answering holds none of them.
    MainThreadCalls::startRecording();
    for (QAction* menu : bar().actions()) {
        if (menu->menu())
            emit menu->menu()->aboutToShow();
    }
    WindowState& state = window->window();
    for (const AppCommand& command : CommandCatalog::all())
        command.isAvailable(state);
    for (const AppCommand& command : CommandCatalog::fileItems() + CommandCatalog::favorites())
        command.isAvailable(state);
    pane().setSelection({});
    const QStringList recorded = MainThreadCalls::recorded();
    MainThreadCalls::stopRecording();
    EXPECT_EQ(recorded, QStringList{});
}
