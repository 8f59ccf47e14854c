#include "model/pane/PaneState.h"
#include "model/window/WindowState.h"
#include "platform/settings/AppPaths.h"
#include "records/Session.h"
#include "support/Paths.h"

#include "EventLoop.h"
#include "TreeBuilder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using SessionGrid = QList<QList<QString>>;

QString sessionHome()
{
    return Paths::normalized(AppPaths::home());
}

SessionGrid gridFolders(const TabState& tab)
{
    SessionGrid grid;
    for (const TabState::Column& column : tab.columns()) {
        QList<QString> urls;
        for (const TabState::Pane& pane : column)
            urls.append(pane->url());
        grid.append(urls);
    }
    return grid;
}

qsizetype activePaneIndex(const TabState& tab)
{
    return tab.panes().indexOf(tab.activePane());
}

class WindowStateSessionTest : public ::testing::Test {
protected:
    TempTree tree{QStringLiteral("F/\nG/\nH/\nI/\nfile.txt\nlink -> G")};
    QString f = tree.path(QStringLiteral("F"));
    QString g = tree.path(QStringLiteral("G"));
    QString h = tree.path(QStringLiteral("H"));
    QString i = tree.path(QStringLiteral("I"));
};

TEST_F(WindowStateSessionTest, AWindowsLayoutAsASession)
{
    WindowState window(f);
    window.newTab(g);
    TabState& tab = *window.activeTab();
    const TabState::Pane first = tab.activePane();
    const TabState::Pane right = tab.split(*first, PaneEdge::right, h);
    tab.split(*right, PaneEdge::bottom, i);
    window.setShowPreview(true);

    const Session session = window.session();
    ASSERT_EQ(session.tabs.size(), 2);
    EXPECT_EQ(session.selected, 1);
    EXPECT_TRUE(session.showPreview);
    // A one-pane tab.
    EXPECT_EQ(session.tabs[0], (Session::Tab{f, std::nullopt, false, SessionGrid{{f}}, 0}));
    // Three panes with the lower pane of the second column active.
    EXPECT_EQ(session.tabs[1], (Session::Tab{g, h, false, SessionGrid{{g}, {h, i}}, 2}));

    const QJsonObject json = QJsonDocument::fromJson(session.encoded()).object();
    EXPECT_EQ(json.value(QStringLiteral("selected")).toInt(), 1);
    const QJsonObject firstTab = json.value(QStringLiteral("tabs"))[0].toObject();
    EXPECT_FALSE(firstTab.contains(QStringLiteral("right")));
    EXPECT_EQ(firstTab.value(QStringLiteral("rightIsActive")), QJsonValue(false));
    EXPECT_FALSE(session.encoded().contains(' '));

    tab.activate(*right);
    EXPECT_EQ(window.session().tabs[1].active, 1);
    EXPECT_TRUE(window.session().tabs[1].rightIsActive);

    // A stale selection is written as 0.
    window.setSelectedTabID(QUuid::createUuid());
    EXPECT_EQ(window.session().selected, 0);
}

TEST_F(WindowStateSessionTest, AStackedColumnWritesTheLowerPaneAsRight)
{
    WindowState window(f);
    TabState& tab = *window.activeTab();
    tab.split(*tab.activePane(), PaneEdge::bottom, g);
    const Session::Tab entry = window.session().tabs.first();
    EXPECT_EQ(entry.right, g);
    EXPECT_EQ(entry.columns, (SessionGrid{{f, g}}));
    EXPECT_EQ(entry.active, 1);
    EXPECT_TRUE(entry.rightIsActive);
}

