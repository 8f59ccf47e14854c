#include "model/Servers.h"
#include "model/window/DialogRequest.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "platform/settings/UserDefaults.h"

#include "EventLoop.h"
#include "FakeNetworkMounts.h"

#include <QCoroTask>
#include <QDir>
#include <gtest/gtest.h>

namespace {

QCoro::Task<> keepConnection(QUrl url, std::shared_ptr<std::optional<std::optional<QString>>> out)
{
    std::optional<QString> folder = co_await Servers::shared().connect(url);
    *out = folder;
}

class ServersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Servers::shared().cancel();
        for (const QString& address : QStringList(Servers::shared().recent()))
            Servers::shared().forget(address);
        Windows::registerWindow(window.get());
    }
    void TearDown() override { Servers::shared().cancel(); }

    // Starts connecting to the address of `text`; the result lands in the slot.
    std::shared_ptr<std::optional<std::optional<QString>>> connect(const QString& text)
    {
        auto out = std::make_shared<std::optional<std::optional<QString>>>();
        const std::optional<QUrl> url = Servers::address(text);
        EXPECT_TRUE(url) << text.toStdString();
        QCoro::Task<> keep = keepConnection(url.value_or(QUrl()), out);
        Q_UNUSED(keep);
        return out;
    }

    // Connects to `text` and reports `report` at once; the folder given back.
    std::optional<QString> connectAndReport(const QString& text, const NetworkMounts::Report& report)
    {
        auto out = connect(text);
        mounts.report(mounts.calls.size() - 1, report);
        EXPECT_TRUE(waitUntil([&] { return out->has_value(); }));
        return out->value_or(std::nullopt);
    }

    FakeNetworkMounts mounts;
    std::unique_ptr<WindowState> window = std::make_unique<WindowState>(QDir::homePath());
};

TEST(ServersAddressTest, TypedTextBecomesAServerAddress)
{
    const struct {
        const char* typed;
        const char* address; // empty: none
    } cases[] = {
        {"  fileserver/share \n", "smb://fileserver/share"},
        {"fileserver", "smb://fileserver"},
        {"afp://host/vol", "afp://host/vol"},
        {"sftp://me@host:2222/home", "sftp://me@host:2222/home"},
        {"https://cloud.example.org/remote.php/dav", "davs://cloud.example.org/remote.php/dav"},
        {"http://nas.local/dav", "dav://nas.local/dav"},
        {"", ""},
        {" \t\n ", ""},
        {"smb://", ""},
        {"smb://bad host/share", ""},
    };
    for (const auto& item : cases) {
        const std::optional<QUrl> url = Servers::address(QString::fromUtf8(item.typed));
        const QString expected = QString::fromUtf8(item.address);
        if (expected.isEmpty())
            EXPECT_FALSE(url) << item.typed;
        else
            EXPECT_EQ(url.value_or(QUrl()).toString(), expected) << item.typed;
    }
}

TEST_F(ServersTest, ASuccessIsRememberedNewestFirstAndTheListKeepsTen)
{
    const NetworkMounts::Report mounted{NetworkMounts::mounted, QStringLiteral("/run/user/1/gvfs/smb-share:server=a,share=s")};
    EXPECT_EQ(connectAndReport(QStringLiteral("a/s"), mounted), mounted.mountPoint);
    EXPECT_FALSE(Servers::shared().isConnecting());
    EXPECT_EQ(mounts.calls.front().url.toString(), QStringLiteral("smb://a/s"));
    for (int i = 1; i <= 10; ++i)
        connectAndReport(QStringLiteral("host%1").arg(i), mounted);
    // Again: moves to the front, once.
    connectAndReport(QStringLiteral("host5"), mounted);
    const QStringList recent = Servers::shared().recent();
    ASSERT_EQ(recent.size(), Servers::maximumRecent);
    EXPECT_EQ(recent.first(), QStringLiteral("smb://host5"));
    EXPECT_EQ(recent.count(QStringLiteral("smb://host5")), 1);
    EXPECT_FALSE(recent.contains(QStringLiteral("smb://a/s"))); // the oldest went
    EXPECT_EQ(UserDefaults::shared().value(QStringLiteral("recentServers")).toArray().size(), Servers::maximumRecent);

    Servers::shared().forget(QStringLiteral("smb://host5"));
    EXPECT_FALSE(Servers::shared().recent().contains(QStringLiteral("smb://host5")));
    EXPECT_EQ(UserDefaults::shared().value(QStringLiteral("recentServers")).toArray().size(), Servers::maximumRecent - 1);
}

