// The summon key through the desktop portal's global shortcuts, against a
// portal of the test's own on a private bus: the session and the binding the
// grabber asks for, a press showing and hiding the program, the desktop
// declining, and a portal without shortcuts.
#include "model/GlobalHotKey.h"
#include "model/window/Windows.h"
#include "platform/desktop/PortalHotKeyGrabber.h"
#include "views/customize/HotKeyRow.h"

#include "EventLoop.h"
#include "PrivateBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QString desktopPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsName = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// The portal's side: answers CreateSession and BindShortcuts through their
// requests with the codes the test sets, records what was bound and which
// sessions were closed, and sends Activated. It runs on a thread of its own,
// as a portal is another process: the program asks it with blocking calls.
class FakeShortcutsPortal final : public QDBusVirtualObject {
public:
    struct Record {
        uint createCode = 0;
        uint bindCode = 0;
        bool holdBinding = false;
        QString heldRequest;
        QString session;
        QString boundSession;
        QList<std::pair<QString, QString>> bound; // id, preferred trigger
        QStringList closed;
    };

    FakeShortcutsPortal(QDBusConnection bus, bool offersShortcuts)
        : m_bus(std::move(bus))
        , m_offersShortcuts(offersShortcuts)
    {
        m_thread.start();
        moveToThread(&m_thread);
        m_bus.registerVirtualObject(desktopPath, this, QDBusConnection::SubPath);
        m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    ~FakeShortcutsPortal() override
    {
        m_bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        m_bus.unregisterObject(desktopPath, QDBusConnection::UnregisterTree);
        m_thread.quit();
        m_thread.wait();
    }

    // What the portal saw, or changes to how it answers, under its lock.
    Record record() const
    {
        const QMutexLocker locker(&m_mutex);
        return m_record;
    }
    template <typename Change>
    void change(Change changing)
    {
        const QMutexLocker locker(&m_mutex);
        changing(m_record);
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QMutexLocker locker(&m_mutex);
        const QString member = message.member();
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") && member == QLatin1String("Get")) {
            if (!m_offersShortcuts || message.arguments().value(0).toString() != shortcutsName) {
                connection.send(message.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("No such interface")));
                return true;
            }
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
            return true;
        }
        if (message.interface() == QLatin1String("org.freedesktop.portal.Session") && member == QLatin1String("Close")) {
            m_record.closed.append(message.path());
            connection.send(message.createReply());
            return true;
        }
        if (message.interface() != shortcutsName)
            return false;
        const QString sender = message.service().mid(1).replace(u'.', u'_');
        if (member == QLatin1String("CreateSession")) {
            const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(0));
            const QString request = requestPath(sender, options);
            m_record.session = QStringLiteral("%1/session/%2/%3")
                                   .arg(desktopPath, sender,
                                        options.value(QStringLiteral("session_handle_token")).toString());
            connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
            respond(request, m_record.createCode, {{QStringLiteral("session_handle"), m_record.session}});
            return true;
        }
        if (member == QLatin1String("BindShortcuts")) {
            const QList<QVariant> arguments = message.arguments();
            m_record.boundSession = qvariant_cast<QDBusObjectPath>(arguments.value(0)).path();
            const QDBusArgument shortcuts = qvariant_cast<QDBusArgument>(arguments.value(1));
            m_record.bound.clear();
            shortcuts.beginArray();
            while (!shortcuts.atEnd()) {
                QString id;
                QVariantMap shortcutOptions;
                shortcuts.beginStructure();
                shortcuts >> id >> shortcutOptions;
                shortcuts.endStructure();
                m_record.bound.append({id, shortcutOptions.value(QStringLiteral("preferred_trigger")).toString()});
            }
            shortcuts.endArray();
            const QString request = requestPath(sender, qdbus_cast<QVariantMap>(arguments.value(3)));
            connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
            if (m_record.holdBinding)
                m_record.heldRequest = request;
            else
                respond(request, m_record.bindCode, {});
            return true;
        }
        return false;
    }

    void activate(const QString& sessionPath, const QString& id)
    {
        QDBusMessage signal = QDBusMessage::createSignal(desktopPath, shortcutsName, QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(sessionPath)) << id << quint64(1) << QVariantMap();
        m_bus.send(signal);
    }

    // The desktop's dialog closes with `code`.
    void answerHeld(uint code) { respond(record().heldRequest, code, {}); }

private:
    static QString requestPath(const QString& sender, const QVariantMap& options)
    {
        return QStringLiteral("%1/request/%2/%3")
            .arg(desktopPath, sender, options.value(QStringLiteral("handle_token")).toString());
    }

    // The request's Response, sent after the call's reply as a portal does.
    void respond(const QString& request, uint code, const QVariantMap& results)
    {
        QDBusMessage response =
            QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        response << code << results;
        m_bus.send(response);
    }

    QDBusConnection m_bus;
    bool m_offersShortcuts;
    QThread m_thread;
    mutable QMutex m_mutex;
    Record m_record;
};

class PortalHotKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isRunning());
        GlobalHotKey::shared().setWindowActions({.hide = [this] { ++hides; }, .show = [](WindowState&) {}});
    }
    void TearDown() override
    {
        GlobalHotKey::shared().choose(GlobalHotKey::Choice::off);
        GlobalHotKey::shared().setWindowActions({});
        HotKeyGrabber::setShared(nullptr);
        grabber.reset();
        portal.reset();
    }

    // The portal on the bus, and the program's grabber installed as the
    // desktop's.
    void start()
    {
        portal = std::make_unique<FakeShortcutsPortal>(bus.connect(QStringLiteral("portal")), true);
        grabber.reset(PortalHotKeyGrabber::make(bus.connect(QStringLiteral("program"))));
        ASSERT_NE(grabber, nullptr);
        HotKeyGrabber::setShared(grabber.get());
    }

    PrivateBus bus;
    std::unique_ptr<FakeShortcutsPortal> portal;
    std::unique_ptr<PortalHotKeyGrabber> grabber;
    int hides = 0;
};

