// The guide browser and its article page, on a guide of their own.
#include "views/help/LearnView.h"
#include "views/help/ArticleView.h"

#include "model/help/GuideBrowsing.h"
#include "model/palette/PaletteState.h"
#include "model/window/WindowState.h"
#include "platform/settings/UserDefaults.h"
#include "services/themes/Theme.h"
#include "views/controls/fields/TollinField.h"
#include "views/help/KeyChips.h"

#include "../window/WindowOverlayTestSupport.h"
#include "EventLoop.h"
#include "FakeLauncher.h"
#include "TreeBuilder.h"
#include "WidgetImages.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

GuideArticle article(const QString& id, const QString& title, const QString& category,
                     std::optional<QString> command = std::nullopt, std::optional<QString> added = std::nullopt)
{
    const QString text = QStringLiteral("---\ntitle: %1\ncategory: %2\nsummary: About %1\n").arg(title, category) +
                         (command ? QStringLiteral("command: ") + *command + u'\n' : QString()) +
                         (added ? QStringLiteral("added: ") + *added + u'\n' : QString()) +
                         QStringLiteral("---\nSee [the palette](palette.md).\n");
    return *Guide::parse(text, QStringLiteral("/guide/") + id + QStringLiteral(".md"));
}

// The order matters, since tests pick articles by index: 0 has a command and no added version, 1
// has both, 2 has neither. Only 1 can therefore appear in the "New in" section. The list is const,
// so a test that needs a variant changes a copy.
const QList<GuideArticle> guide = {
    article(QStringLiteral("palette"), QStringLiteral("The palette"), QStringLiteral("Getting started"),
            QStringLiteral("palette")),
    article(QStringLiteral("rename"), QStringLiteral("Rename files"), QStringLiteral("Files"), QStringLiteral("rename"),
            QStringLiteral("99.0")),
    article(QStringLiteral("trash"), QStringLiteral("Trash"), QStringLiteral("Files")),
};

// Writes the rows as a list of ids, in order, with "*" after each highlighted one. Order and
// highlighting can then be checked in a single comparison.
QStringList identities(const LearnView& view)
{
    QStringList shown;
    for (const LearnRow* row : view.rows())
        shown.append(row->identity() + (row->isHighlighted() ? QStringLiteral("*") : QString()));
    return shown;
}

// Views are built as children of a shown host. The host is declared last, so it is destroyed
// first, and its views go while the window state they refer to is still there.
class LearnViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(900, 600);
        host.show();
    }

    // Adds another view to the host on each call and leaves the earlier ones in place. The host
    // owns them all, and a test may delete one itself to see what its end records.
    LearnView* show(QList<GuideArticle> articles = guide)
    {
        auto* view = new LearnView(state, std::move(articles), &host);
        view->resize(host.size());
        view->show();
        return view;
    }

    TempTree tree{QStringLiteral("A/")};
    WindowState state{tree.root()};
    QWidget host;
};

} // namespace

TEST_F(LearnViewTest, ListsNewArticlesFirstThenEveryCategory)
{
    LearnView* view = show();
    // A precondition: the list of new articles depends on the version last seen, so a value left
    // by another test would change the rows expected below.
    ASSERT_EQ(GuideBrowsing::seenBefore(), Guide::appVersion());
    EXPECT_EQ(view->headers(), QStringList({QStringLiteral("New in ") + Guide::appVersion(), "Getting started", "Files"}));
    // A new article is listed twice, as new-rename and again in its category. The article opened
    // by default is the first of the categories, not the first row.
    EXPECT_EQ(identities(*view), QStringList({"new-rename", "palette*", "rename", "trash"}));
    EXPECT_EQ(view->footer()->text(), QStringLiteral("3 features"));
    ASSERT_NE(view->page(), nullptr);
    EXPECT_EQ(view->page()->article().id, QStringLiteral("palette"));

    // A query, even of spaces, hides the new section; the footer counts the whole guide.
    view->setQuery(QStringLiteral("  "));
    EXPECT_EQ(view->headers(), QStringList({"Getting started", "Files"}));
    view->setQuery(QStringLiteral("trash"));
    // Nothing has been chosen by hand, so the page follows the query to its first match.
    EXPECT_EQ(identities(*view), QStringList({"trash*"}));
    EXPECT_EQ(view->page()->article().id, QStringLiteral("trash"));
    EXPECT_EQ(view->footer()->text(), QStringLiteral("3 features"));
    drainEvents(100);
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("learn-view.png"));
}

TEST_F(LearnViewTest, AChosenArticleStaysWhateverTheQuery)
{
    LearnView* view = show();
    QTest::mouseClick(view->rows().first(), Qt::LeftButton);   // the "New in" row
    EXPECT_EQ(view->selected(), QStringLiteral("rename"));
    // Both rows of the chosen article light up, whichever was clicked, and the article opened by
    // default loses its mark.
    EXPECT_EQ(identities(*view), QStringList({"new-rename*", "palette", "rename*", "trash"}));
    EXPECT_TRUE(view->page()->newBadge());
    // Typed into the field rather than set with setQuery, so the link from field to list is tested
    // too.
    view->searchField()->setText(QStringLiteral("nothing at all"));
    EXPECT_TRUE(view->rows().isEmpty());
    // The list is empty, yet the page stays, because the article was chosen. Without a choice the
    // page goes away, as the next test shows.
    EXPECT_EQ(view->page()->article().id, QStringLiteral("rename"));
}

