#include "app/MainWindow.h"
#include "app/MenuBar.h"
#include "app/OpenRouter.h"
#include "model/IgnoredHiding.h"
#include "model/compare/ComparePanels.h"
#include "model/customize/CustomizePanels.h"
#include "model/palette/PaletteState.h"
#include "model/pane/PaneState.h"
#include "model/window/DialogRequest.h"
#include "model/window/Dialogs.h"
#include "model/window/TabState.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "platform/desktop/FileDragWatcher.h"
#include "platform/desktop/LaunchArguments.h"
#include "platform/settings/UserDefaults.h"
#include "records/Session.h"
#include "services/fileops/FileJob.h"
#include "services/fileops/FileOperations.h"
#include "services/git/Git.h"
#include "services/terminal/TerminalSession.h"
#include "services/toasts/Toasts.h"
#include "support/concurrency/ThreadPools.h"
#include "support/Clock.h"
#include "support/UndoManager.h"
#include "views/content/panel/PreviewPanel.h"
#include "views/controls/layout/ResizeHandle.h"
#include "views/controls/style/ControlStyle.h"
#include "views/info/InfoPanel.h"
#include "views/notes/EditorTextView.h"
#include "views/notes/TextEditorView.h"
#include "views/shelf/ShelfView.h"
#include "views/sidebar/SidebarView.h"
#include "views/terminal/TerminalPanel.h"
#include "views/terminal/TollinTerminalView.h"
#include "views/window/DialogView.h"
#include "views/window/OverlayStack.h"
#include "views/window/PanelSizes.h"
#include "views/window/ProgressCard.h"
#include "views/window/TabContent.h"
#include "views/window/ToastStack.h"
#include "views/window/WindowHeader.h"
#include "views/window/WindowMetrics.h"

#include "GitTestRepo.h"
#include "OddNames.h"
#include "PaneTestSupport.h"
#include "PanelWalk.h"
#include "QtPrinters.h"
#include "TestEnvironment.h"
#include "TreeBuilder.h"

#include "../views/window/WindowOverlayTestSupport.h"
#include "views/compare/ComparePanelView.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/buttons/PanelButton.h"
#include "views/filelist/FileList.h"
#include "views/header/SelectionBar.h"
#include "views/help/WelcomePanel.h"
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QExposeEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LaunchArguments::setCurrent({});
        Session::resetForNewWindow();
        OpenRouter::clearPending();
        QDir(TestEnvironment::home()).mkpath(QStringLiteral("Work"));
    }
    void TearDown() override { LaunchArguments::setCurrent({}); }

    // A shown window of 1400 by 800 points, active.
    std::unique_ptr<MainWindow> shownWindow()
    {
        auto window = std::make_unique<MainWindow>([this] { ++openedWindows; });
        window->resize(1400, 800);
        window->show();
        QApplication::setActiveWindow(window.get());
        drainEvents(50);
        return window;
    }
    static void saveSession(const QList<QString>& folders)
    {
        Session session;
        for (const QString& folder : folders) {
            Session::Tab tab;
            tab.left = folder;
            session.tabs.append(tab);
        }
        session.selected = 1;
        session.save();
    }
    QString path(const char* relative) { return tree.path(QString::fromUtf8(relative)); }

    TempTree tree{QStringLiteral("A/\nA/a.txt\nA/b.txt\nB/\nC/")};
    int openedWindows = 0;
};

TEST_F(MainWindowTest, TheOpenArgumentWinsOverTheSavedSessionForEveryWindow)
{
    saveSession({path("A"), path("B")});
    LaunchArguments::setCurrent({.open = QStringLiteral("~/Work"), .requests = {}});
    for (int window = 0; window < 2; ++window) {
        MainWindow main;
        EXPECT_EQ(main.window().tabs().size(), 1);
        EXPECT_EQ(main.window().activeTab()->activePane()->url(), TestEnvironment::home() + QStringLiteral("/Work"));
    }
    // The session was not read.
    EXPECT_TRUE(Session::forNewWindow());
}

// The window's title names the active pane's folder on one line, each break
// in its name shown as its symbol, as its tab and breadcrumbs show it: a
// window manager draws a raw line feed as a box, or as nothing.
TEST_F(MainWindowTest, TheTitleShowsTheFolderNameOnOneLine)
{
    for (const QString& name : oddNames()) {
        const QString folder = tree.path(name);
        ASSERT_TRUE(QDir().mkpath(folder));
        LaunchArguments::setCurrent({.open = folder, .requests = {}});
        MainWindow main;
        EXPECT_EQ(main.title(), ControlStyle::singleLine(name));
        EXPECT_EQ(main.windowTitle(), ControlStyle::singleLine(name));
    }
}

TEST_F(MainWindowTest, TheFirstWindowRestoresTheSessionAndTheNextShowsHome)
{
    saveSession({path("A"), path("B"), path("C")});
    MainWindow first;
    ASSERT_EQ(first.window().tabs().size(), 3);
    EXPECT_EQ(first.window().activeTab(), first.window().tabs()[1]);
    EXPECT_EQ(first.title(), QStringLiteral("B"));
    MainWindow second;
    EXPECT_EQ(second.window().tabs().size(), 1);
    EXPECT_EQ(second.window().activeTab()->activePane()->url(), TestEnvironment::home());

    // A first folder that has gone opens as the home folder once its read says so.
    Session::resetForNewWindow();
    saveSession({path("gone"), path("B")});
    MainWindow third;
    ASSERT_EQ(third.window().tabs().size(), 2);
    const TabState::Pane gone = third.window().tabs()[0]->activePane();
    EXPECT_EQ(gone->url(), path("gone"));
    third.window().readLaterTabs();
    EXPECT_TRUE(waitUntil([&] { return !gone->isLoading() && gone->url() == TestEnvironment::home(); }));
}