TEST_F(PortalHotKeyTest, TheKeyIsBoundInASessionAndItsPressesSummonTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(start());
    FakeShortcutsPortal& portal = *this->portal;
    EXPECT_TRUE(grabber->isAvailable());
    EXPECT_TRUE(grabber->asksUser());

    int opened = 0;
    Windows::setOpenNew([&] { ++opened; });
    GlobalHotKey& hotKey = GlobalHotKey::shared();
    portal.change([](auto& record) { record.holdBinding = true; });
    hotKey.choose(GlobalHotKey::Choice::controlOptionSpace);
    HotKeyRow row;
    EXPECT_FALSE(hotKey.isRegistered());
    EXPECT_TRUE(hotKey.isWaiting());
    ASSERT_TRUE(waitUntil([&] { return !portal.record().heldRequest.isEmpty(); }));
    EXPECT_EQ(row.warning(), QStringLiteral("Confirm the shortcut in the desktop's dialog."));
    EXPECT_EQ(portal.record().boundSession, portal.record().session);
    const QList<std::pair<QString, QString>> expected{{QStringLiteral("summon"), QStringLiteral("ALT+LOGO+space")}};
    EXPECT_EQ(portal.record().bound, expected);

    // The user confirms it in the desktop's dialog: the row follows.
    portal.answerHeld(0);
    ASSERT_TRUE(waitUntil([&] { return hotKey.isRegistered(); }));
    EXPECT_FALSE(hotKey.isWaiting());
    EXPECT_TRUE(row.warning().isEmpty());

    // A press of another session's or another id's shortcut is not ours.
    const QString session = portal.record().session;
    portal.activate(session + QStringLiteral("x"), QStringLiteral("summon"));
    portal.activate(session, QStringLiteral("other"));
    drainEvents(100);
    EXPECT_EQ(opened, 0);
    // Ours: no window is open, so one opens, as with the X11 grab.
    portal.activate(session, QStringLiteral("summon"));
    ASSERT_TRUE(waitUntil([&] { return opened == 1; }));

    // Another key closes the session and binds in a new one; off closes it.
    const QString first = session;
    portal.change([](auto& record) { record.holdBinding = false; });
    hotKey.choose(GlobalHotKey::Choice::controlBacktick);
    ASSERT_TRUE(waitUntil([&] { return hotKey.isRegistered(); }));
    EXPECT_EQ(portal.record().closed, QStringList{first});
    EXPECT_NE(portal.record().session, first);
    EXPECT_EQ(portal.record().bound.value(0).second, QStringLiteral("LOGO+grave"));
    portal.activate(first, QStringLiteral("summon"));
    drainEvents(100);
    EXPECT_EQ(opened, 1);
    hotKey.choose(GlobalHotKey::Choice::off);
    ASSERT_TRUE(waitUntil([&] { return portal.record().closed.size() == 2; }));
    EXPECT_EQ(portal.record().closed.last(), portal.record().session);
}

TEST_F(PortalHotKeyTest, ADeclinedOrFailedRequestLeavesTheKeyRefused)
{
    ASSERT_NO_FATAL_FAILURE(start());
    FakeShortcutsPortal& portal = *this->portal;
    GlobalHotKey& hotKey = GlobalHotKey::shared();
    HotKeyRow row;

    // 1: the user declined in the desktop's dialog; 2: the portal failed,
    // at either step.
    const struct {
        uint createCode;
        uint bindCode;
    } cases[] = {{0, 1}, {0, 2}, {2, 0}};
    for (const auto& answer : cases) {
        portal.change([&](auto& record) {
            record.createCode = answer.createCode;
            record.bindCode = answer.bindCode;
        });
        row.pick(GlobalHotKey::Choice::optionSpace);
        ASSERT_TRUE(waitUntil([&] { return !hotKey.isWaiting(); })) << answer.createCode << answer.bindCode;
        EXPECT_FALSE(hotKey.isRegistered());
        EXPECT_EQ(hotKey.choice(), GlobalHotKey::Choice::optionSpace);
        EXPECT_EQ(row.warning(),
                  QStringLiteral("The desktop didn't take this one; pick it again to confirm it, or pick another."));
    }
    // A session opened for a declined binding is closed again.
    EXPECT_EQ(portal.record().closed.size(), 2);
}

TEST_F(PortalHotKeyTest, APortalWithoutShortcutsOrNoPortalGivesNoGrabber)
{
    EXPECT_EQ(PortalHotKeyGrabber::make(bus.connect(QStringLiteral("nobody"))), nullptr);
    FakeShortcutsPortal without(bus.connect(QStringLiteral("portal")), false);
    EXPECT_EQ(PortalHotKeyGrabber::make(bus.connect(QStringLiteral("program"))), nullptr);

    const struct {
        QKeyCombination key;
        const char* trigger;
    } triggers[] = {
        {QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_B), "CTRL+ALT+b"},
        {QKeyCombination(Qt::AltModifier, Qt::Key_Space), "ALT+space"},
        {QKeyCombination(Qt::MetaModifier, Qt::Key_QuoteLeft), "LOGO+grave"},
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_7), "SHIFT+7"},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_F13), ""},
    };
    for (const auto& row : triggers)
        EXPECT_EQ(PortalHotKeyGrabber::trigger(row.key), QString::fromLatin1(row.trigger));
}

} // namespace