TEST_F(WindowStateSessionTest, SavedTabsAreRebuilt)
{
    struct Case {
        Session::Tab saved;
        SessionGrid grid;
        qsizetype active;
    };
    const QString gone = tree.path(QStringLiteral("gone"));
    const Case cases[] = {
        {{f, std::nullopt, false, std::nullopt, std::nullopt}, {{f}}, 0},
        {{f, g, true, std::nullopt, std::nullopt}, {{f}, {g}}, 1},
        {{f, g, false, SessionGrid{}, 3}, {{f}, {g}}, 0},                          // empty columns: left and right
        {{f, g, true, SessionGrid{{f, g}, {h, i}}, 9}, {{f, g}, {h, i}}, 3},       // active clamped
        {{f, g, true, SessionGrid{{h}, {gone, i}}, std::nullopt}, {{h}, {sessionHome(), i}}, 0},
        {{gone, std::nullopt, false, std::nullopt, std::nullopt}, {{sessionHome()}}, 0},
        // A file where the folder was falls back too; a link to a folder is the folder.
        {{tree.path(QStringLiteral("file.txt")), tree.path(QStringLiteral("link")), false, std::nullopt, std::nullopt},
         {{sessionHome()}, {tree.path(QStringLiteral("link"))}}, 0},
    };
    for (const Case& c : cases) {
        TabState tab(c.saved);
        // Whether a saved folder is one is answered by the pane's read.
        EXPECT_TRUE(waitUntil([&] {
            const QList<TabState::Pane> panes = tab.panes();
            return std::none_of(panes.cbegin(), panes.cend(), [](const TabState::Pane& pane) { return pane->isLoading(); });
        }));
        EXPECT_EQ(gridFolders(tab), c.grid);
        EXPECT_EQ(activePaneIndex(tab), c.active);
        for (const TabState::Pane& pane : tab.panes())
            EXPECT_FALSE(pane->error().has_value()) << pane->url().toStdString();
    }
}

// A pane that moved on before its saved folder answered stays where it went.
TEST_F(WindowStateSessionTest, AFallbackGivesWayToANavigation)
{
    TabState tab(Session::Tab{tree.path(QStringLiteral("gone")), std::nullopt, false, std::nullopt, std::nullopt});
    const TabState::Pane pane = tab.activePane();
    pane->navigate(f);
    ASSERT_TRUE(waitUntil([&] { return !pane->isLoading(); }));
    pane->navigate(tree.path(QStringLiteral("gone")));
    ASSERT_TRUE(waitUntil([&] { return !pane->isLoading(); }));
    drainEvents(50);
    EXPECT_EQ(pane->url(), tree.path(QStringLiteral("gone")));
    EXPECT_TRUE(pane->error().has_value());
}

TEST_F(WindowStateSessionTest, RestoreReplacesTabsAndClampsTheSelection)
{
    Session session;
    for (const QString& folder : {f, g, h, i, f})
        session.tabs.append(Session::Tab{folder, std::nullopt, false, std::nullopt, std::nullopt});
    session.showPreview = true;

    WindowState window(g);
    window.setShowSidebar(false);
    window.setFindingInFiles(g);
    session.selected = 9;
    window.restore(session);
    ASSERT_EQ(window.tabs().size(), 5);
    EXPECT_EQ(window.activeTab(), window.tabs()[4]);
    EXPECT_TRUE(window.showPreview());
    EXPECT_FALSE(window.showSidebar());
    EXPECT_EQ(window.findingInFiles(), g);

    session.selected = -2;
    window.restore(session);
    EXPECT_EQ(window.activeTab(), window.tabs()[0]);

    // No tabs: nothing changes, not even the preview flag.
    const QList<WindowState::Tab> before = window.tabs();
    window.restore(Session{{}, 0, false});
    EXPECT_EQ(window.tabs(), before);
    EXPECT_TRUE(window.showPreview());
}

TEST_F(WindowStateSessionTest, LaterTabsReadTheirFoldersOnlyWhenAsked)
{
    tree.add(QStringLiteral("G/one.txt\nH/two.txt"));
    Session session;
    for (const QString& folder : {f, g, h, tree.path(QStringLiteral("gone"))})
        session.tabs.append(Session::Tab{folder, std::nullopt, false, std::nullopt, std::nullopt});
    session.selected = 1;

    WindowState window(i);
    window.restore(session, true);
    ASSERT_EQ(window.tabs().size(), 4);
    const TabState::Pane selected = window.tabs()[1]->activePane();
    const TabState::Pane later = window.tabs()[2]->activePane();
    // A small folder's read may be done before its load awaits it, so a
    // started read is one that is running or already shows the folder.
    EXPECT_TRUE(selected->isLoading() || selected->items().size() == 1);
    EXPECT_FALSE(later->isLoading());
    ASSERT_TRUE(waitUntil([&] { return !selected->isLoading(); }));
    EXPECT_EQ(selected->items().size(), 1);
    EXPECT_TRUE(later->items().isEmpty());
    EXPECT_FALSE(later->isLoading());

    window.readLaterTabs();
    EXPECT_TRUE(later->isLoading() || later->items().size() == 1);
    ASSERT_TRUE(waitUntil([&] { return !later->isLoading() && !window.tabs()[0]->activePane()->isLoading(); }));
    EXPECT_EQ(later->items().size(), 1);
    EXPECT_EQ(later->items().first().name, QStringLiteral("two.txt"));
    // A later tab whose folder is gone falls back to the home folder once it reads.
    const TabState::Pane gone = window.tabs()[3]->activePane();
    EXPECT_TRUE(waitUntil([&] { return !gone->isLoading() && gone->url() == sessionHome(); }));
    window.readLaterTabs(); // once only: nothing is read again
    EXPECT_FALSE(later->isLoading());
}