// A list written to the defaults is the list at once, a longer one too; it
// stays as long as it is until the next connection cuts it to ten.
TEST_F(ServersTest, AListWrittenToTheDefaultsIsKeptWholeUntilTheNextConnection)
{
    QStringList twenty;
    for (int i = 0; i < 20; ++i)
        twenty.append(QStringLiteral("smb://host%1").arg(i));
    int changes = 0;
    QObject::connect(&Servers::shared(), &Servers::recentChanged, &Servers::shared(), [&] { ++changes; });
    Servers::stored().recent.set(twenty);
    EXPECT_EQ(Servers::shared().recent(), twenty);
    EXPECT_EQ(changes, 1);
    Servers::shared().forget(QStringLiteral("smb://host3"));
    EXPECT_EQ(Servers::shared().recent().size(), 19);
    EXPECT_EQ(changes, 2);
    connectAndReport(QStringLiteral("host7"), {NetworkMounts::mounted, QStringLiteral("/mnt/host7")});
    const QStringList recent = Servers::shared().recent();
    ASSERT_EQ(recent.size(), Servers::maximumRecent);
    EXPECT_EQ(recent.first(), QStringLiteral("smb://host7"));
    EXPECT_EQ(recent.mid(1, 3), (QStringList{QStringLiteral("smb://host0"), QStringLiteral("smb://host1"), QStringLiteral("smb://host2")}));
    QObject::disconnect(&Servers::shared(), &Servers::recentChanged, &Servers::shared(), nullptr);
}

TEST_F(ServersTest, EachStatusIsActedOnAsItSays)
{
    const QString folder = QStringLiteral("/run/user/1/gvfs/sftp:host=h");
    const struct {
        NetworkMounts::Report report;
        bool givesFolder;
        bool remembered;
        const char* title; // empty: nothing told
        const char* message;
    } cases[] = {
        {{NetworkMounts::mounted, folder}, true, true, "", ""},
        {{NetworkMounts::alreadyMounted, folder}, true, true, "", ""},
        {{NetworkMounts::dismissed}, false, false, "", ""},
        {{NetworkMounts::cancelled}, false, false, "", ""},
        {{NetworkMounts::failed, std::nullopt, QStringLiteral("Connection refused")}, false, false,
         "Couldn't connect to “h”", "Connection refused"},
        {{2}, false, false, "Couldn't connect to “h”", "No such file or directory (2)"},
        {{NetworkMounts::mounted}, false, true, "Couldn't open “h”",
         "The share is connected, but it has no folder on this computer to show."},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.report.status);
        for (const QString& address : QStringList(Servers::shared().recent()))
            Servers::shared().forget(address);
        const std::optional<QString> given = connectAndReport(QStringLiteral("sftp://h/"), item.report);
        EXPECT_EQ(given.has_value(), item.givesFolder);
        EXPECT_EQ(Servers::shared().recent().contains(QStringLiteral("sftp://h/")), item.remembered);
        drainEvents(20);
        const std::shared_ptr<DialogRequest> told = window->dialog();
        if (*item.title) {
            ASSERT_TRUE(told);
            EXPECT_EQ(told->title, QString::fromUtf8(item.title));
            EXPECT_EQ(told->message.value_or(QString()), QString::fromUtf8(item.message));
            EXPECT_EQ(told->symbol, QStringLiteral("server.rack"));
            told->answer(0, QString());
            drainEvents(20);
        } else {
            EXPECT_FALSE(told);
        }
    }
}

TEST_F(ServersTest, CancelDropsTheAttemptAndANewOneStopsTheOneInFlight)
{
    // Idle: nothing happens.
    Servers::shared().cancel();
    EXPECT_FALSE(Servers::shared().isConnecting());

    auto first = connect(QStringLiteral("one"));
    EXPECT_TRUE(Servers::shared().isConnecting());
    auto second = connect(QStringLiteral("two"));
    EXPECT_TRUE(mounts.calls[0].isCancelled);
    mounts.report(0, {NetworkMounts::mounted, QStringLiteral("/one")});
    ASSERT_TRUE(waitUntil([&] { return first->has_value(); }));
    EXPECT_FALSE(first->value());
    EXPECT_TRUE(Servers::shared().isConnecting());
    EXPECT_TRUE(Servers::shared().recent().isEmpty());

    Servers::shared().cancel();
    EXPECT_FALSE(Servers::shared().isConnecting());
    EXPECT_TRUE(mounts.calls[1].isCancelled);
    mounts.report(1, {NetworkMounts::failed, std::nullopt, QStringLiteral("late")});
    ASSERT_TRUE(waitUntil([&] { return second->has_value(); }));
    EXPECT_FALSE(second->value());
    drainEvents(20);
    EXPECT_FALSE(window->dialog());
    EXPECT_TRUE(Servers::shared().recent().isEmpty());
}