TEST_F(MainWindowTest, TheSessionsOtherTabsReadTheirFoldersAfterTheFirstPaint)
{
    saveSession({path("A"), path("B")});
    MainWindow window;
    const TabState::Pane other = window.window().tabs()[0]->activePane();
    ASSERT_EQ(other->url(), path("A"));
    EXPECT_FALSE(other->isLoading());
    EXPECT_TRUE(other->items().isEmpty());
    window.show();
    ASSERT_TRUE(waitUntil([&] { return other->items().size() == 2; }));
}

// The window system may report the window exposed before the folder's read,
// done meanwhile, has handed over its items: the first exposure takes them
// first, so that the window's first paint shows the folder.
TEST_F(MainWindowTest, TheFirstExposureTakesTheFolderReadDoneMeanwhileBeforeItPaints)
{
    // A folder whose read outlasts the step from starting it to awaiting it,
    // so that the window does not take the items at once.
    QStringList files;
    for (int i = 0; i < 300; ++i)
        files.append(QStringLiteral("Many/file-%1.txt").arg(i));
    tree.add(files.join(u'\n'));
    LaunchArguments::setCurrent({.open = path("Many"), .requests = {}});
    MainWindow window;
    window.resize(1400, 800);
    const TabState::Pane pane = window.window().activeTab()->activePane();
    ASSERT_TRUE(ThreadPools::pool(ThreadPools::Pool::shared).waitForDone(15000));
    if (!pane->items().isEmpty())
        GTEST_SKIP() << "the read ended before the window awaited it";
    // Read, but not handed over: no event has run. Some platforms expose a
    // window while showing it; else it is exposed here.
    window.show();
    if (pane->items().isEmpty()) {
        QExposeEvent exposure(QRegion(window.rect()));
        QCoreApplication::sendEvent(window.windowHandle(), &exposure);
    }
    EXPECT_EQ(pane->items().size(), 300);
}

TEST_F(MainWindowTest, ShowingRegistersTakesQueuedRequestsAndSavesEveryLayoutChange)
{
    OpenRouter::open({path("A/a.txt"), path("B")}, false);
    const int watchers = FileDragWatcher::shared().watchers();
    auto window = shownWindow();
    WindowState& state = window->window();
    EXPECT_EQ(Windows::front(), &state);
    EXPECT_EQ(state.nsWindow, window.get());
    EXPECT_EQ(FileDragWatcher::shared().watchers(), watchers + 1);
    EXPECT_TRUE(FileDragWatcher::shared().isMonitoring());
    EXPECT_EQ(state.undoManager, &window->undoManager());
    EXPECT_EQ(OpenRouter::pendingCount(), 0);
    ASSERT_EQ(state.tabs().size(), 2);
    EXPECT_EQ(state.tabs()[0]->activePane()->url(), path("A"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("B"));

    // The hook opens windows through this window's action.
    Windows::openNew()();
    EXPECT_EQ(openedWindows, 1);

    state.newTab(path("C"));
    const std::optional<QByteArray> saved = UserDefaults::shared().data(Session::defaultsKey);
    ASSERT_TRUE(saved);
    EXPECT_EQ(Session::decoded(*saved), state.session());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("C"));

    window->close();
    EXPECT_EQ(Windows::front(), nullptr);
    EXPECT_EQ(FileDragWatcher::shared().watchers(), watchers);
}

TEST_F(MainWindowTest, FocusFollowsTabsPanesAndRequests)
{
    auto window = shownWindow();
    WindowState& state = window->window();
    WindowFocus& focus = window->focus();
    const std::shared_ptr<TabState> firstTab = state.activeTab();
    EXPECT_EQ(focus.value(), FocusTarget::pane(firstTab->activePaneID()));
    EXPECT_EQ(state.focusedTarget, focus.value());

    // A pane that gets the focus becomes the active one.
    const TabState::Pane left = firstTab->activePane();
    const TabState::Pane right = firstTab->split(*left, PaneEdge::right, path("B"));
    EXPECT_EQ(focus.value(), FocusTarget::pane(right->id()));
    focus.setValue(FocusTarget::pane(left->id()));
    EXPECT_EQ(firstTab->activePaneID(), left->id());

    state.newTab(path("C"));
    EXPECT_EQ(focus.value(), FocusTarget::pane(state.activeTab()->activePaneID()));
    EXPECT_EQ(window->tabContent()->tab(), state.activeTab());

    focus.setValue(FocusTarget::palette());
    state.setListFocusRequest(state.listFocusRequest() + 1);
    EXPECT_EQ(focus.value(), FocusTarget::pane(state.activeTab()->activePaneID()));
}

TEST_F(MainWindowTest, LostFocusReturnsToTheListUnlessSomethingHoldsIt)
{
    auto window = shownWindow();
    WindowState& state = window->window();
    WindowFocus& focus = window->focus();
    const FocusTarget pane = FocusTarget::pane(state.activeTab()->activePaneID());
    QWidget* list = window->tabContent()->cell(pane.paneID())->findChild<FileList*>();
    ASSERT_TRUE(waitUntil([&] { return list->hasFocus(); }));

    // Focus leaves the list for nothing: it comes back on the next turn.
    list->clearFocus();
    EXPECT_EQ(focus.value(), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return focus.value() == pane && list->hasFocus(); }));

    // A text field keeps it.
    auto* field = new QLineEdit(window->sidebar());
    field->show();
    field->setFocus();
    drainEvents(50);
    EXPECT_EQ(focus.value(), std::nullopt);
    EXPECT_TRUE(state.isTyping());

    // With an overlay open nothing is reclaimed.
    delete field;
    state.setInfoFor(QList<QString>{path("A")});
    focus.setValue(std::nullopt);
    window->reclaimLostFocus();
    EXPECT_EQ(focus.value(), std::nullopt);
    state.setInfoFor(std::nullopt);
    window->reclaimLostFocus();
    EXPECT_EQ(focus.value(), pane);
}

