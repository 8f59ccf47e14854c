#include "model/pane/PaneState.h"
#include "model/window/DialogRequest.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "platform/settings/UserDefaults.h"

#include "EventLoop.h"
#include "FakeLauncher.h"
#include "TreeBuilder.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

// Stands in for a platform window: counts close requests.
class FakeWindow : public QObject {
    Q_OBJECT
public:
    int closes = 0;
public slots:
    bool close()
    {
        ++closes;
        return true;
    }
};

namespace {

QList<QString> folders(const WindowState& window)
{
    QList<QString> urls;
    for (const WindowState::Tab& tab : window.tabs())
        urls.append(tab->activePane()->url());
    return urls;
}

class WindowStateTest : public ::testing::Test {
protected:
    // A window with tabs on F, G and H, the first selected.
    std::unique_ptr<WindowState> threeTabs()
    {
        auto window = std::make_unique<WindowState>(f);
        window->newTab(g);
        window->newTab(h);
        window->setSelectedTabID(window->tabs().first()->id());
        return window;
    }

    TempTree tree{QStringLiteral("F/\nF/a.txt\nG/\nH/\nI/\nJ/")};
    QString f = tree.path(QStringLiteral("F"));
    QString g = tree.path(QStringLiteral("G"));
    QString h = tree.path(QStringLiteral("H"));
    QString i = tree.path(QStringLiteral("I"));
    QString j = tree.path(QStringLiteral("J"));
};

TEST_F(WindowStateTest, ANewWindowHasOneTabAndTheStoredSidebarFlag)
{
    {
        WindowState window(f);
        ASSERT_EQ(window.tabs().size(), 1);
        EXPECT_EQ(window.selectedTabID(), window.tabs().first()->id());
        EXPECT_EQ(window.activeTab()->activePane()->url(), f);
        EXPECT_TRUE(window.showSidebar());
        EXPECT_EQ(window.documentMode(), DocumentMode::preview);
        EXPECT_FALSE(window.isOverlayOpen());
        EXPECT_EQ(window.listFocusRequest(), 0);
    }
    UserDefaults::shared().set(WindowState::showSidebarKey, QStringLiteral("no"));
    EXPECT_TRUE(WindowState(f).showSidebar());
    UserDefaults::shared().set(WindowState::showSidebarKey, false);
    WindowState window(f);
    EXPECT_FALSE(window.showSidebar());

    // Every assignment writes the flag, also an unchanged one.
    UserDefaults::shared().set(WindowState::showSidebarKey, true);
    QSignalSpy spy(&window, &WindowState::showSidebarChanged);
    window.setShowSidebar(false);
    EXPECT_EQ(UserDefaults::shared().boolean(WindowState::showSidebarKey), false);
    EXPECT_EQ(spy.count(), 0);
    window.setShowSidebar(true);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(WindowStateTest, NewTabFollowsTheSelectedTab)
{
    WindowState window(f);
    // The active pane shows a search: the new tab opens on its folder.
    SearchQuery query;
    query.text = QStringLiteral("a");
    query.folder = f;
    window.activeTab()->activePane()->show(Listing{Listing::Kind::search(query)});
    window.newTab();
    EXPECT_EQ(folders(window), (QList<QString>{f, f}));
    EXPECT_EQ(window.activeTab(), window.tabs()[1]);

    window.setSelectedTabID(window.tabs().first()->id());
    window.newTab(g);
    EXPECT_EQ(folders(window), (QList<QString>{f, g, f}));
    EXPECT_EQ(window.activeTab(), window.tabs()[1]);

    // A stale selection: the tab goes at the end.
    window.setSelectedTabID(QUuid::createUuid());
    EXPECT_EQ(window.activeTab(), window.tabs().first());
    window.newTab(h);
    EXPECT_EQ(folders(window), (QList<QString>{f, g, f, h}));
    EXPECT_EQ(window.selectedTabID(), window.tabs().last()->id());
}

TEST_F(WindowStateTest, ClosingATabSelectsItsNeighbour)
{
    {
        auto window = threeTabs();
        const QUuid third = window->tabs()[2]->id();
        window->setSelectedTabID(window->tabs()[1]->id());
        window->closeTab();
        EXPECT_EQ(folders(*window), (QList<QString>{f, h}));
        EXPECT_EQ(window->selectedTabID(), third);
        EXPECT_EQ(window->closedTabURLs(), QList<QString>{g});
    }
    {
        auto window = threeTabs();
        window->setSelectedTabID(window->tabs()[2]->id());
        window->closeTab(window->tabs()[2]->id());
        EXPECT_EQ(window->selectedTabID(), window->tabs()[1]->id());
    }
    {
        auto window = threeTabs();
        const QUuid selected = window->selectedTabID();
        window->closeTab(window->tabs()[1]->id());
        EXPECT_EQ(window->selectedTabID(), selected);
        window->closeTab(QUuid::createUuid());
        EXPECT_EQ(window->tabs().size(), 2);
    }
}

TEST_F(WindowStateTest, ClosingTheOnlyTabClosesItsOwnWindow)
{
    FakeWindow own;
    FakeWindow key;
    WindowState window(f);
    window.nsWindow = &own;
    Windows::setKeyWindow(&key); // another window is key
    window.closeTab();
    drainEvents(20);
    Windows::setKeyWindow(nullptr);
    EXPECT_EQ(own.closes, 1);
    EXPECT_EQ(key.closes, 0);
    EXPECT_EQ(window.tabs().size(), 1);
    EXPECT_TRUE(window.closedTabURLs().isEmpty());

    // Without a platform window nothing happens.
    window.nsWindow = nullptr;
    window.closeTab();
    drainEvents(20);
    EXPECT_EQ(own.closes, 1);
}

TEST_F(WindowStateTest, ReopeningBringsClosedTabsBackInReverse)
{
    WindowState window(f);
    window.newTab(g);
    window.newTab(h);
    window.newTab(i);
    window.closeTab(window.tabs()[1]->id()); // G
    window.closeTab(window.tabs()[2]->id()); // I
    window.closeTab(window.tabs()[1]->id()); // H
    ASSERT_EQ(folders(window), QList<QString>{f});
    EXPECT_EQ(window.closedTabURLs(), (QList<QString>{g, i, h}));

    window.reopenClosedTab();
    window.reopenClosedTab();
    window.reopenClosedTab();
    // Each reopened tab goes right after the selected one, which is the last reopened.
    EXPECT_EQ(folders(window), (QList<QString>{f, h, i, g}));
    EXPECT_EQ(window.activeTab()->activePane()->url(), g);
    EXPECT_FALSE(window.activeTab()->isSplit());
    window.reopenClosedTab();
    EXPECT_EQ(window.tabs().size(), 4);
}

TEST_F(WindowStateTest, SelectingByOffsetWraps)
{
    auto window = threeTabs();
    const auto ids = [&] {
        QList<QUuid> all;
        for (const auto& tab : window->tabs())
            all.append(tab->id());
        return all;
    }();
    window->selectTab(-1);
    EXPECT_EQ(window->selectedTabID(), ids[2]);
    window->selectTab(1);
    EXPECT_EQ(window->selectedTabID(), ids[0]);
    window->selectTab(-3);
    EXPECT_EQ(window->selectedTabID(), ids[0]);
    window->selectTab(-7); // below -(number of tabs): still a true modulo
    EXPECT_EQ(window->selectedTabID(), ids[2]);
    window->selectTab(5);
    EXPECT_EQ(window->selectedTabID(), ids[1]);

    WindowState single(f);
    const QUuid only = single.selectedTabID();
    single.selectTab(1);
    single.selectTab(-1);
    EXPECT_EQ(single.selectedTabID(), only);
}

TEST_F(WindowStateTest, MovingATabReordersAndAlwaysNotifies)
{
    struct Case {
        int dragged;
        int target;
        QList<int> order;
    };
    for (const Case& c : {Case{0, 2, {1, 2, 0}}, Case{2, 0, {2, 0, 1}}, Case{1, 1, {0, 1, 2}}, Case{0, -1, {0, 1, 2}}}) {
        auto window = threeTabs();
        const QList<WindowState::Tab> before = window->tabs();
        const QUuid selected = window->selectedTabID();
        QSignalSpy spy(window.get(), &WindowState::tabsChanged);
        window->moveTab(before[c.dragged]->id(), c.target < 0 ? QUuid::createUuid() : before[c.target]->id());
        QList<WindowState::Tab> expected;
        for (int index : c.order)
            expected.append(before[index]);
        EXPECT_EQ(window->tabs(), expected) << c.dragged << " onto " << c.target;
        EXPECT_EQ(spy.count(), 1);
        EXPECT_EQ(window->selectedTabID(), selected);
    }
}

TEST_F(WindowStateTest, OverlaysArePanelsSheetsAndDialogs)
{
    WindowState window(f);
    window.setShowPreview(true);
    window.activeTab()->setShowTerminal(true);
    window.setComparingFolders(QList<QString>{f, g});
    EXPECT_FALSE(window.isOverlayOpen());

    const QList<std::function<void(WindowState&, bool)>> openers = {
        [](WindowState& w, bool on) { w.setDialog(on ? std::make_shared<DialogRequest>() : nullptr); },
        [](WindowState& w, bool on) { w.setCustomizing(on ? std::optional(CustomizeTab(CustomizeTab::learn)) : std::nullopt); },
        [&](WindowState& w, bool on) { w.setInfoFor(on ? std::optional(QList<QString>{f}) : std::nullopt); },
        [&](WindowState& w, bool on) { w.setBatchRenaming(on ? std::optional(QList<QString>{f}) : std::nullopt); },
        [](WindowState& w, bool on) { w.setIsConnecting(on); },
        [](WindowState& w, bool on) { w.setIsWelcoming(on); },
        [&](WindowState& w, bool on) { w.setReviewing(on ? std::optional(f) : std::nullopt); },
        [&](WindowState& w, bool on) { w.setComparing(on ? std::optional(QList<QString>{f, g}) : std::nullopt); },
        [&](WindowState& w, bool on) { w.setFindingInFiles(on ? std::optional(f) : std::nullopt); },
        [&](WindowState& w, bool on) { w.setCleaningUp(on ? std::optional(f) : std::nullopt); },
        [&](WindowState& w, bool on) { w.setFindingDuplicates(on ? std::optional(f) : std::nullopt); },
        [&](WindowState& w, bool on) { w.setShowingSpace(on ? std::optional(f) : std::nullopt); },
    };
    for (qsizetype n = 0; n < openers.size(); ++n) {
        openers[n](window, true);
        EXPECT_TRUE(window.isOverlayOpen()) << n;
        openers[n](window, false);
        EXPECT_FALSE(window.isOverlayOpen()) << n;
    }
}

TEST_F(WindowStateTest, FieldsNotifyOnlyOnChange)
{
    WindowState window(f);
    QSignalSpy info(&window, &WindowState::panelChanged);
    QSignalSpy mode(&window, &WindowState::documentModeChanged);
    window.setInfoFor(QList<QString>{f, g});
    window.setInfoFor(QList<QString>{f, g});
    window.setDocumentMode(DocumentMode::preview);
    window.setDocumentMode(DocumentMode::split);
    EXPECT_EQ(info.count(), 1);
    EXPECT_EQ(mode.count(), 1);

    QSignalSpy tabs(&window, &WindowState::tabsChanged);
    window.setTabs(window.tabs());
    EXPECT_EQ(tabs.count(), 1);

    EXPECT_EQ(DocumentModes::rawValue(DocumentMode::split), QStringLiteral("Split"));
    EXPECT_EQ(CustomizeTabs::fromRawValue(QStringLiteral("Appearance")), CustomizeTab::appearance);
    EXPECT_EQ(FocusTarget::pane(window.activeTab()->activePaneID()), FocusTarget::pane(window.activeTab()->activePaneID()));
    EXPECT_NE(FocusTarget::palette(), FocusTarget::customize());
}

TEST_F(WindowStateTest, PreviewedItemPrefersTheCursorInTheSelection)
{
    tree.add(QStringLiteral("F/b.txt\nF/c.txt\nF/d.txt"));
    WindowState window(f);
    const TabState::Pane pane = window.activeTab()->activePane();
    ASSERT_TRUE(waitUntil([&] { return !pane->isLoading() && pane->items().size() == 4; }));
    const QString a = f + QStringLiteral("/a.txt");
    const QString b = f + QStringLiteral("/b.txt");
    const QString c = f + QStringLiteral("/c.txt");
    const QString d = f + QStringLiteral("/d.txt");

    pane->setSelection({a, b, c});
    pane->setCursor(b);
    ASSERT_TRUE(window.previewedItem());
    EXPECT_EQ(window.previewedItem()->url, b);
    pane->setCursor(d);
    EXPECT_FALSE(window.previewedItem());

    pane->setSelection({c});
    pane->setCursor(std::nullopt);
    ASSERT_TRUE(window.previewedItem());
    EXPECT_EQ(window.previewedItem()->url, c);

    // The cursor on a selected URL that is not listed: nothing, without falling back.
    const QString gone = f + QStringLiteral("/gone.txt");
    pane->setSelection({c, gone});
    pane->setCursor(gone);
    EXPECT_FALSE(window.previewedItem());
}

TEST_F(WindowStateTest, EndFilterLeavesSearchesButNotOtherListings)
{
    WindowState window(f);
    const TabState::Pane pane = window.activeTab()->activePane();
    ASSERT_TRUE(waitUntil([&] { return !pane->isLoading(); }));

    SearchQuery query;
    query.text = QStringLiteral("a");
    query.folder = f;
    query.scope = SearchQuery::Scope::below;
    pane->show(Listing{Listing::Kind::search(query)});
    pane->setSearchScope(SearchQuery::Scope::below);
    pane->setIsFiltering(true);
    window.endFilter();
    EXPECT_FALSE(pane->listing());
    EXPECT_EQ(pane->searchScope(), SearchQuery::Scope::here);
    EXPECT_TRUE(pane->filter().isEmpty());
    EXPECT_FALSE(pane->isFiltering());
    EXPECT_EQ(window.listFocusRequest(), 1);
    ASSERT_TRUE(waitUntil([&] { return !pane->isLoading(); }));

    const Listing tag{Listing::Kind::tag(QStringLiteral("Red"))};
    pane->show(tag);
    pane->setFilter(QStringLiteral("a"));
    window.endFilter();
    EXPECT_EQ(pane->listing(), tag);
    EXPECT_TRUE(pane->filter().isEmpty());
    EXPECT_EQ(window.listFocusRequest(), 2);
    ASSERT_TRUE(waitUntil([&] { return !pane->isLoading(); }));
}

TEST_F(WindowStateTest, EveryPaneOfTheWindowOpensThroughItsOpener)
{
    FakeLauncher launcher;
    WindowState window(f);
    window.newTab(f);
    window.activeTab()->split(*window.activeTab()->activePane(), PaneEdge::right, f);
    window.newTab(f);
    window.restore(window.session()); // every pane made again
    window.activeTab()->split(*window.activeTab()->activePane(), PaneEdge::bottom, f);

    const QString a = f + QStringLiteral("/a.txt");
    qsizetype opened = 0;
    for (const WindowState::Tab& tab : window.tabs()) {
        for (const TabState::Pane& pane : tab->panes()) {
            ASSERT_TRUE(waitUntil([&] { return !pane->isLoading() && pane->item(a); }));
            pane->setSelection({a});
            pane->openSelection();
            EXPECT_EQ(launcher.opened.size(), ++opened); // once per pane, however often its grid changed
        }
    }
    EXPECT_EQ(opened, 5); // 1 + 2 restored, 2 after the last split

    // A folder is entered by the pane that asked.
    const TabState::Pane pane = window.activeTab()->activePane();
    pane->activateItems({FileItem(g)});
    EXPECT_EQ(pane->url(), g);
}

} // namespace

#include "WindowStateTest.moc"