TEST_F(ServersTest, ATypedPasswordSignsInOnceAndIsNeverKept)
{
    auto out = connect(QStringLiteral("smb://ann:s3cret@nas/share"));
    ASSERT_EQ(mounts.calls.size(), 1u);
    const FakeNetworkMounts::Call& call = mounts.calls[0];
    EXPECT_FALSE(call.url.toString().contains(QStringLiteral("s3cret")));

    NetworkMounts::PasswordRequest request{.message = QStringLiteral("Password required for share share on nas"),
                                           .needsUser = true, .needsPassword = true, .canRemember = true};
    std::optional<std::optional<NetworkMounts::PasswordReply>> first;
    call.prompts.askPassword(request, [&](std::optional<NetworkMounts::PasswordReply> reply) { first = reply; });
    ASSERT_TRUE(first && *first);
    EXPECT_EQ((*first)->user, QStringLiteral("ann"));
    EXPECT_EQ((*first)->password, QStringLiteral("s3cret"));
    EXPECT_FALSE((*first)->remember);

    // Refused: now the user is asked, the name first, then the password in a hidden field.
    std::optional<std::optional<NetworkMounts::PasswordReply>> second;
    call.prompts.askPassword(request, [&](std::optional<NetworkMounts::PasswordReply> reply) { second = reply; });
    ASSERT_TRUE(waitUntil([&] { return window->dialog() != nullptr; }));
    EXPECT_EQ(window->dialog()->title, QStringLiteral("Sign in to “nas”"));
    EXPECT_EQ(window->dialog()->field->text, QStringLiteral("ann"));
    window->dialog()->answer(1, QStringLiteral("ann"));
    ASSERT_TRUE(waitUntil([&] { return window->dialog() && window->dialog()->field->isSecret; }));
    const QList<DialogButton> buttons = window->dialog()->buttons;
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[1].title, QStringLiteral("Remember in Keyring"));
    window->dialog()->answer(1, QStringLiteral("better"));
    ASSERT_TRUE(waitUntil([&] { return second.has_value(); }));
    ASSERT_TRUE(*second);
    EXPECT_EQ((*second)->password, QStringLiteral("better"));
    EXPECT_TRUE((*second)->remember);

    mounts.report(0, {NetworkMounts::failed, std::nullopt, QStringLiteral("Permission denied")});
    ASSERT_TRUE(waitUntil([&] { return out->has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return window->dialog() != nullptr; }));
    EXPECT_FALSE(window->dialog()->title.contains(QStringLiteral("s3cret")));
    window->dialog()->answer(0, QString());

    connectAndReport(QStringLiteral("smb://ann:s3cret@nas/share"), {NetworkMounts::mounted, QStringLiteral("/nas")});
    EXPECT_EQ(Servers::shared().recent(), QStringList{QStringLiteral("smb://ann@nas/share")});
    EXPECT_FALSE(UserDefaults::shared().value(QStringLiteral("recentServers")).toArray().at(0).toString().contains(
        QStringLiteral("s3cret")));
}

TEST_F(ServersTest, AMountQuestionOffersCancelFirstAndPassesTheChoice)
{
    auto out = connect(QStringLiteral("sftp://host"));
    const FakeNetworkMounts::Call& call = mounts.calls[0];
    std::optional<std::optional<int>> chosen;
    call.prompts.askQuestion(QStringLiteral("The identity of “host” is unknown."),
                             {QStringLiteral("Log In Anyway"), QStringLiteral("Cancel Login")},
                             [&](std::optional<int> choice) { chosen = choice; });
    ASSERT_TRUE(waitUntil([&] { return window->dialog() != nullptr; }));
    const QList<DialogButton> buttons = window->dialog()->buttons;
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_TRUE(buttons[0].isCancel);
    EXPECT_EQ(buttons[1].title, QStringLiteral("Log In Anyway"));
    window->dialog()->answer(1, QString());
    ASSERT_TRUE(waitUntil([&] { return chosen.has_value(); }));
    EXPECT_EQ(*chosen, 0);

    // No window to ask in: the question is given up, never answered yes.
    Windows::unregisterWindow(window.get());
    chosen.reset();
    call.prompts.askQuestion(QStringLiteral("Again?"), {QStringLiteral("Log In Anyway")},
                             [&](std::optional<int> choice) { chosen = choice; });
    ASSERT_TRUE(waitUntil([&] { return chosen.has_value(); }));
    EXPECT_FALSE(*chosen);
}

} // namespace