// A click on an empty part of the window's frame leaves the keyboard where
// it was: right of the tab pills and the New Tab button in the window header,
// or between the sidebar's rows, with the file list (the arrow keys still
// move its cursor); right of the terminal's tabs, with the terminal.
TEST_F(MainWindowTest, AClickOnAnEmptyPartOfTheFrameLeavesTheKeyboardWhereItWas)
{
    const QByteArray shell = qgetenv("SHELL");
    qputenv("SHELL", "/bin/sh");
    auto window = shownWindow();
    WindowState& state = window->window();
    const TabState::Pane pane = state.activeTab()->activePane();
    pane->navigate(path("A"));
    ASSERT_TRUE(loaded(*pane));
    QWidget* list = window->tabContent()->cell(pane->id())->findChild<FileList*>();
    ASSERT_TRUE(waitUntil([&] { return list->hasFocus(); }));
    const auto inWindow = [&](const QWidget* widget) {
        return QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
    };
    // A click where the window system would send it: to the widget under the point.
    const auto clickAt = [&](QPoint point) {
        QWidget* under = window->childAt(point);
        ASSERT_NE(under, nullptr);
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(window.get(), point));
        drainEvents(20);
    };
    const auto focusName = [] {
        return QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing";
    };

    WindowHeader* header = window->header();
    const QRect newTab = inWindow(header->newTabButton());
    const QRect strip = inWindow(header->strip());
    ASSERT_GT(strip.right(), newTab.right() + 40);
    const QRect sidebar = inWindow(window->sidebar());
    for (const QPoint point : {QPoint(newTab.right() + 20, strip.center().y()), QPoint(strip.right() - 4, strip.top() + 4),
                               QPoint(sidebar.center().x(), sidebar.bottom() - 120)}) {
        clickAt(point);
        EXPECT_TRUE(list->hasFocus()) << "focus went to " << focusName();
    }
    const std::optional<QString> before = pane->cursor();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_NE(pane->cursor(), before);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_J, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return window->terminalPanel() && qobject_cast<TollinTerminalView*>(QApplication::focusWidget()); }));
    QWidget* terminal = QApplication::focusWidget();
    const QRect tabs = inWindow(window->terminalPanel()->tabStrip());
    const QRect newSession = inWindow(window->terminalPanel()->newButton());
    ASSERT_GT(tabs.right(), newSession.right() + 40);
    clickAt(QPoint(newSession.right() + 20, newSession.center().y()));
    EXPECT_EQ(QApplication::focusWidget(), terminal) << "focus went to " << focusName();
    qputenv("SHELL", shell);
}

TEST_F(MainWindowTest, TheBackButtonIsTakenBeforeAnyView)
{
    auto window = shownWindow();
    const TabState::Pane pane = window->window().activeTab()->activePane();
    ASSERT_TRUE(loaded(*pane));
    pane->navigate(path("A"));
    ASSERT_TRUE(loaded(*pane));
    QTest::mousePress(window->windowHandle(), Qt::BackButton, {}, QPoint(700, 400));
    EXPECT_EQ(pane->url(), TestEnvironment::home());
    QTest::mouseRelease(window->windowHandle(), Qt::BackButton, {}, QPoint(700, 400));
    QTest::mousePress(window->windowHandle(), Qt::ForwardButton, {}, QPoint(700, 400));
    EXPECT_EQ(pane->url(), path("A"));
    QTest::mouseRelease(window->windowHandle(), Qt::ForwardButton, {}, QPoint(700, 400));
}

TEST_F(MainWindowTest, LayoutMeasuresAndLimitsThePreview)
{
    auto window = shownWindow();
    WindowState& state = window->window();
    ASSERT_TRUE(waitUntil([&] { return window->contentSize() == QSizeF(1179, 756); }));
    EXPECT_EQ(window->sidebar()->width(), 220);
    EXPECT_EQ(window->maxPreviewWidth(), 851);
    // The panel is made when first shown.
    EXPECT_EQ(window->preview(), nullptr);

    state.setShowPreview(true);
    drainEvents(20);
    ASSERT_TRUE(window->previewHandle());
    EXPECT_EQ(window->preview()->width(), 460);
    PanelSizes::shared().setPreviewWidth(700);
    state.activeTab()->split(*state.activeTab()->activePane(), PaneEdge::right, path("B"));
    drainEvents(20);
    EXPECT_EQ(window->maxPreviewWidth(), 531);
    EXPECT_EQ(window->preview()->width(), 531);
    EXPECT_EQ(PanelSizes::shared().previewWidth(), 700);

    state.setShowSidebar(false);
    drainEvents(20);
    EXPECT_FALSE(window->sidebar()->isVisible());
    EXPECT_EQ(window->contentSize(), QSizeF(1400, 756));
    EXPECT_EQ(window->preview()->width(), 700);
    EXPECT_EQ(window->header()->mapTo(window.get(), QPoint(0, 0)).x(), 72);

    state.setPreviewExpanded(true);
    drainEvents(20);
    EXPECT_FALSE(window->tabContent()->isVisible());
    EXPECT_FALSE(window->previewHandle());
    EXPECT_EQ(window->preview()->width(), 1400);
    state.setShowSidebar(true);
}

