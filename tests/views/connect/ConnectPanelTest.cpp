// The Connect to Server panel over a window: the command that opens it, the
// address field and the Connect button, the recent servers, a mount that
// succeeds or fails, and closing.
#include "views/connect/ConnectPanel.h"

#include "model/Servers.h"
#include "model/commands/CommandCatalog.h"
#include "model/connect/ConnectPanels.h"
#include "model/pane/PaneState.h"
#include "model/window/DialogRequest.h"
#include "model/window/TabState.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "services/toasts/Toasts.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/buttons/PanelButton.h"
#include "views/controls/fields/TollinField.h"
#include "views/customize/SettingsText.h"
#include "views/window/OverlayStack.h"
#include "views/window/WindowMetrics.h"

#include "../window/WindowOverlayTestSupport.h"
#include "EventLoop.h"
#include "FakeNetworkMounts.h"
#include "TreeBuilder.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ConnectPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Servers::shared().cancel();
        for (const QString& address : QStringList(Servers::shared().recent()))
            Servers::shared().forget(address);
        host.resize(900, 640);
        host.show();
        QApplication::setActiveWindow(&host);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        Windows::registerWindow(&state);
    }
    void TearDown() override { Servers::shared().cancel(); }

    ConnectPanel* panel() const { return qobject_cast<ConnectPanel*>(layer.view(PanelCatalog::connect)); }

    ConnectPanel* open()
    {
        const AppCommand* command = CommandCatalog::command(u"connectToServer");
        EXPECT_NE(command, nullptr);
        if (!command)
            return nullptr;
        EXPECT_EQ(command->title, QStringLiteral("Connect to Server…"));
        command->run(state);
        QApplication::processEvents();
        return panel();
    }

    void remember(const QString& address)
    {
        const std::optional<QUrl> url = Servers::address(address);
        ASSERT_TRUE(url);
        QCoro::Task<std::optional<QString>> task = Servers::shared().connect(*url);
        Q_UNUSED(task);
        mounts.report(mounts.calls.size() - 1, {NetworkMounts::mounted, tree.root()});
        ASSERT_TRUE(waitUntil([] { return !Servers::shared().isConnecting(); }));
    }

    FakeNetworkMounts mounts;
    TempTree tree{QStringLiteral("share/readme.txt = hi\n")};
    QWidget host;
    WindowState state{tree.root()};
    WindowFocus focus;
    OverlayStack layer{state, focus, &host};
};

} // namespace

TEST_F(ConnectPanelTest, WithoutRecentServersTheFieldStartsEmptyAndConnectWaitsForAnAddress)
{
    ConnectPanel* sheet = open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(state.isConnecting());
    EXPECT_EQ(sheet->cardRect().width(), ConnectPanel::cardWidth);
    EXPECT_FALSE(sheet->recentList()->isVisible());
    EXPECT_EQ(sheet->address(), QString());
    EXPECT_FALSE(sheet->connectButton()->isEnabled());
    EXPECT_FALSE(sheet->connectingIndicator()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return sheet->field()->lineEdit()->hasFocus(); }));

    QTest::keyClicks(sheet->field()->lineEdit(), QStringLiteral("   "));
    EXPECT_FALSE(sheet->connectButton()->isEnabled());
    QTest::keyClick(sheet->field()->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(mounts.calls.empty());

    // Running the command again leaves the panel as it is.
    CommandCatalog::command(u"connectToServer")->run(state);
    EXPECT_EQ(panel(), sheet);

    sheet->setAddress(QStringLiteral("nas/share"));
    EXPECT_TRUE(sheet->connectButton()->isEnabled());
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("connect-empty.png"));
}

