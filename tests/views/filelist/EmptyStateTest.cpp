#include "views/filelist/EmptyState.h"

#include "platform/desktop/Pasteboard.h"
#include "records/SearchQuery.h"
#include "views/filelist/EmptyAction.h"

#include "FileWork.h"
#include "FileListTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using EmptyLook = EmptyState::Content::Look;

const QStringList emptyFolderActions{QStringLiteral("New Folder"), QStringLiteral("New File"), QStringLiteral("New Note")};

TEST(EmptyState, ChoosesWhatToSayFromThePane)
{
    const std::optional<Listing> folder;
    const Listing search{Listing::Kind::search(SearchQuery{})};
    const Listing tag{Listing::Kind::tag(QStringLiteral("Red"))};
    const Listing trash{Listing::Kind::trash()};
    const Listing recents{Listing::Kind::recents()};
    const Listing screenshots{Listing::Kind::screenshots()};
    const QString tray = QStringLiteral("tray");
    const QString funnel = QStringLiteral("line.3.horizontal.decrease");
    const QString none;

    struct Case {
        const char* what;
        std::optional<QString> error;
        bool hasItems;
        bool isLoading;
        QString filter;
        std::optional<Listing> listing;
        bool hasFiles;
        EmptyLook look;
        QString symbol;
        QString title;
        QStringList actions;
    };
    const QStringList withPaste = emptyFolderActions + QStringList{QStringLiteral("Paste")};
    const Case cases[] = {
        {"read error, no items", QStringLiteral("Permission denied"), false, false, none, folder, true,
         EmptyLook::unavailable, QStringLiteral("exclamationmark.triangle"), QStringLiteral("Can't open this folder"), {}},
        {"read error while loading", QStringLiteral("gone"), false, true, none, folder, false, EmptyLook::unavailable,
         QStringLiteral("exclamationmark.triangle"), QStringLiteral("Can't open this folder"), {}},
        {"items", std::nullopt, true, false, none, folder, false, EmptyLook::nothing, none, none, {}},
        {"loading, no items yet", std::nullopt, false, true, none, folder, false, EmptyLook::nothing, none, none, {}},
        {"empty folder", std::nullopt, false, false, none, folder, false, EmptyLook::message, tray,
         QStringLiteral("This folder is empty"), emptyFolderActions},
        {"empty folder, files on the clipboard", std::nullopt, false, false, none, folder, true, EmptyLook::message, tray,
         QStringLiteral("This folder is empty"), withPaste},
        {"filter matches nothing", std::nullopt, false, false, QStringLiteral("zz"), folder, true, EmptyLook::message, funnel,
         QStringLiteral("Nothing matches “zz”"), {}},
        {"empty Trash", std::nullopt, false, false, none, trash, true, EmptyLook::message, tray,
         QStringLiteral("The Trash is empty"), {}},
        {"filtered Trash", std::nullopt, false, false, QStringLiteral("a"), trash, false, EmptyLook::message, funnel,
         QStringLiteral("The Trash is empty"), {}},
        {"empty Recents", std::nullopt, false, false, none, recents, false, EmptyLook::message, tray,
         QStringLiteral("Nothing opened lately"), {}},
        {"search without results", std::nullopt, false, false, QStringLiteral("q"), search, false, EmptyLook::message,
         funnel, QStringLiteral("Nothing found"), {}},
        {"tag without items", std::nullopt, false, false, none, tag, false, EmptyLook::message, tray,
         QStringLiteral("Nothing found"), {}},
        {"no screenshots", std::nullopt, false, false, none, screenshots, false, EmptyLook::message, tray,
         QStringLiteral("Nothing found"), {}},
        {"search still running", std::nullopt, false, true, QStringLiteral("q"), search, false, EmptyLook::nothing, none,
         none, {}},
    };
    for (const Case& c : cases) {
        const EmptyState::Content content =
            EmptyState::content(c.error, c.hasItems, c.isLoading, c.filter, c.listing, c.hasFiles);
        EXPECT_EQ(content.look, c.look) << c.what;
        EXPECT_EQ(content.symbol, c.symbol) << c.what;
        EXPECT_EQ(content.title, c.title) << c.what;
        EXPECT_EQ(content.actions, c.actions) << c.what;
        EXPECT_EQ(content.description, c.error && c.look == EmptyLook::unavailable ? *c.error : QString()) << c.what;
    }
}

QStringList emptyStateButtonTitles(const EmptyState& state)
{
    QStringList titles;
    for (EmptyAction* button : state.actions())
        titles.append(button->title());
    return titles;
}

TEST(EmptyState, ShowsAnUnreadableFolderWithoutButtons)
{
    FileListFixture fixture{QString()};
    fixture.left->navigate(fixture.tree.path(QStringLiteral("missing")));
    ASSERT_TRUE(loaded(*fixture.left));
    ASSERT_TRUE(fixture.left->error());

    QWidget host;
    host.resize(600, 400);
    EmptyState state(fixture.context(fixture.left), &host);
    host.show();
    EXPECT_TRUE(state.isVisible());
    EXPECT_EQ(state.shown().look, EmptyLook::unavailable);
    EXPECT_EQ(state.shown().title, QStringLiteral("Can't open this folder"));
    EXPECT_EQ(state.shown().description, *fixture.left->error());
    EXPECT_TRUE(state.actions().isEmpty());
}

