#include "app/AppDelegate.h"
#include "app/OpenRouter.h"
#include "model/pane/PaneState.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "platform/files/FileURI.h"

#include "HeldPool.h"
#include "ManualDelay.h"
#include "PaneTestSupport.h"
#include "QtPrinters.h"
#include "TestEnvironment.h"
#include "TreeBuilder.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

class OpenRouterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OpenRouter::clearPending();
        QDir(TestEnvironment::home()).mkpath(QStringLiteral("Routed Docs"));
    }
    void TearDown() override { OpenRouter::clearPending(); }

    WindowState& frontWindow()
    {
        window = std::make_unique<WindowState>(tree.path(QStringLiteral("A")));
        Windows::registerWindow(window.get());
        return *window;
    }
    QString path(const char* relative) { return tree.path(QString::fromUtf8(relative)); }
    // Every path delivered has been tested on the pool and answered.
    static bool settled() { return waitUntil([] { return !OpenRouter::isDelivering(); }); }
    TabState::Pane activePane() { return window->activeTab()->activePane(); }
    // The active pane's folder and, once loaded, its selection.
    std::pair<QString, QSet<QString>> shown()
    {
        const TabState::Pane pane = activePane();
        EXPECT_TRUE(waitUntil([&] { return !pane->isLoading() && pane->pendingSelection().isEmpty(); }));
        return {pane->url(), pane->selection()};
    }

    // The grace after which an unanswered path opens as a folder fires only
    // when a test fires it: on a loaded machine the pool's answers may take
    // longer than it, and the order the tests check is the answers' own.
    ManualDelays delays;
    TempTree tree{QStringLiteral("A/\nA/a.txt\nB/\nB/b.txt\nB/Inner/\nC/")};
    std::unique_ptr<WindowState> window;
};