TEST_F(ConnectPanelTest, ASuccessfulMountClosesThePanelShowsTheShareAndConfirmsIt)
{
    ConnectPanel* sheet = open();
    ASSERT_NE(sheet, nullptr);
    sheet->setAddress(QStringLiteral("smb://nas.local/share"));
    QTest::keyClick(sheet->field()->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(mounts.calls.size(), 1u);
    EXPECT_TRUE(sheet->connectingIndicator()->isVisibleTo(sheet));
    EXPECT_FALSE(sheet->connectButton()->isEnabled());
    // One attempt at a time.
    QTest::mouseClick(sheet->connectButton(), Qt::LeftButton);
    EXPECT_EQ(mounts.calls.size(), 1u);

    const int focusRequests = state.listFocusRequest();
    const QString folder = tree.path(QStringLiteral("share"));
    mounts.report(0, {NetworkMounts::mounted, folder});
    ASSERT_TRUE(waitUntil([&] { return !state.isConnecting(); }));
    EXPECT_EQ(state.activeTab()->activePane()->url(), folder);
    EXPECT_TRUE(state.activeTab()->activePane()->selection().isEmpty());
    EXPECT_EQ(state.listFocusRequest(), focusRequests + 1);
    ASSERT_FALSE(Toasts::shared().items().isEmpty());
    EXPECT_EQ(Toasts::shared().items().last().message, QStringLiteral("Connected to nas.local"));
    EXPECT_EQ(Toasts::shared().items().last().symbol, QStringLiteral("network"));
    EXPECT_EQ(Servers::shared().recent(), QStringList{QStringLiteral("smb://nas.local/share")});
}

TEST_F(ConnectPanelTest, AFailureLeavesThePanelOpenAndEscapeCancelsAndCloses)
{
    ConnectPanel* sheet = open();
    ASSERT_NE(sheet, nullptr);
    sheet->setAddress(QStringLiteral("sftp://down.example"));
    QTest::mouseClick(sheet->connectButton(), Qt::LeftButton);
    ASSERT_EQ(mounts.calls.size(), 1u);
    mounts.report(0, {NetworkMounts::failed, std::nullopt, QStringLiteral("Connection refused")});
    ASSERT_TRUE(waitUntil([] { return !Servers::shared().isConnecting(); }));
    EXPECT_TRUE(state.isConnecting());
    EXPECT_EQ(sheet->address(), QStringLiteral("sftp://down.example"));
    EXPECT_TRUE(sheet->connectButton()->isEnabled());
    EXPECT_FALSE(sheet->connectingIndicator()->isVisibleTo(sheet));
    ASSERT_TRUE(waitUntil([&] { return state.dialog() != nullptr; }));
    EXPECT_EQ(state.dialog()->title, QStringLiteral("Couldn't connect to “down.example”"));
    state.dialog()->answer(0, QString());
    drainEvents(20);

    // A click inside the card keeps it; Escape while connecting cancels and closes.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, sheet->cardRect().center() + QPoint(0, -10));
    EXPECT_TRUE(state.isConnecting());
    QTest::mouseClick(sheet->connectButton(), Qt::LeftButton);
    ASSERT_EQ(mounts.calls.size(), 2u);
    const int focusRequests = state.listFocusRequest();
    QTest::keyClick(sheet->field()->lineEdit(), Qt::Key_Escape);
    EXPECT_FALSE(state.isConnecting());
    EXPECT_FALSE(Servers::shared().isConnecting());
    EXPECT_TRUE(mounts.calls[1].isCancelled);
    EXPECT_EQ(state.listFocusRequest(), focusRequests + 1);
    mounts.report(1, {NetworkMounts::cancelled});
    drainEvents(20);
    EXPECT_TRUE(Toasts::shared().items().isEmpty());

    // The dimmed area around the card closes it.
    ConnectPanel* again = open();
    ASSERT_NE(again, nullptr);
    QTest::mouseClick(again, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(state.isConnecting());
}

TEST_F(ConnectPanelTest, RecentServersFillTheFieldAreChosenAndForgotten)
{
    remember(QStringLiteral("sftp://older.example/home"));
    remember(QStringLiteral("smb://newest.example/share-with-a-rather-long-name/and/more/folders/below/it"));
    ConnectPanel* sheet = open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->recentList()->isVisible());
    const QList<RecentServerRow*> rows = sheet->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(sheet->address(), rows[0]->address());
    EXPECT_TRUE(rows[0]->isChosen());
    EXPECT_FALSE(rows[1]->isChosen());
    QTest::keyClick(sheet->field()->lineEdit(), Qt::Key_X);
    EXPECT_FALSE(rows[0]->isChosen());

    QTest::mouseClick(rows[1], Qt::LeftButton);
    EXPECT_EQ(sheet->address(), QStringLiteral("sftp://older.example/home"));
    EXPECT_TRUE(rows[1]->isChosen());
    EXPECT_FALSE(rows[1]->forgetButton()->isVisible());

    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), rows[1]->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(rows[1], &enter);
    EXPECT_TRUE(rows[1]->forgetButton()->isVisible());
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("connect-recent.png"));
    QTest::mouseClick(rows[1]->forgetButton(), Qt::LeftButton);
    drainEvents(20);
    EXPECT_EQ(sheet->rows().size(), 1);
    EXPECT_EQ(sheet->address(), QStringLiteral("sftp://older.example/home"));

    // A double click connects to the row's server.
    const std::size_t before = mounts.calls.size();
    QTest::mouseDClick(sheet->rows()[0], Qt::LeftButton);
    ASSERT_EQ(mounts.calls.size(), before + 1);
    EXPECT_EQ(mounts.calls.back().url.host(), QStringLiteral("newest.example"));

    Servers::shared().forget(sheet->rows()[0]->address());
    drainEvents(20);
    EXPECT_FALSE(sheet->recentList()->isVisible());
}