TEST_F(MainWindowTest, DialogsProgressAndToastsLieOverTheWindowInOrder)
{
    auto window = shownWindow();
    WindowState& state = window->window();
    const TabState::Pane pane = state.activeTab()->activePane();
    pane->navigate(path("A"));
    ASSERT_TRUE(loaded(*pane));
    EXPECT_EQ(window->toastOffset(), QPoint(237, 16));

    Dialogs::tell(QStringLiteral("Nothing to see"), std::nullopt, QStringLiteral("doc"));
    ASSERT_TRUE(waitUntil([&] { return window->overlays()->dialogView() != nullptr; }));
    Toasts::shared().show(QStringLiteral("Copied “a.txt”"), QStringLiteral("doc"));
    drainEvents(50);
    const QObjectList order = window->children();
    const auto depth = [&](QObject* child) { return order.indexOf(child); };
    EXPECT_GT(depth(window->overlays()), depth(window->sidebar()));
    EXPECT_GT(depth(window->progressCard()), depth(window->overlays()));
    EXPECT_GT(depth(window->toastStack()), depth(window->progressCard()));
    EXPECT_TRUE(window->toastStack()->isVisible());
    EXPECT_EQ(window->overlays()->geometry(), window->rect().adjusted(0, window->menuBar()->geometry().bottom() + 1, 0, 0));
    EXPECT_EQ(window->overlays()->dialogView()->geometry(), window->overlays()->rect());
    window->overlays()->dialogView()->choose(0);
    EXPECT_TRUE(waitUntil([&] { return !state.dialog(); }));

    // A selection lifts the toasts over the selection bar; an inline rename lowers them again.
    pane->setSelection({path("A/a.txt")});
    EXPECT_TRUE(waitUntil([&] { return window->toastOffset() == QPoint(237, 62); }));
    pane->setRenaming(path("A/a.txt"));
    EXPECT_TRUE(waitUntil([&] { return window->toastOffset() == QPoint(237, 16); }));
    state.setShowSidebar(false);
    EXPECT_EQ(window->toastOffset(), QPoint(16, 16));
    state.setShowSidebar(true);
}

// The progress card of a long job rises over a pane's selection bar with the
// toasts, in a window narrow enough for the two to meet, and comes down again.
TEST_F(MainWindowTest, TheProgressCardNeverCoversTheSelectionBar)
{
    QDateTime now(QDate(2025, 5, 1), QTime(9, 0), Qt::UTC);
    Clock::setNowForTesting([&now] { return now; });
    auto job = std::make_shared<FileJob>(QStringLiteral("Copying “big.iso”"));
    FileOperations::shared().appendJob(job);
    auto window = shownWindow();
    WindowState& state = window->window();
    state.setShowSidebar(false);
    state.setShowPreview(false);
    window->resize(720, 600);
    const TabState::Pane pane = state.activeTab()->activePane();
    pane->navigate(path("A"));
    ASSERT_TRUE(loaded(*pane));
    now = now.addSecs(1);
    window->progressCard()->refresh();
    drainEvents(50);
    ProgressCard* card = window->progressCard();
    ASSERT_TRUE(card->isVisible());
    const auto cardArea = [&] { return card->cardRect().translated(card->pos()); };
    const QRect resting = cardArea();
    EXPECT_EQ(resting.bottom() + 1, window->height() - WindowMetrics::cornerPadding);

    auto* list = window->tabContent()->cell(state.activeTab()->activePaneID())->findChild<FileList*>();
    ASSERT_TRUE(list);
    pane->setSelection({path("A/a.txt")});
    SelectionBar* bar = list->selectionBar();
    const auto barArea = [&] {
        return QRect(bar->mapTo(window.get(), bar->cardRect().topLeft()), bar->cardRect().size());
    };
    // Where the bar comes to rest, the card would have covered it.
    ASSERT_TRUE(waitUntil([&] { return bar->isVisible() && window->toastOffset().y() == WindowMetrics::toastBottomOverSelectionBar; }));
    drainEvents(300);
    EXPECT_TRUE(barArea().intersects(resting));
    EXPECT_FALSE(cardArea().intersects(barArea()));
    EXPECT_EQ(cardArea().bottom() + 1, window->height() - WindowMetrics::toastBottomOverSelectionBar);

    pane->setSelection({});
    EXPECT_TRUE(waitUntil([&] { return cardArea() == resting; }));

    FileOperations::shared().removeJob(job);
    Clock::setNowForTesting({});
    state.setShowSidebar(true);
}

TEST_F(MainWindowTest, GetInfoCoversTheWindowUnderTheDialogAndHandsFocusBack)
{
    auto window = shownWindow();
    WindowState& state = window->window();
    WindowFocus& focus = window->focus();
    const FocusTarget pane = FocusTarget::pane(state.activeTab()->activePaneID());
    QWidget* list = window->tabContent()->cell(pane.paneID())->findChild<FileList*>();
    ASSERT_TRUE(waitUntil([&] { return list->hasFocus(); }));

    // Setting the field opens the panel over the whole window (but its menu
    // bar); it takes the keyboard.
    state.setInfoFor(QList<QString>{path("A/a.txt")});
    QPointer<InfoPanel> panel = window->overlays()->infoPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->geometry(), window->overlays()->rect());
    EXPECT_TRUE(panel->isVisible());
    ASSERT_TRUE(waitUntil([&] { return panel->hasFocus() && focus.value() == FocusTarget::customize(); }));
    EXPECT_EQ(state.focusedTarget, FocusTarget::customize());

    // Another list gets a fresh panel.
    state.setInfoFor(QList<QString>{path("A/a.txt"), path("A/b.txt")});
    ASSERT_NE(window->overlays()->infoPanel(), nullptr);
    EXPECT_NE(window->overlays()->infoPanel(), panel.data());
    EXPECT_TRUE(panel->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(panel);
    panel = window->overlays()->infoPanel();
    ASSERT_TRUE(waitUntil([&] { return panel->hasFocus(); }));

    // Escape closes it and the list has the keyboard again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(state.infoFor());
    EXPECT_TRUE(waitUntil([&] { return focus.value() == pane && list->hasFocus(); }));

    // A panel opened while a dialog shows goes under the dialog.
    Dialogs::tell(QStringLiteral("Nothing to see"), std::nullopt, QStringLiteral("doc"));
    ASSERT_TRUE(waitUntil([&] { return window->overlays()->dialogView() != nullptr; }));
    state.setInfoFor(QList<QString>{path("A")});
    const QObjectList order = window->children();
    const auto depth = [&](QObject* child) { return order.indexOf(child); };
    const QObjectList layers = window->overlays()->children();
    const auto layer = [&](QObject* child) { return layers.indexOf(child); };
    EXPECT_GT(depth(window->overlays()), depth(window->sidebar()));
    EXPECT_GT(layer(window->overlays()->dialogView()), layer(window->overlays()->infoPanel()));
    EXPECT_GT(depth(window->progressCard()), depth(window->overlays()));
    window->overlays()->dialogView()->choose(0);
    EXPECT_TRUE(waitUntil([&] { return !state.dialog(); }));
    state.setInfoFor(std::nullopt);
    EXPECT_EQ(window->overlays()->infoPanel(), nullptr);
}

