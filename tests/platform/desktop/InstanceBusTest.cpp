#include "platform/desktop/InstanceBus.h"
#include "support/Paths.h"

#include "EventLoop.h"

#include <QDBusConnectionInterface>
#include <QFuture>
#include <QProcess>
#include <QtConcurrent>

#include <gtest/gtest.h>

namespace {

struct BusCalls {
    QList<QList<LaunchArguments::Request>> opened;
    QList<QPair<QStringList, bool>> shown;
    QList<QStringList> properties;

    InstanceBus::Handlers handlers()
    {
        return {.open = [this](const QList<LaunchArguments::Request>& requests) { opened.append(requests); },
                .show = [this](const QStringList& paths, bool reveal) { shown.append({paths, reveal}); },
                .showProperties = [this](const QStringList& paths) { properties.append(paths); }};
    }
};

class InstanceBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (run under dbus-run-session)";
    }

    // Runs gdbus, as another program of this user would call, while this thread serves the bus.
    static bool gdbusCall(const QStringList& arguments)
    {
        QProcess process;
        process.start(QStringLiteral("gdbus"), QStringList{QStringLiteral("call"), QStringLiteral("--session")} + arguments);
        if (!waitUntil([&] { return process.state() == QProcess::NotRunning; }, 10000))
            return false;
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
};

TEST_F(InstanceBusTest, ServesTheFileManagerInterfaceToOtherPrograms)
{
    BusCalls calls;
    InstanceBus bus(QDBusConnection::sessionBus(), calls.handlers());
    ASSERT_TRUE(bus.claim());
    EXPECT_TRUE(QDBusConnection::sessionBus().interface()->isServiceRegistered(InstanceBus::fileManagerName));

    const QStringList fileManager{QStringLiteral("--object-path"), InstanceBus::fileManagerPath};
    for (const QString& destination : {InstanceBus::fileManagerName, InstanceBus::serviceName}) {
        calls = {};
        const QStringList target = QStringList{QStringLiteral("--dest"), destination} + fileManager;
        EXPECT_TRUE(gdbusCall(target + QStringList{QStringLiteral("--method"), QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
                                                   QStringLiteral("['file:///srv/a%20b.txt', 'https://example.com/x', 'file:///srv/c']"),
                                                   QStringLiteral("")}));
        EXPECT_TRUE(gdbusCall(target + QStringList{QStringLiteral("--method"), QStringLiteral("org.freedesktop.FileManager1.ShowFolders"),
                                                   QStringLiteral("['file:///srv']"), QStringLiteral("startup-id")}));
        EXPECT_TRUE(gdbusCall(target + QStringList{QStringLiteral("--method"), QStringLiteral("org.freedesktop.FileManager1.ShowItemProperties"),
                                                   QStringLiteral("['file:///srv/c']"), QStringLiteral("")}));
        ASSERT_EQ(calls.shown.size(), 2) << destination.toStdString();
        EXPECT_EQ(calls.shown[0].first, (QStringList{QStringLiteral("/srv/a b.txt"), QStringLiteral("/srv/c")}));
        EXPECT_TRUE(calls.shown[0].second);
        EXPECT_EQ(calls.shown[1].first, QStringList{QStringLiteral("/srv")});
        EXPECT_FALSE(calls.shown[1].second);
        EXPECT_EQ(calls.properties, QList<QStringList>{QStringList{QStringLiteral("/srv/c")}});
    }
}

TEST_F(InstanceBusTest, ALaterLaunchHandsItsRequestsToTheRunningOne)
{
    BusCalls running;
    auto first = std::make_unique<InstanceBus>(QDBusConnection::sessionBus(), running.handlers());
    ASSERT_TRUE(first->claim());

    // The later launch has a connection of its own.
    QDBusConnection later = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tollin-later-launch"));
    BusCalls unused;
    InstanceBus second(later, unused.handlers());
    EXPECT_FALSE(second.claim());

    // A request's item travels with it, whatever bytes its path holds.
    const QString odd = QStringLiteral("/work/tollin:?path=~/y ") + Paths::decoded(QByteArray("caf\xe9", 4));
    const QList<LaunchArguments::Request> requests{{.request = QStringLiteral("file:///srv/x"), .item = {}},
                                                   {.request = QStringLiteral("tollin://go?path=~/y"), .item = odd}};
    QFuture<bool> handed = QtConcurrent::run([later, requests] { return InstanceBus::handOver(later, requests, 5000); });
    ASSERT_TRUE(waitUntil([&] { return handed.isFinished(); }, 10000));
    EXPECT_TRUE(handed.result());
    EXPECT_EQ(running.opened, QList<QList<LaunchArguments::Request>>{requests});
    EXPECT_TRUE(unused.opened.isEmpty());

    // Once the running one has gone, nobody takes requests and the next launch may claim the name.
    first.reset();
    QFuture<bool> unanswered = QtConcurrent::run([later] { return InstanceBus::handOver(later, {}, 5000); });
    ASSERT_TRUE(waitUntil([&] { return unanswered.isFinished(); }, 10000));
    EXPECT_FALSE(unanswered.result());
    EXPECT_TRUE(second.claim());
    QDBusConnection::disconnectFromBus(QStringLiteral("tollin-later-launch"));
}

} // namespace