TEST_F(OpenRouterTest, LinksEnterFoldersAndRevealItems)
{
    WindowState& front = frontWindow();
    ASSERT_TRUE(loaded(*activePane()));

    OpenRouter::openLink(QStringLiteral("tollin://any.host/x?path=~/Routed%20Docs"));
    ASSERT_TRUE(settled());
    ASSERT_EQ(front.tabs().size(), 2);
    EXPECT_EQ(shown().first, TestEnvironment::home() + QStringLiteral("/Routed Docs"));

    OpenRouter::openLink(QStringLiteral("tollin:open?path=") + path("B/b.txt"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(shown(), std::make_pair(path("B"), QSet<QString>{path("B/b.txt")}));
    EXPECT_EQ(front.tabs().size(), 3);

    // A file is revealed whatever "reveal" says; a folder only with "1".
    OpenRouter::openLink(QStringLiteral("tollin://h?reveal=1&path=") + path("B/Inner"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(shown(), std::make_pair(path("B"), QSet<QString>{path("B/Inner")}));
    EXPECT_EQ(front.tabs().size(), 3); // the tab that shows B is selected again
    OpenRouter::openLink(QStringLiteral("tollin://h?path=") + path("B/Inner") + QStringLiteral("&reveal=yes"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(shown().first, path("B/Inner"));
    EXPECT_EQ(front.tabs().size(), 4);
}

TEST_F(OpenRouterTest, LinksWithoutAPathDoNothing)
{
    WindowState& front = frontWindow();
    for (const char* link : {"tollin://h?reveal=1", "tollin://h?path", "tollin://h?path=", "tollin://h/no/query",
                             "Tollin://h?path=/", "TOLLIN://h?path=/", "tollin://h?other=1&path"}) {
        OpenRouter::openLink(QString::fromLatin1(link));
        ASSERT_TRUE(settled());
        EXPECT_EQ(front.tabs().size(), 1) << link;
    }
    // The first "path" item decides.
    OpenRouter::openLink(QStringLiteral("tollin://h?path&path=/"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(front.tabs().size(), 1);
}

TEST_F(OpenRouterTest, ALaunchsRequestsGoByScheme)
{
    WindowState& front = frontWindow();
    const auto given = [](const QString& request) { return LaunchArguments::Request{.request = request, .item = {}}; };
    AppDelegate::open({given(QStringLiteral("Tollin://h?path=") + path("C")), given(QStringLiteral("https://example.com/")),
                       given(FileURI::fromPath(path("C"))), given(QStringLiteral("tollin://h?path=") + path("B/b.txt")),
                       given(FileURI::fromPath(path("missing")))});
    ASSERT_TRUE(settled());
    // The link first, then the files; the missing one is skipped.
    ASSERT_EQ(front.tabs().size(), 3);
    EXPECT_EQ(front.tabs()[1]->activePane()->url(), path("B"));
    EXPECT_EQ(front.tabs()[2]->activePane()->url(), path("C"));
    EXPECT_EQ(front.activeTab(), front.tabs()[2]);
}

// An argument that reads as a link may name an item of the working folder:
// the item wins when something is there, else the link (or nothing) counts.
TEST_F(OpenRouterTest, AnArgumentThatReadsAsALinkIsTheItemOfThatNameWhenOneIsThere)
{
    WindowState& front = frontWindow();
    ASSERT_TRUE(loaded(*activePane()));
    const auto argument = [&](const QString& request, const char* item) {
        return LaunchArguments::Request{.request = request, .item = path(item)};
    };
    const struct {
        LaunchArguments::Request request;
        QString folder;
        QSet<QString> selection;
    } cases[] = {
        {argument(QStringLiteral("tollin:?path=") + path("C"), "B/b.txt"), path("B"), {path("B/b.txt")}},
        {argument(QStringLiteral("tollin:?path=") + path("C"), "missing"), path("C"), {}},
        {argument(FileURI::fromPath(path("B/Inner")), "missing"), path("B/Inner"), {}},
        {argument(FileURI::fromPath(path("C")), "B/Inner"), path("B/Inner"), {}},
        // A link that leads nowhere stands for its item alone.
        {argument(QStringLiteral("odd:x"), "A/a.txt"), path("A"), {path("A/a.txt")}},
        {argument(QStringLiteral("tollin:x"), "B"), path("B"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.request.toStdString());
        front.setTabs({front.tabs().first()});
        front.setSelectedTabID(front.tabs().first()->id());
        AppDelegate::open({c.request});
        ASSERT_TRUE(settled());
        EXPECT_EQ(shown(), std::make_pair(c.folder, c.selection));
    }
    front.setTabs({front.tabs().first()});
    AppDelegate::open({argument(QStringLiteral("odd:x"), "missing"), argument(QStringLiteral("tollin:x"), "missing")});
    ASSERT_TRUE(settled());
    EXPECT_EQ(front.tabs().size(), 1);
}

// While the item's test does not answer, the link goes at once; an answer
// that finds the item then shows it in the pane the link was given.
TEST_F(OpenRouterTest, ALinkWhoseItemDoesNotAnswerGoesAtOnceAndGivesWayToTheItem)
{
    WindowState& front = frontWindow();
    ASSERT_TRUE(loaded(*activePane()));
    ManualDelays delays;
    std::optional<HeldPool> held(std::in_place, ThreadPools::Pool::fileSystemWaits);
    AppDelegate::open({{.request = QStringLiteral("tollin:?path=") + path("C"), .item = path("B/b.txt")}});
    EXPECT_EQ(front.tabs().size(), 1);
    delays.pendingWith(PaneState::typedPathGrace)->fire();
    ASSERT_EQ(front.tabs().size(), 2);
    EXPECT_EQ(activePane()->url(), path("C"));
    held.reset();
    ASSERT_TRUE(settled());
    EXPECT_EQ(front.tabs().size(), 2);
    EXPECT_EQ(shown(), std::make_pair(path("B"), QSet<QString>{path("B/b.txt")}));
    EXPECT_TRUE(activePane()->backStack().isEmpty());

    // Once the person has moved on, the item opens on its own.
    held.emplace(ThreadPools::Pool::fileSystemWaits);
    AppDelegate::open({{.request = QStringLiteral("tollin:?path=") + path("C"), .item = path("B/Inner")}});
    delays.pendingWith(PaneState::typedPathGrace)->fire();
    ASSERT_EQ(front.tabs().size(), 3);
    activePane()->navigate(path("A"));
    held.reset();
    ASSERT_TRUE(settled());
    ASSERT_EQ(front.tabs().size(), 4);
    EXPECT_EQ(front.tabs()[2]->activePane()->url(), path("A"));
    EXPECT_EQ(shown().first, path("B/Inner"));
}

TEST_F(OpenRouterTest, ShowingPropertiesRevealsAndOpensGetInfo)
{
    WindowState& front = frontWindow();
    AppDelegate::showProperties({path("B/b.txt")});
    ASSERT_TRUE(settled());
    ASSERT_TRUE(front.infoFor().has_value());
    EXPECT_EQ(*front.infoFor(), WindowState::URLs{path("B/b.txt")});
    EXPECT_EQ(front.activeTab()->activePane()->url(), path("B"));
}

TEST_F(OpenRouterTest, ItemsFindTheTabThatShowsTheirFolder)
{
    WindowState& front = frontWindow();
    front.newTab(path("B"));
    front.setSelectedTabID(front.tabs().first()->id());
    // Only each tab's active pane counts.
    front.activeTab()->split(*activePane(), PaneEdge::right, path("C"));
    front.activeTab()->activate(*front.activeTab()->panes().first());

    OpenRouter::open({path("C"), path("B/b.txt"), path("A/a.txt")}, false);
    ASSERT_TRUE(settled());
    ASSERT_EQ(front.tabs().size(), 3);
    EXPECT_EQ(front.tabs()[1]->activePane()->url(), path("C")); // opened after the selected tab
    EXPECT_EQ(front.activeTab(), front.tabs().first());
    EXPECT_EQ(shown(), std::make_pair(path("A"), QSet<QString>{path("A/a.txt")}));
    const TabState::Pane b = front.tabs()[2]->activePane();
    EXPECT_TRUE(waitUntil([&] { return b->selection() == QSet<QString>{path("B/b.txt")}; }));
}

TEST_F(OpenRouterTest, RequestsWaitForTheFirstWindowWhichReusesItsTab)
{
    int opened = 0;
    OpenRouter::open({path("missing")}, false);
    ASSERT_TRUE(settled());
    EXPECT_EQ(OpenRouter::pendingCount(), 1); // nothing is checked before a window takes it
    OpenRouter::open({}, false);
    ASSERT_TRUE(settled());
    Windows::setOpenNew([&] { ++opened; });
    OpenRouter::open({path("B/b.txt"), path("C")}, false);
    ASSERT_TRUE(settled());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(OpenRouter::pendingCount(), 3);

    WindowState& first = frontWindow();
    OpenRouter::deliverPending(first);
    ASSERT_TRUE(settled());
    EXPECT_EQ(OpenRouter::pendingCount(), 0);
    ASSERT_EQ(first.tabs().size(), 2);
    EXPECT_EQ(first.tabs()[0]->activePane()->url(), path("B"));
    EXPECT_EQ(first.tabs()[1]->activePane()->url(), path("C"));
    EXPECT_EQ(first.activeTab(), first.tabs()[1]);
    const TabState::Pane b = first.tabs()[0]->activePane();
    EXPECT_TRUE(waitUntil([&] { return b->selection() == QSet<QString>{path("B/b.txt")}; }));

    // A window with several tabs never gives up its first one.
    OpenRouter::open({}, false);
    ASSERT_TRUE(settled());
    Windows::unregisterWindow(&first);
    OpenRouter::open({path("A")}, false);
    ASSERT_TRUE(settled());
    OpenRouter::deliverPending(first);
    ASSERT_TRUE(settled());
    EXPECT_EQ(first.tabs().size(), 3);
}

// Paths whose file system does not answer within the grace are delivered as
// folders at once; their answers then put that right.
TEST_F(OpenRouterTest, PathsThatDoNotAnswerOpenAsFoldersUntilTheirAnswersPutThemRight)
{
    WindowState& front = frontWindow();
    ASSERT_TRUE(loaded(*activePane()));
    std::optional<HeldPool> held(std::in_place, ThreadPools::Pool::fileSystemWaits);
    OpenRouter::open({path("B"), path("B/b.txt"), path("missing")}, false);
    EXPECT_EQ(front.tabs().size(), 1); // nothing before an answer or the grace
    ManualDelays::ManualDelay* grace = delays.pendingWith(PaneState::typedPathGrace);
    ASSERT_NE(grace, nullptr);
    grace->fire();
    ASSERT_EQ(front.tabs().size(), 4);
    EXPECT_EQ(front.tabs()[2]->activePane()->url(), path("B/b.txt"));
    EXPECT_TRUE(front.tabs()[2]->activePane()->isLoading());

    held.reset();
    ASSERT_TRUE(settled());
    ASSERT_EQ(front.tabs().size(), 3); // the missing path's tab went
    EXPECT_EQ(front.tabs()[1]->activePane()->url(), path("B"));
    const TabState::Pane file = front.tabs()[2]->activePane();
    EXPECT_TRUE(waitUntil([&] { return !file->isLoading() && file->url() == path("B"); }));
    EXPECT_EQ(file->selection(), QSet<QString>{path("B/b.txt")});
    EXPECT_TRUE(file->backStack().isEmpty());

    // A reused pane that was sent to a path naming nothing returns to its folder.
    front.setTabs({front.tabs().first()});
    front.setSelectedTabID(front.tabs().first()->id());
    OpenRouter::clearPending();
    OpenRouter::open({}, false);
    Windows::unregisterWindow(&front);
    OpenRouter::open({path("gone")}, false);
    held.emplace(ThreadPools::Pool::fileSystemWaits);
    OpenRouter::deliverPending(front);
    delays.pendingWith(PaneState::typedPathGrace)->fire();
    EXPECT_EQ(activePane()->url(), path("gone"));
    held.reset();
    ASSERT_TRUE(settled());
    EXPECT_EQ(activePane()->url(), path("A"));
    EXPECT_TRUE(activePane()->backStack().isEmpty());
}

} // namespace