// The panels lie over the window but its menu bar: under every panel of the
// catalog that covers the panes, a click on the menu bar opens its menu (its
// items that run over panels at hand) and leaves the panel open, and the
// menu going hands the keyboard back to the panel.
TEST_F(MainWindowTest, AClickOnTheMenuBarOpensItsMenuWithThePanelLeftOpen)
{
    auto window = shownWindow();
    WindowState& state = window->window();
    MenuBar* bar = window->menuBar();
    QAction* view = nullptr;
    for (QAction* action : bar->actions()) {
        if (action->text() == QStringLiteral("View"))
            view = action;
    }
    ASSERT_NE(view, nullptr);
    const int barBottom = bar->geometry().bottom();
    const QList<QString> panels = PanelWalk::slotPanels();
    EXPECT_GE(panels.size(), 10);
    for (const QString& panelID : panels) {
        const std::string id = panelID.toStdString();
        QWidget* panel = PanelWalk::open(*window, panelID, {path("A/a.txt"), path("A/b.txt")});
        ASSERT_NE(panel, nullptr) << id;
        EXPECT_GT(panel->mapTo(window.get(), QPoint(0, 0)).y(), barBottom) << id;
        // A click there reaches the bar, not the panel's dimmed layer.
        const QPoint onView = bar->actionGeometry(view).center();
        EXPECT_EQ(window->childAt(bar->mapTo(window.get(), onView)), bar) << id;
        QTest::mouseClick(bar, Qt::LeftButton, {}, onView);
        EXPECT_TRUE(waitUntil([&] { return view->menu()->isVisible(); })) << id;
        EXPECT_EQ(window->overlays()->view(panelID), panel) << id << ": the panel stays open";
        EXPECT_TRUE(OverlayStack::shows(panelID, state)) << id;
        QTest::keyClick(view->menu(), Qt::Key_Escape);
        EXPECT_FALSE(view->menu()->isVisible()) << id;
        // The offscreen platform makes the closed menu the active window
        // (soon after it closes), where a window system gives the window
        // back its activation.
        drainEvents(50);
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(waitUntil([&] { return PanelWalk::holdsKeyboard(panel); })) << id << ": the panel has the keyboard again";
        state.setPanel(std::nullopt);
        drainEvents(20);
    }
}

// The toasts lie over the panels: under every panel of the catalog that
// covers the panes, a toast's Undo is what a click on it meets, and it
// undoes its step with the panel left open.
TEST_F(MainWindowTest, AToastsUndoTakesItsClickOverEveryPanel)
{
    auto window = shownWindow();
    WindowState& state = window->window();
    UndoManager undo;
    int undone = 0;
    const QList<QString> panels = PanelWalk::slotPanels();
    EXPECT_GE(panels.size(), 10);
    for (const QString& panelID : panels) {
        const std::string id = panelID.toStdString();
        QWidget* panel = PanelWalk::open(*window, panelID, {path("A"), path("B")});
        ASSERT_NE(panel, nullptr) << id;
        undo.registerUndo([&undone] { ++undone; });
        undo.setActionName(QStringLiteral("Move to Trash"));
        undo.closeImplicitGroup();
        Toasts::shared().show(QStringLiteral("Moved “a.txt” to Trash"), QStringLiteral("trash"), &undo,
                              QStringLiteral("Move to Trash"));
        ASSERT_TRUE(waitUntil([&] {
            const ToastView* toast = window->toastStack()->views().value(0);
            return toast && toast->presence == 1 && toast->undoButton();
        })) << id;
        QAbstractButton* button = window->toastStack()->views().value(0)->undoButton();
        const QPoint center = button->mapTo(window.get(), button->rect().center());
        EXPECT_EQ(window->childAt(center), button) << id;
        const int before = undone;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(undone, before + 1) << id;
        EXPECT_EQ(window->overlays()->view(panelID), panel) << id << ": the panel stays open";
        state.setPanel(std::nullopt);
        for (const Toasts::Toast& toast : Toasts::shared().items())
            Toasts::shared().dismiss(toast.id);
        drainEvents(300);
    }
}