TEST_F(WindowStateSessionTest, ChangesOfTheLayoutAreAnnounced)
{
    WindowState window(f);
    QSignalSpy spy(&window, &WindowState::sessionChanged);
    window.setShowSidebar(false); // not part of the layout
    EXPECT_EQ(spy.count(), 0);

    window.newTab(g);
    EXPECT_GE(spy.count(), 1);
    spy.clear();
    TabState& tab = *window.activeTab();
    const TabState::Pane added = tab.split(*tab.activePane(), PaneEdge::right, h);
    EXPECT_GE(spy.count(), 1);
    spy.clear();
    added->navigate(i); // a pane added after the window was made
    EXPECT_EQ(spy.count(), 1);
    tab.activateNext(1);
    EXPECT_EQ(spy.count(), 2);
    window.setShowPreview(true);
    EXPECT_EQ(spy.count(), 3);
    window.setTabs(window.tabs()); // same layout
    EXPECT_EQ(spy.count(), 3);
}

TEST_F(WindowStateSessionTest, ObserversSeeOnlyFinishedTabChanges)
{
    // What an observer of the window sees: its tabs, the selected tab and the session.
    struct WindowView {
        QList<QUuid> tabs;
        QUuid selected;
        bool selectedIsShown = false;
        Session session;
        bool operator==(const WindowView&) const = default;
    };
    const auto viewOf = [](const WindowState& window) {
        WindowView view;
        for (const WindowState::Tab& tab : window.tabs())
            view.tabs.append(tab->id());
        view.selected = window.selectedTabID();
        view.selectedIsShown = view.tabs.contains(view.selected);
        view.session = window.session();
        return view;
    };
    Session saved;
    saved.tabs = {Session::Tab{}, Session::Tab{}};
    saved.tabs[0].left = f;
    saved.tabs[1].left = g;
    saved.selected = 1;
    saved.showPreview = true;

    const std::vector<std::pair<const char*, std::function<void(WindowState&)>>> changes{
        {"new tab", [&](WindowState& window) { window.newTab(h); }},
        {"close the selected tab", [&](WindowState& window) { window.closeTab(std::nullopt); }},
        {"restore", [&](WindowState& window) { window.restore(saved); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        WindowState window(f);
        window.newTab(g);
        window.selectTab(-1);
        QList<WindowView> seen;
        for (auto signal : {&WindowState::tabsChanged, &WindowState::selectedTabIDChanged, &WindowState::showPreviewChanged,
                            &WindowState::sessionChanged})
            QObject::connect(&window, signal, [&] { seen.append(viewOf(window)); });
        QSignalSpy sessions(&window, &WindowState::sessionChanged);
        change(window);
        ASSERT_FALSE(seen.isEmpty());
        for (const WindowView& view : std::as_const(seen))
            EXPECT_TRUE(view == viewOf(window));
        EXPECT_EQ(sessions.count(), 1);
    }
}

TEST_F(WindowStateSessionTest, AnEmptySessionOpensOneTabOnHome)
{
    const auto stored = Session::decoded(R"({"tabs":[],"selected":0,"showPreview":false})");
    ASSERT_TRUE(stored);
    WindowState window(Session::folder(stored->tabs.isEmpty() ? QString() : stored->tabs.first().left));
    window.restore(*stored);
    ASSERT_EQ(window.tabs().size(), 1);
    EXPECT_EQ(window.activeTab()->activePane()->url(), sessionHome());
}

} // namespace