TEST_F(LearnViewTest, MessagesWhenNothingShows)
{
    LearnView* view = show();
    view->setQuery(QStringLiteral("nothing at all"));
    EXPECT_EQ(view->page(), nullptr);
    EXPECT_EQ(view->message()->text(), QStringLiteral("Nothing matches “nothing at all”"));

    // An empty guide gets a message of its own, different from the one for a query that matches
    // nothing, and its footer still counts.
    LearnView* empty = show({});
    EXPECT_EQ(empty->message()->text(), QStringLiteral("The guide is missing from this build"));
    EXPECT_EQ(empty->footer()->text(), QStringLiteral("0 features"));
}

TEST_F(LearnViewTest, OpensOnTheRequestedArticleAndRecordsTheSeenVersionWhenItGoes)
{
    // Set before the view is built, because the view opens on the article the state names.
    state.setLearnArticle(QStringLiteral("trash"));
    LearnView* view = show();
    EXPECT_EQ(view->selected(), QStringLiteral("trash"));
    EXPECT_EQ(view->page()->article().id, QStringLiteral("trash"));
    // Opening the article does not use up the request; the state still names it.
    EXPECT_EQ(state.learnArticle(), QStringLiteral("trash"));
    // The version is recorded when the view is destroyed, so the test deletes it by hand instead
    // of leaving it to the host.
    delete view;
    EXPECT_EQ(UserDefaults::shared().string(GuideBrowsing::seenVersionKey), Guide::appVersion());
}

TEST_F(LearnViewTest, TheArticlePageShowsItsCommandAndFollowsLinks)
{
    int opened = 0;
    QString openedID;
    // Counts the calls as well as keeping the last id, so a link wrongly treated as an article
    // shows up even if the id ends up right.
    ArticleView plain(state, guide[2], false, [&](const QString& id) {
        ++opened;
        openedID = id;
    });
    EXPECT_EQ(plain.tryItRow(), nullptr);
    EXPECT_EQ(plain.newBadge(), nullptr);
    // The article says "Files"; the page shows its category in capitals.
    EXPECT_EQ(plain.categoryLabel()->text(), QStringLiteral("FILES"));

    // An empty callback will do here, since no link is opened on this page.
    ArticleView page(state, guide[0], true, {});
    ASSERT_NE(page.tryItRow(), nullptr);
    ASSERT_NE(page.keyChips(), nullptr);
    QStringList caps;
    for (const KeyCap* cap : page.keyChips()->caps())
        caps.append(cap->text());
    EXPECT_EQ(caps, QStringList({"Ctrl", "K"}));
    EXPECT_EQ(page.hintLabel()->text(), QStringLiteral("or Ctrl+K, then “Command Palette”"));
    EXPECT_EQ(page.newBadge()->text(), QStringLiteral("NEW"));

    // Another article's file opens that article; other files go to their application.
    FakeLauncher launcher;
    plain.openLink(QStringLiteral("/guide/palette.md"));
    // The upper-case ending does not make this an article of the guide. Of the three links only
    // palette.md calls back, and the other two go to the launcher in order.
    plain.openLink(QStringLiteral("/guide/Notes.MD"));
    plain.openLink(QStringLiteral("/guide/picture.png"));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(openedID, QStringLiteral("palette"));
    EXPECT_EQ(launcher.opened, QStringList({"/guide/Notes.MD", "/guide/picture.png"}));

    // An article whose command the catalog lacks shows no try-it row.
    GuideArticle unknown = guide[2];
    unknown.command = QStringLiteral("no.such.command");
    // With no summary the page leaves the label out, rather than showing an empty one.
    unknown.summary.clear();
    ArticleView none(state, unknown, false, {});
    EXPECT_EQ(none.tryItRow(), nullptr);
    EXPECT_EQ(none.summaryLabel(), nullptr);
}

TEST_F(LearnViewTest, TryItClosesTheSheetAndRunsTheCommand)
{
    state.setCustomizing(CustomizeTab::learn);
    ArticleView page(state, guide[0], false, {});
    QTest::mouseClick(page.tryItButton(), Qt::LeftButton);
    EXPECT_EQ(state.customizing(), std::nullopt);
    // The sheet closes during the click, but the command runs later. The palette must still be
    // closed here and open only once events are processed.
    EXPECT_FALSE(state.palette().isOpen());
    ASSERT_TRUE(waitUntil([&] { return state.palette().isOpen(); }));
}

// The category line and the "NEW" badge draw in their own colours, not the text's.
TEST_F(LearnViewTest, TheCategoryAndTheNewBadgeDrawInTheirThemeColours)
{
    ArticleView page(state, guide[1], true, {});
    page.resize(700, 400);
    page.show();
    // Lets the shown page settle its layout before its labels are drawn into images.
    QApplication::processEvents();
    ASSERT_NE(page.newBadge(), nullptr);
    // If the theme's two text colours were nearly equal, the check below would pass even for a
    // label drawn in the ordinary text colour, so the test stops here instead.
    ASSERT_FALSE(near(Theme::textTertiary.color(), Theme::text.color()));
    const QColor category = solidColor(render(*page.categoryLabel()));
    EXPECT_TRUE(near(category, Theme::textTertiary.color())) << category.name().toStdString();
    const QColor badge = solidColor(render(*page.newBadge()));
    EXPECT_TRUE(near(badge, Theme::accent.color())) << badge.name().toStdString();
}