// The recent servers are laid out when the panel opens, with no resize of
// the window: the field keeps its height, its caption all its lines, and
// each row its own band.
TEST_F(ConnectPanelTest, WithRecentServersTheCardIsAsHighAsItsContentWhenItOpens)
{
    remember(QStringLiteral("sftp://older.example/home"));
    remember(QStringLiteral("smb://newest.example/share"));
    ConnectPanel* sheet = open();
    ASSERT_NE(sheet, nullptr);
    drainEvents(30);
    const QList<RecentServerRow*> rows = sheet->rows();
    ASSERT_EQ(rows.size(), 2);
    TollinField* field = sheet->field();
    EXPECT_GE(field->height(), field->sizeHint().height());
    const auto* caption = field->parentWidget()->findChild<SettingsLabel*>();
    ASSERT_NE(caption, nullptr);
    EXPECT_GE(caption->height(), caption->heightForWidth(caption->width()));
    for (RecentServerRow* row : rows)
        EXPECT_EQ(row->height(), RecentServerRow::rowHeight);
    EXPECT_GE(rows[1]->geometry().top(), rows[0]->geometry().bottom() + 1);
    // Nothing of the card's content lies beyond its bottom edge.
    QWidget* footer = sheet->connectButton()->parentWidget();
    EXPECT_LE(footer->mapTo(sheet, QPoint(0, footer->height())).y(), sheet->cardRect().bottom() + 1);
}

// A longer list read from the defaults (kept as it is until the next
// connection) in a window of the default or the smallest size: the card
// stays inside the window with Close, Cancel and Connect in sight, and only
// the recent servers scroll, as far as the last one. A list that fits does not
// scroll, and the card is as high as its content.
TEST_F(ConnectPanelTest, TheCardStaysInsideItsWindowAndOnlyALongRecentListScrolls)
{
    const auto servers = [](int count) {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list.append(QStringLiteral("smb://server%1.example/share").arg(i + 1));
        return list;
    };
    const struct {
        int servers;
        QSize window;
        bool scrolls;
    } cases[] = {
        {20, {WindowMetrics::defaultWidth, WindowMetrics::defaultHeight}, true},
        {20, {WindowMetrics::minimumWidth, WindowMetrics::minimumHeight}, true},
        {10, {WindowMetrics::minimumWidth, WindowMetrics::minimumHeight}, true},
        {3, {WindowMetrics::defaultWidth, WindowMetrics::defaultHeight}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.servers) + " servers in " + std::to_string(c.window.width()) + "x"
                     + std::to_string(c.window.height()));
        Servers::stored().recent.set(servers(c.servers));
        ASSERT_EQ(Servers::shared().recent().size(), c.servers);
        host.resize(c.window);
        ConnectPanel* sheet = open();
        ASSERT_NE(sheet, nullptr);
        drainEvents(30);
        ASSERT_EQ(sheet->rows().size(), c.servers);
        EXPECT_TRUE(host.rect().contains(sheet->mapTo(&host, sheet->cardRect().topLeft())));
        EXPECT_TRUE(host.rect().contains(sheet->mapTo(&host, sheet->cardRect().bottomRight())));
        EXPECT_LE(sheet->cardRect().height(), c.window.height() - ConnectPanel::windowMargin);
        for (QWidget* button : QList<QWidget*>{sheet->closeButton(), sheet->cancelButton(), sheet->connectButton()}) {
            const QRect shown(button->mapTo(sheet, QPoint(0, 0)), button->size());
            EXPECT_TRUE(button->isVisible());
            EXPECT_TRUE(sheet->cardRect().contains(shown)) << button->metaObject()->className();
        }
        // Nothing but the list gave way.
        EXPECT_GE(sheet->field()->height(), sheet->field()->sizeHint().height());
        QScrollBar* bar = sheet->recentScroll()->verticalScrollBar();
        EXPECT_EQ(bar->maximum() > 0, c.scrolls) << bar->maximum();
        EXPECT_GE(sheet->recentScroll()->height(), RecentServerRow::rowHeight);
        bar->setValue(bar->maximum());
        const QWidget* viewport = sheet->recentScroll()->viewport();
        RecentServerRow* last = sheet->rows().last();
        EXPECT_TRUE(viewport->rect().contains(QRect(last->mapTo(viewport, QPoint(0, 0)), last->size())))
            << "the last server cannot be scrolled into sight";
        if (!c.scrolls) {
            QWidget* footer = sheet->connectButton()->parentWidget();
            EXPECT_EQ(footer->mapTo(sheet, QPoint(0, footer->height())).y(), sheet->cardRect().bottom() + 1);
        }
        if (c.servers == 20 && c.window.height() == WindowMetrics::defaultHeight)
            saveOverlayArtifact(host.grab().toImage(), QStringLiteral("connect-many-servers.png"));
        sheet->close();
        ASSERT_TRUE(waitUntil([&] { return panel() == nullptr; }));
    }

    // A window made smaller while the panel is open keeps the card inside it.
    Servers::stored().recent.set(servers(20));
    host.resize(WindowMetrics::defaultWidth, WindowMetrics::defaultHeight);
    ConnectPanel* sheet = open();
    ASSERT_NE(sheet, nullptr);
    drainEvents(30);
    host.resize(WindowMetrics::minimumWidth, WindowMetrics::minimumHeight);
    drainEvents(30);
    EXPECT_TRUE(host.rect().contains(sheet->mapTo(&host, sheet->cardRect().bottomRight())));
    EXPECT_TRUE(sheet->cardRect().contains(QRect(sheet->connectButton()->mapTo(sheet, QPoint(0, 0)), sheet->connectButton()->size())));
}