TEST_F(MainWindowTest, WhileACardHidesThePanesOnlyWhatOpensOverItRuns)
{
    auto window = shownWindow();
    WindowState& state = window->window();
    const TabState::Pane pane = state.activeTab()->activePane();
    pane->navigate(path("A"), {path("A/a.txt")});
    ASSERT_TRUE(waitUntil([&] { return !pane->isLoading() && pane->selection() == QSet<QString>{path("A/a.txt")}; }));
    state.setComparing(QList<QString>{path("A/a.txt"), path("A/b.txt")});
    QWidget* card = window->overlays()->view(PanelCatalog::compare);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(waitUntil([&] { return card->hasFocus(); }));
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };

    // Go to Path and the palette would open unseen under the card; the list's
    // and the window's shortcuts would change the pane behind it.
    for (const Qt::Key key : {Qt::Key_L, Qt::Key_K}) {
        press(key, Qt::ControlModifier);
        EXPECT_FALSE(state.palette().isOpen());
    }
    press(Qt::Key_Up, Qt::ControlModifier);
    press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    press(Qt::Key_J, Qt::ControlModifier);
    press(Qt::Key_T, Qt::ControlModifier);
    drainEvents(100);
    EXPECT_EQ(pane->url(), path("A"));
    EXPECT_EQ(pane->items().size(), 2);
    EXPECT_FALSE(state.activeTab()->showTerminal());
    EXPECT_EQ(state.tabs().size(), 1);
    EXPECT_TRUE(card->hasFocus());

    // The settings sheet opens in the card's place, in sight.
    press(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(state.customizing());
    QWidget* sheet = window->overlays()->view(PanelCatalog::customize);
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(window->overlays()->view(PanelCatalog::compare));
    press(Qt::Key_Escape, {});
    ASSERT_FALSE(state.customizing());

    // With the panes in sight again, the shortcuts act on them.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<FileList*>(QApplication::focusWidget()) != nullptr; }));
    press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(state.palette().isOpen());
}

TEST_F(MainWindowTest, TheWindowIsDrawnForAPersonToLookAt)
{
    saveSession({path("A")});
    auto window = shownWindow();
    const TabState::Pane pane = window->window().activeTab()->activePane();
    ASSERT_TRUE(loaded(*pane));
    pane->setSelection({path("A/b.txt")});
    window->window().newTab(path("B"));
    window->window().setSelectedTabID(window->window().tabs().first()->id());
    drainEvents(50);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts");
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/main-window.png")));
}

} // namespace

namespace {

TEST_F(MainWindowTest, TheTerminalLiesUnderThePanesAndBelongsToTheActiveTab)
{
    const QByteArray shell = qgetenv("SHELL");
    qputenv("SHELL", "/bin/sh");
    auto window = shownWindow();
    WindowState& state = window->window();
    ASSERT_TRUE(waitUntil([&] { return window->contentSize() == QSizeF(1179, 756); }));
    EXPECT_FALSE(window->terminalPanel());

    // Ctrl+J starts a session and shows the panel across the main column, under the panes.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_J, Qt::ControlModifier);
    drainEvents(50);
    ASSERT_TRUE(window->terminalPanel());
    ASSERT_TRUE(window->terminalHandle());
    EXPECT_EQ(window->terminalPanel()->height(), 260);
    EXPECT_EQ(window->maxTerminalHeight(), 556);
    const QRect panes(window->tabContent()->mapTo(window.get(), QPoint(0, 0)), window->tabContent()->size());
    const QRect terminal(window->terminalPanel()->mapTo(window.get(), QPoint(0, 0)), window->terminalPanel()->size());
    EXPECT_GE(terminal.top(), panes.bottom());
    EXPECT_EQ(terminal.left(), 221);
    EXPECT_EQ(terminal.right(), 1399);
    EXPECT_EQ(terminal.bottom(), 799);
    EXPECT_TRUE(waitUntil([&] { return qobject_cast<TollinTerminalView*>(QApplication::focusWidget()); }));

    // The stored height shows up to the limit.
    PanelSizes::shared().setTerminalHeight(700);
    drainEvents(20);
    EXPECT_EQ(window->terminalPanel()->height(), 556);
    PanelSizes::shared().setTerminalHeight(300);
    drainEvents(20);
    EXPECT_EQ(window->terminalPanel()->height(), 300);

    // Another tab shows no terminal; coming back shows the same session in a panel of its own.
    const QPointer<TerminalPanel> first = window->terminalPanel();
    const TabState::Terminal session = state.activeTab()->terminal();
    const QUuid firstTab = state.activeTab()->id();
    state.newTab(path("B"));
    drainEvents(20);
    EXPECT_FALSE(window->terminalPanel());
    EXPECT_FALSE(window->terminalHandle());
    state.setSelectedTabID(firstTab);
    drainEvents(20);
    ASSERT_TRUE(window->terminalPanel());
    EXPECT_NE(window->terminalPanel(), first.data());
    EXPECT_EQ(window->terminalPanel()->shownView(), session->view.data());

    // Ctrl+J hides it, keeping the shell; the list takes the keyboard back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_J, Qt::ControlModifier);
    drainEvents(50);
    EXPECT_FALSE(window->terminalPanel());
    EXPECT_EQ(state.activeTab()->terminals().size(), 1);
    EXPECT_TRUE(waitUntil([&] {
        const std::optional<FocusTarget>& focus = window->focus().value();
        return focus && focus->which() == FocusTarget::Case::pane && !qobject_cast<TollinTerminalView*>(QApplication::focusWidget());
    }));

    QTest::keyClick(window.get(), Qt::Key_J, Qt::ControlModifier);
    drainEvents(300);
    ASSERT_TRUE(window->terminalPanel());
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts");
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/main-window-terminal.png")));
    qputenv("SHELL", shell);
}

} // namespace

