// What the guide browser and its article page work out: the current article,
// the groups, what is new, the command an article teaches, "Try it" and the
// keycaps.
#include "model/help/GuideBrowsing.h"

#include "model/commands/CommandCatalog.h"
#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "platform/settings/UserDefaults.h"
#include "services/toasts/Toasts.h"

#include "EventLoop.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

GuideArticle article(QString id, QString title, QString category, std::optional<QString> added = std::nullopt)
{
    GuideArticle made;
    made.id = std::move(id);
    made.title = std::move(title);
    made.category = std::move(category);
    made.added = std::move(added);
    return made;
}

QStringList ids(const QList<GuideArticle>& articles)
{
    QStringList shown;
    for (const GuideArticle& a : articles)
        shown.append(a.id);
    return shown;
}

const QList<GuideArticle> guide = {
    article(QStringLiteral("palette"), QStringLiteral("The palette"), QStringLiteral("Getting started")),
    article(QStringLiteral("rename"), QStringLiteral("Rename files"), QStringLiteral("Files"), QStringLiteral("1.10")),
    article(QStringLiteral("trash"), QStringLiteral("Trash"), QStringLiteral("Files"), QStringLiteral("1.9")),
    article(QStringLiteral("notes"), QStringLiteral("Notes and files"), QStringLiteral("Notes"), QString()),
};

} // namespace

TEST(GuideBrowsing, TheCurrentArticle)
{
    const auto current = [](std::optional<QString> selected, std::optional<QString> requested, QString query) {
        const std::optional<GuideArticle> shown = GuideBrowsing::current(selected, requested, query, guide);
        return shown ? shown->id : QStringLiteral("none");
    };
    EXPECT_EQ(current({}, {}, {}), QStringLiteral("palette"));
    EXPECT_EQ(current({}, QStringLiteral("trash"), {}), QStringLiteral("trash"));
    EXPECT_EQ(current(QStringLiteral("notes"), QStringLiteral("trash"), {}), QStringLiteral("notes"));
    // A chosen article stays whatever the query; nothing chosen follows the best match.
    EXPECT_EQ(current(QStringLiteral("notes"), {}, QStringLiteral("rename")), QStringLiteral("notes"));
    EXPECT_EQ(current({}, {}, QStringLiteral("files")), QStringLiteral("rename"));
    // An id that names nothing falls back to the search, not to the request.
    EXPECT_EQ(current(QStringLiteral("gone"), QStringLiteral("trash"), {}), QStringLiteral("palette"));
    EXPECT_EQ(current({}, {}, QStringLiteral("nothing like it")), QStringLiteral("none"));
}

TEST(GuideBrowsing, GroupsFollowTheSearchInOrderOfFirstOccurrence)
{
    const QList<GuideBrowsing::Group> all = GuideBrowsing::groups(QString(), guide);
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[1].category, QStringLiteral("Files"));
    EXPECT_EQ(ids(all[1].articles), QStringList({"rename", "trash"}));

    // The title match ("Notes and files") comes first, so its category leads.
    const QList<GuideBrowsing::Group> files = GuideBrowsing::groups(QStringLiteral("files"), guide);
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].category, QStringLiteral("Files"));
    EXPECT_EQ(ids(files[0].articles), QStringList({"rename", "trash"}));
    EXPECT_EQ(files[1].category, QStringLiteral("Notes"));
    EXPECT_TRUE(GuideBrowsing::groups(QStringLiteral("zzz"), guide).isEmpty());
}

TEST(GuideBrowsing, NewArticlesCompareVersionsByNumber)
{
    EXPECT_EQ(ids(GuideBrowsing::newArticles(guide, QStringLiteral("1.9"))), QStringList({"rename"}));
    EXPECT_EQ(ids(GuideBrowsing::newArticles(guide, QStringLiteral("1.2"))), QStringList({"rename", "trash"}));
    EXPECT_TRUE(GuideBrowsing::newArticles(guide, QStringLiteral("2.0")).isEmpty());

    // Leaving the browser records the running version; this process keeps what it read first.
    const QString before = GuideBrowsing::seenBefore();
    GuideBrowsing::recordSeen();
    EXPECT_EQ(UserDefaults::shared().string(GuideBrowsing::seenVersionKey), Guide::appVersion());
    UserDefaults::shared().set(GuideBrowsing::seenVersionKey, QStringLiteral("0.0.1"));
    EXPECT_EQ(GuideBrowsing::seenBefore(), before);
}

TEST(GuideBrowsing, KeyChipsSplitLeadingModifiers)
{
    const std::pair<const char*, QStringList> cases[] = {
        {"", {}},
        {"Ctrl+Alt+B", {"Ctrl", "Alt", "B"}},
        {"Ctrl+Shift+Return", {"Ctrl", "Shift", "Return"}},
        {"F2", {"F2"}},
        {"Ctrl+F5", {"Ctrl", "F5"}},
        {"Ctrl++", {"Ctrl", "+"}},
        {"Meta+Ctrl+Alt+Shift+K", {"Meta", "Ctrl", "Alt", "Shift", "K"}},
        {"K+Ctrl", {"K+Ctrl"}},
    };
    for (const auto& [keys, chips] : cases)
        EXPECT_EQ(GuideBrowsing::keyChips(QString::fromUtf8(keys)), chips) << keys;
}