TEST(EmptyState, FollowsThePaneAndTheClipboard)
{
    Pasteboard::general().writeFileURLs({});
    FileListFixture fixture(QStringLiteral("a.txt\n"));
    ASSERT_TRUE(fixture.loadedAll());

    QWidget host;
    host.resize(600, 400);
    EmptyState state(fixture.context(fixture.left), &host);
    host.show();
    EXPECT_FALSE(state.isVisible()); // the folder has an item

    fixture.left->setFilter(QStringLiteral("zzz"));
    ASSERT_TRUE(waitUntil([&] { return state.isVisible(); }));
    EXPECT_EQ(state.shown().title, QStringLiteral("Nothing matches “zzz”"));
    EXPECT_TRUE(state.actions().isEmpty());
    // Centred over its host.
    EXPECT_NEAR(state.geometry().center().x(), host.rect().center().x(), 2);
    EXPECT_NEAR(state.geometry().center().y(), host.rect().center().y(), 2);

    // Suppressed (the columns view mode), it stays hidden until let go.
    state.setSuppressed(true);
    EXPECT_FALSE(state.isVisible());
    fixture.left->setFilter(QStringLiteral("zzzz"));
    drainEvents(50);
    EXPECT_FALSE(state.isVisible());
    state.setSuppressed(false);
    EXPECT_TRUE(state.isVisible());
    EXPECT_EQ(state.shown().title, QStringLiteral("Nothing matches “zzzz”"));

    fixture.left->setFilter(QString());
    ASSERT_TRUE(waitUntil([&] { return !state.isVisible(); }));

    QFile::remove(fixture.tree.path(QStringLiteral("a.txt")));
    fixture.left->load({}, false);
    ASSERT_TRUE(waitUntil([&] { return state.isVisible(); }));
    EXPECT_EQ(state.shown().title, QStringLiteral("This folder is empty"));
    EXPECT_EQ(emptyStateButtonTitles(state), emptyFolderActions);

    // In a host too narrow for the row (a Miller column) the buttons stack, each whole and inside it.
    host.resize(180, 400);
    drainEvents(20);
    for (const EmptyAction* button : state.actions()) {
        const QRect inHost(button->mapTo(&host, QPoint(0, 0)), button->size());
        EXPECT_TRUE(host.rect().contains(inHost)) << button->title().toStdString();
        EXPECT_GE(button->width(), button->sizeHint().width());
    }
    EXPECT_LT(state.actions()[0]->y(), state.actions()[1]->y());
    host.resize(600, 400);
    drainEvents(20);
    EXPECT_EQ(state.actions()[0]->y(), state.actions()[1]->y());

    // Files copied elsewhere bring the Paste button.
    Pasteboard::general().writeFileURLs({QStringLiteral("/etc/hostname")});
    ASSERT_TRUE(waitUntil([&] { return state.actions().size() == 4; }));
    EXPECT_EQ(emptyStateButtonTitles(state), emptyFolderActions + QStringList{QStringLiteral("Paste")});
    Pasteboard::general().writeFileURLs({});
}

TEST(EmptyState, AButtonActivatesItsPaneFirstThenActsThere)
{
    Pasteboard::general().writeFileURLs({});
    FileListFixture fixture(QStringLiteral("left/\nright/\n"), true);
    fixture.left->navigate(fixture.tree.path(QStringLiteral("left")));
    fixture.right->navigate(fixture.tree.path(QStringLiteral("right")));
    ASSERT_TRUE(fixture.loadedAll());
    ASSERT_EQ(fixture.window.activeTab()->activePane(), fixture.left);

    QWidget host;
    host.resize(600, 400);
    EmptyState state(fixture.context(fixture.right), &host);
    host.show();
    ASSERT_EQ(state.actions().size(), 3);
    QTest::mouseClick(state.actions()[0], Qt::LeftButton);
    EXPECT_EQ(fixture.focusCalls, 1);
    EXPECT_EQ(fixture.window.activeTab()->activePane(), fixture.right);
    ASSERT_TRUE(fileWorkDone());
    EXPECT_TRUE(QFileInfo(fixture.tree.path(QStringLiteral("right/untitled folder"))).isDir());
    EXPECT_TRUE(QDir(fixture.tree.path(QStringLiteral("left"))).isEmpty());

    // Once the pane shows the new folder, the state hides.
    ASSERT_TRUE(waitUntil([&] { return !state.isVisible(); }));
}

TEST(EmptyState, PasteCopiesTheClipboardsFilesIntoThePane)
{
    FileListFixture fixture(QStringLiteral("empty/\nsource.txt = hi\n"));
    fixture.left->navigate(fixture.tree.path(QStringLiteral("empty")));
    ASSERT_TRUE(loaded(*fixture.left));
    Pasteboard::general().writeFileURLs({fixture.tree.path(QStringLiteral("source.txt"))});

    QWidget host;
    host.resize(600, 400);
    EmptyState state(fixture.context(fixture.left), &host);
    host.show();
    ASSERT_EQ(state.actions().size(), 4);
    QTest::mouseClick(state.actions()[3], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(fixture.tree.path(QStringLiteral("empty/source.txt"))); }));
    EXPECT_TRUE(QFileInfo::exists(fixture.tree.path(QStringLiteral("source.txt"))));
    Pasteboard::general().writeFileURLs({});
}

} // namespace