TEST_F(MainWindowTest, TheNoteEditorKeepsItsKeysButCtrlKReachesThePalette)
{
    {
        QFile note(path("A/Note.md"));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        note.write("# Note\nkeep this line");
    }
    auto window = shownWindow();
    WindowState& state = window->window();
    const TabState::Pane pane = state.activeTab()->activePane();
    pane->navigate(path("A"), {path("A/Note.md")});
    ASSERT_TRUE(waitUntil([&] { return !pane->isLoading() && pane->selection() == QSet<QString>{path("A/Note.md")}; }));
    pane->setCursor(path("A/Note.md"));
    state.setShowPreview(true);
    state.toggleEditing();
    EditorTextView* text = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        text = qobject_cast<EditorTextView*>(QApplication::focusWidget());
        return text != nullptr;
    }, 10000));
    ASSERT_EQ(text->toPlainText(), QStringLiteral("# Note\nkeep this line"));

    // On the line's start, Ctrl+K would cut the rest of the line in a plain
    // text field: here it opens the palette and leaves the text alone.
    QTextCursor cursor = text->textCursor();
    cursor.setPosition(7);
    text->setTextCursor(cursor);
    QTest::keyClick(text, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(state.palette().isOpen());
    EXPECT_EQ(text->toPlainText(), QStringLiteral("# Note\nkeep this line"));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_FALSE(state.palette().isOpen());

    // The editor's own keys stay with it: Ctrl+S saves rather than running a menu command.
    text->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == text; }));
    QTest::keyClicks(text, "new ");
    QTest::keyClick(text, Qt::Key_S, Qt::ControlModifier);
    // The save is written on the pool.
    ASSERT_TRUE(waitUntil([] { return TextEditorView::savesUnderWay() == 0; }));
    QFile saved(path("A/Note.md"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("# Note\nnew keep this line"));
}

TEST_F(MainWindowTest, TheWelcomeSheetGreetsOnlyTheFirstWindowWhileItIsDue)
{
    WelcomePanel::setDue(true);
    const std::unique_ptr<MainWindow> first = shownWindow();
    EXPECT_TRUE(first->window().isWelcoming());
    ASSERT_TRUE(waitUntil([&] { return first->findChild<WelcomePanel*>() != nullptr; }));
    saveOverlayArtifact(first->grab().toImage(), QStringLiteral("welcome-sheet.png"));
    const std::unique_ptr<MainWindow> second = shownWindow();
    EXPECT_FALSE(second->window().isWelcoming());
    EXPECT_FALSE(WelcomePanel::isDue());

    // "Get Started" records it and gives the keyboard back to the file list.
    const int focusRequests = first->window().listFocusRequest();
    QTest::mouseClick(first->findChild<WelcomePanel*>()->getStartedButton(), Qt::LeftButton);
    EXPECT_FALSE(first->window().isWelcoming());
    EXPECT_EQ(first->window().listFocusRequest(), focusRequests + 1);
    EXPECT_EQ(UserDefaults::shared().boolean(WelcomePanel::seenKey), true);
}

TEST_F(MainWindowTest, TheShelfTrayLiesUnderAPanelThatHidesThePanes)
{
    const std::unique_ptr<MainWindow> window = shownWindow();
    WindowState& state = window->window();
    // The order among the window's children is the order of drawing.
    const auto above = [&](QWidget* upper, QWidget* lower) {
        const QObjectList& children = window->children();
        return children.indexOf(upper) > children.indexOf(lower);
    };
    ASSERT_NE(window->shelfView(), nullptr);
    EXPECT_TRUE(above(window->shelfView(), window->overlays()));

    auto request = std::make_shared<DialogRequest>();
    request->title = QStringLiteral("Sure?");
    request->buttons = {DialogButton{QStringLiteral("OK"), ButtonKind::primary}};
    state.setDialog(request);
    ASSERT_TRUE(state.hidesPanes());
    EXPECT_TRUE(waitUntil([&] { return above(window->overlays(), window->shelfView()); }));

    state.setDialog(nullptr);
    EXPECT_TRUE(waitUntil([&] { return above(window->shelfView(), window->overlays()); }));
}

// The Get Info card is placed again once the item's facts have come and its
// rows changed: centred at the height of what it shows, with nothing drawn
// below it but the dimmed window (what the window's backing store holds).
TEST_F(MainWindowTest, GetInfoCardIsPlacedForTheRowsItShowsOnceTheFactsCome)
{
    auto window = shownWindow();
    WindowState& state = window->window();
    state.setInfoFor(QList<QString>{path("A/a.txt")});
    QPointer<InfoPanel> panel = window->overlays()->infoPanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(waitUntil([&] { return panel->hasFacts(); }));
    drainEvents(50);
    const QRect card = panel->cardRect();
    EXPECT_EQ(card.height(), panel->card()->sizeHint().height());
    EXPECT_LE(std::abs(card.center().y() - panel->height() / 2), 1);
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
    const int y = card.bottom() + 60;
    ASSERT_LT(y, window->height() - 80);
    const QPoint under(card.center().x(), y);
    const QPoint beside(card.left() - 80, y);
    EXPECT_EQ(shown.pixelColor(window->mapFromGlobal(panel->mapToGlobal(under))),
              shown.pixelColor(window->mapFromGlobal(panel->mapToGlobal(beside))))
        << "something is drawn under the card";
    state.setInfoFor(std::nullopt);
}

namespace {

// Windows of the program as it runs: the first made by hand, the others by
// Ctrl+N through the hook it installs (`MainWindow::openBrowserWindow`,
// deleted when closed).
class TwoWindowsTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        for (const QPointer<MainWindow>& window : std::as_const(opened)) {
            if (window)
                window->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainWindowTest::TearDown();
    }

    std::unique_ptr<MainWindow> firstWindow()
    {
        auto window = std::make_unique<MainWindow>();
        window->resize(1100, 700);
        window->show();
        QApplication::setActiveWindow(window.get());
        drainEvents(30);
        return window;
    }

    // Ctrl+N in `from`: the window it opened, made active.
    MainWindow* newWindow(MainWindow& from)
    {
        QList<MainWindow*> before;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<MainWindow*>(widget))
                before.append(main);
        QTest::keyClick(&from, Qt::Key_N, Qt::ControlModifier);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* main = qobject_cast<MainWindow*>(widget);
            if (main && !before.contains(main)) {
                opened.append(main);
                QApplication::setActiveWindow(main);
                drainEvents(30);
                return main;
            }
        }
        return nullptr;
    }

    QList<QPointer<MainWindow>> opened;
};

} // namespace