TEST(GuideBrowsing, AnArticleTeachesTheFirstCatalogCommandOfItsId)
{
    GuideArticle taught = guide[0];
    EXPECT_FALSE(GuideBrowsing::command(taught));
    taught.command = QStringLiteral("no.such.command");
    EXPECT_FALSE(GuideBrowsing::command(taught));
    taught.command = QStringLiteral("palette");
    ASSERT_TRUE(GuideBrowsing::command(taught));
    EXPECT_EQ(GuideBrowsing::command(taught)->title, QStringLiteral("Command Palette"));
}

class TryItTest : public ::testing::Test {
protected:
    AppCommand counting(bool enabled)
    {
        return {.id = QStringLiteral("test.count"), .title = QStringLiteral("Count Things"),
                .isEnabled = [enabled](const WindowState&) { return enabled; },
                .run = [this](WindowState&) { ++runs; }};
    }

    WindowState window{QDir::homePath()};
    int runs = 0;
};

TEST_F(TryItTest, AnEnabledCommandRunsOnceOnALaterTurnAfterTheSheetCloses)
{
    window.setLearnArticle(QStringLiteral("palette"));
    window.setCustomizing(CustomizeTab::learn);
    const int focusRequests = window.listFocusRequest();
    GuideBrowsing::tryIt(window, counting(true));
    EXPECT_EQ(window.customizing(), std::nullopt);
    EXPECT_EQ(window.learnArticle(), std::nullopt);
    EXPECT_EQ(runs, 0);
    drainEvents(50);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(window.listFocusRequest(), focusRequests);
    EXPECT_TRUE(Toasts::shared().items().isEmpty());
}

TEST_F(TryItTest, ADisabledCommandHandsFocusBackAndSaysWhatToDo)
{
    window.setCustomizing(CustomizeTab::learn);
    QSignalSpy learn(&window, &WindowState::learnArticleChanged);
    const int focusRequests = window.listFocusRequest();
    GuideBrowsing::tryIt(window, counting(false));
    drainEvents(50);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(learn.count(), 0);
    EXPECT_EQ(window.listFocusRequest(), focusRequests + 1);
    ASSERT_EQ(Toasts::shared().items().size(), 1);
    const Toasts::Toast& toast = Toasts::shared().items().first();
    EXPECT_EQ(toast.message, QStringLiteral("Select what it works on first, then ") +
                                 KeyboardShortcut(U'k', EventModifier::command).displayString() +
                                 QStringLiteral(" ▸ Count Things"));
    EXPECT_EQ(toast.symbol, QStringLiteral("hand.point.up.left"));
    EXPECT_FALSE(toast.undo);
}

TEST_F(TryItTest, NothingOpenNotifiesNoOne)
{
    QSignalSpy panel(&window, &WindowState::panelChanged);
    QSignalSpy learn(&window, &WindowState::learnArticleChanged);
    GuideBrowsing::tryIt(window, counting(true));
    drainEvents(50);
    EXPECT_EQ(panel.count(), 0);
    EXPECT_EQ(learn.count(), 0);
    EXPECT_EQ(runs, 1);
}

TEST(HelpCommands, LearnCommandsOpenTheirArticleAndTheGuideOpensTheLearnTab)
{
    WindowState window{QDir::homePath()};
    const QList<AppCommand> all = CommandCatalog::all();
    ASSERT_FALSE(Guide::articles().isEmpty());
    const GuideArticle& first = Guide::articles().first();
    // The learn commands close the catalog, in the guide's order.
    const QList<AppCommand> tail = all.mid(all.size() - Guide::articles().size());
    ASSERT_EQ(tail.first().id, QStringLiteral("learn.") + first.id);
    EXPECT_EQ(tail.first().title, QStringLiteral("Learn: ") + first.title);
    EXPECT_EQ(tail.first().keywords, QStringLiteral("help how to ") + first.keywords + u' ' + first.summary);
    tail.first().run(window);
    EXPECT_EQ(window.customizing(), CustomizeTab::learn);
    EXPECT_EQ(window.learnArticle(), first.id);

    window.setCustomizing(std::nullopt);
    CommandCatalog::command(u"guide")->run(window);
    EXPECT_EQ(window.customizing(), CustomizeTab::learn);
    EXPECT_EQ(window.learnArticle(), std::nullopt);

    CommandCatalog::command(u"welcome")->run(window);
    EXPECT_TRUE(window.isWelcoming());
    // Without an update controller the update check is never enabled.
    EXPECT_FALSE(CommandCatalog::command(u"checkForUpdates")->isAvailable(window));
    CommandCatalog::command(u"about")->run(window);
    ASSERT_TRUE(window.panel());
    EXPECT_EQ(window.panel()->id, QStringLiteral("about"));
}
