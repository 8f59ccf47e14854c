/*
 * Runs DesktopAppearancePortal against a fake Settings service on the real session bus. The
 * fixture claims the portal's bus name, each test registers a FakeSettings at the portal's path,
 * and collect starts the client and turns the event loop until enough answers have come. Without a
 * session bus, or with another portal on it, the tests are skipped.
 */
#include "platform/appearance/AppearancePortal.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// A desktop portal's Settings interface on the session bus. With `hasReadOne`
// false it is an older portal that only has Read, whose value is wrapped in
// one more variant.
class FakeSettings : public QDBusVirtualObject {
public:
    explicit FakeSettings(bool hasReadOne) : m_hasReadOne(hasReadOne) {}

    // The answer to a request for the colour scheme: 1 is reported as dark, 2 as light.
    uint scheme = 1;

    // No interface description is offered. handleMessage goes by the member name and does not look
    // at the interface.
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QList<QVariant> arguments = message.arguments();
        // A request for another setting is still answered, but with 0.
        const bool asksScheme = arguments.size() == 2 && arguments[0].toString() == QLatin1String("org.freedesktop.appearance")
            && arguments[1].toString() == QLatin1String("color-scheme");
        QDBusMessage reply;
        if (message.member() == QLatin1String("ReadOne") && m_hasReadOne)
            reply = message.createReply(QVariant::fromValue(QDBusVariant(asksScheme ? scheme : 0u)));
        else if (message.member() == QLatin1String("Read"))
            reply = message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(asksScheme ? scheme : 0u)))));
        else
            reply = message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method"));
        connection.send(reply);
        // True tells QtDBus that the message was handled, so it sends no error of its own.
        return true;
    }

    // Sends on the shared session connection, the one that owns portalService, so the signal comes
    // from the same sender as the replies.
    static void changeSetting(const QString& key, uint value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(portalPath, QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
        signal << QStringLiteral("org.freedesktop.appearance") << key << QVariant::fromValue(QDBusVariant(value));
        QDBusConnection::sessionBus().send(signal);
    }

private:
    bool m_hasReadOne;
};

class DesktopAppearancePortalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp skips the test body too. Registering fails when another process owns the
        // name, so a running portal is not replaced.
        if (!bus.isConnected())
            GTEST_SKIP() << "no session bus";
        if (!bus.registerService(portalService))
            GTEST_SKIP() << "a desktop portal already runs on this bus";
    }

    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, so the connection is checked again before the
        // path and name are released for the next test.
        if (bus.isConnected()) {
            bus.unregisterObject(portalPath);
            bus.unregisterService(portalService);
        }
    }

    // Processes events until the portal has reported `count` answers.
    std::vector<ColorScheme> collect(DesktopAppearancePortal& portal, size_t count, const std::function<void()>& after = {})
    {
        std::vector<ColorScheme> answers;
        // Connected before start, so an answer that comes at once is counted too.
        QObject::connect(&portal, &AppearancePortal::colorSchemeChanged, [&](ColorScheme scheme) { answers.push_back(scheme); });
        portal.start();
        if (after)
            after();
        // Bounds the wait to five seconds. On expiry the answers so far are returned, and the
        // caller's comparison fails instead of the test hanging.
        QDeadlineTimer deadline(5000);
        while (answers.size() < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return answers;
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
};

TEST_F(DesktopAppearancePortalTest, ReadsTheSchemeAndFollowsItsChanges)
{
    FakeSettings settings(true);
    ASSERT_TRUE(bus.registerVirtualObject(portalPath, &settings));
    DesktopAppearancePortal portal;
    const auto answers = collect(portal, 2, [&] {
        // Another setting first: ignored.
        FakeSettings::changeSetting(QStringLiteral("accent-color"), 0);
        // The fake's own scheme stays 1, so the read gives dark and this signal gives light.
        FakeSettings::changeSetting(QStringLiteral("color-scheme"), 2);
    });
    // The read and the change, in either order; the other setting never counts.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE((answers == std::vector<ColorScheme>{ColorScheme::dark, ColorScheme::light})
                || (answers == std::vector<ColorScheme>{ColorScheme::light, ColorScheme::dark}));
}

TEST_F(DesktopAppearancePortalTest, FallsBackToReadOnOlderPortals)
{
    FakeSettings settings(false);
    // Differs from the default of 1, so the expected light can only come from the doubly wrapped
    // Read reply.
    settings.scheme = 2;
    ASSERT_TRUE(bus.registerVirtualObject(portalPath, &settings));
    DesktopAppearancePortal portal;
    const auto answers = collect(portal, 1);
    EXPECT_EQ(answers, std::vector<ColorScheme>{ColorScheme::light});
}

} // namespace