TEST_F(TwoWindowsTest, CtrlNOpensAWindowOnTheHomeFolderThatTheRegistryFollowsUntilItCloses)
{
    saveSession({path("A"), path("B"), path("C")});
    auto first = firstWindow();
    ASSERT_EQ(first->window().tabs().size(), 3);
    QAction* item = first->menuBar()->action(QStringLiteral("newWindow"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("New Window"));
    EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));

    QPointer<MainWindow> second = newWindow(*first);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isVisible());
    // Made as every window after the first: the home folder, not the session.
    ASSERT_EQ(second->window().tabs().size(), 1);
    EXPECT_EQ(second->window().activeTab()->activePane()->url(), TestEnvironment::home());

    // Registered after the first; the key window is the front one.
    const QList<TabState::Pane> panes = Windows::allPanes();
    ASSERT_EQ(panes.size(), 4);
    EXPECT_EQ(panes.last(), second->window().activeTab()->activePane());
    EXPECT_EQ(Windows::front(), &second->window());
    QApplication::setActiveWindow(first.get());
    drainEvents(10);
    EXPECT_EQ(Windows::front(), &first->window());
    QApplication::setActiveWindow(second);
    drainEvents(10);
    EXPECT_EQ(Windows::front(), &second->window());

    // Closing the key window leaves the other in front, and the window goes.
    second->close();
    QApplication::setActiveWindow(first.get());
    drainEvents(10);
    EXPECT_EQ(Windows::front(), &first->window());
    EXPECT_EQ(Windows::allPanes().size(), 3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(second);
}

TEST_F(TwoWindowsTest, EachWindowSavesItsLayoutAndOnlyTheFirstRestoresTheSession)
{
    saveSession({path("A"), path("B")});
    auto first = firstWindow();
    ASSERT_EQ(first->window().tabs().size(), 2);
    MainWindow* second = newWindow(*first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->window().tabs().size(), 1);
    const auto saved = [] {
        const std::optional<QByteArray> data = UserDefaults::shared().data(Session::defaultsKey);
        return data ? Session::decoded(*data) : std::nullopt;
    };

    // The window that changed last is the one stored.
    first->window().newTab(path("C"));
    EXPECT_EQ(saved(), first->window().session());
    second->window().newTab(path("A"));
    EXPECT_EQ(saved(), second->window().session());
    ASSERT_EQ(saved()->tabs.size(), 2);

    // A third window is not restored either, whatever is stored now.
    MainWindow* third = newWindow(*second);
    ASSERT_NE(third, nullptr);
    ASSERT_EQ(third->window().tabs().size(), 1);
    EXPECT_EQ(third->window().activeTab()->activePane()->url(), TestEnvironment::home());
}

TEST_F(TwoWindowsTest, AToastShowsInEveryWindowAndHidingIgnoredFilesReFiltersEveryWindow)
{
    GitTestRepo repo;
    repo.write(QStringLiteral(".gitignore"), "*.log\n");
    repo.write(QStringLiteral("a.txt"), "a\n");
    repo.write(QStringLiteral("debug.log"), "log\n");
    repo.commitAll();
    // Launched on the repository: every window opens there.
    LaunchArguments::setCurrent({.open = repo.root(), .requests = {}});
    auto first = firstWindow();
    MainWindow* second = newWindow(*first);
    ASSERT_NE(second, nullptr);
    const auto shown = [](MainWindow& window) { return names(window.window().activeTab()->activePane()->items()); };
    for (MainWindow* window : {first.get(), second}) {
        ASSERT_EQ(window->window().activeTab()->activePane()->url(), repo.root());
        ASSERT_TRUE(waitUntil([&] { return shown(*window).contains(QStringLiteral("debug.log")); }));
    }
    ASSERT_TRUE(waitUntil([&] { return Git::shared().status(repo.root()).has_value(); }, 20000));

    Toasts::shared().show(QStringLiteral("Copied the path"), QStringLiteral("link"));
    const QUuid toast = Toasts::shared().items().last().id;
    for (MainWindow* window : {first.get(), second})
        EXPECT_TRUE(waitUntil([&] { return window->toastStack()->view(toast) && window->toastStack()->isVisible(); }));
    Toasts::shared().dismiss(toast);

    // The command, chosen in the first window's menu, hides the item in both.
    QAction* hide = first->menuBar()->action(QStringLiteral("hideIgnored"));
    ASSERT_NE(hide, nullptr);
    hide->trigger();
    for (MainWindow* window : {first.get(), second})
        EXPECT_TRUE(waitUntil([&] { return shown(*window) == QStringList{QStringLiteral("a.txt")}; }));
    IgnoredHiding::setHidesIgnored(false);
}

// The program runs until its last window closes, and no longer.
TEST_F(TwoWindowsTest, TheProgramEndsWithItsLastWindow)
{
    ASSERT_TRUE(QApplication::quitOnLastWindowClosed());
    MainWindow* first = MainWindow::openBrowserWindow();
    opened.append(first);
    QApplication::setActiveWindow(first);
    drainEvents(30);
    MainWindow* second = newWindow(*first);
    ASSERT_NE(second, nullptr);
    QStringList steps;
    QTimer::singleShot(0, [&] {
        first->close();
        steps << QStringLiteral("closed the first");
        QTimer::singleShot(50, [&] {
            steps << (second->isVisible() ? QStringLiteral("running") : QStringLiteral("second gone"));
            second->close();
            steps << QStringLiteral("closed the second");
        });
    });
    // Ends the loop if the program would not.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        steps << QStringLiteral("still running");
        QCoreApplication::exit(1);
    });
    guard.start(20000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(steps, (QStringList{"closed the first", "running", "closed the second"}));
}
