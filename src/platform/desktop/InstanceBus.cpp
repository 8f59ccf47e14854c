#include "platform/desktop/InstanceBus.h"

#include "platform/files/FileURI.h"
#include "support/concurrency/ThreadPools.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <unistd.h>

const QString InstanceBus::serviceName = QStringLiteral("app.tollin.Tollin");
const QString InstanceBus::objectPath = QStringLiteral("/app/tollin/Tollin");
const QString InstanceBus::interfaceName = QStringLiteral("app.tollin.Tollin");
const QString InstanceBus::fileManagerName = QStringLiteral("org.freedesktop.FileManager1");
const QString InstanceBus::fileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");

namespace {

// Whether the caller of the message being served runs as this user. The
// session bus normally admits only its own user; this holds even where a
// bus's policy is wider.
bool callerIsThisUser(const QDBusConnection& connection, const QDBusMessage& message)
{
    QDBusConnectionInterface* bus = connection.interface();
    if (!bus)
        return false;
    const QDBusReply<uint> uid = bus->serviceUid(message.service());
    return uid.isValid() && uid.value() == ::getuid();
}

QStringList localPaths(const QStringList& uris)
{
    QStringList paths;
    for (const QString& uri : uris) {
        if (const std::optional<QString> path = FileURI::toPath(uri))
            paths.append(*path);
    }
    return paths;
}

} // namespace

void InstanceBus::connectAhead()
{
    // The toolkit makes the connection in a thread of its own; the first
    // caller waits for it, later ones find it made (or waiting, for less).
    ThreadPools::pool(ThreadPools::Pool::shared).start([] { (void)QDBusConnection::sessionBus(); });
}

InstanceBus::InstanceBus(QDBusConnection bus, Handlers handlers, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_handlers(std::move(handlers))
{
}

InstanceBus::~InstanceBus()
{
    if (!m_serving)
        return;
    m_bus.unregisterObject(objectPath);
    m_bus.unregisterObject(fileManagerPath);
    if (QDBusConnectionInterface* bus = m_bus.interface()) {
        bus->unregisterService(serviceName);
        bus->unregisterService(fileManagerName);
    }
}

bool InstanceBus::claim()
{
    if (m_serving)
        return true;
    QDBusConnectionInterface* bus = m_bus.isConnected() ? m_bus.interface() : nullptr;
    if (!bus)
        return false;
    // The objects first, so that a call arriving the moment the name is ours finds them.
    if (!m_tollinObject) {
        m_tollinObject = new InstanceBusTollinObject(this);
        m_fileManagerObject = new InstanceBusFileManagerObject(this);
    }
    m_bus.registerObject(objectPath, m_tollinObject, QDBusConnection::ExportAllSlots);
    m_bus.registerObject(fileManagerPath, m_fileManagerObject, QDBusConnection::ExportAllSlots);
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply
        = bus->registerService(serviceName, QDBusConnectionInterface::DontQueueService,
                               QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        m_bus.unregisterObject(objectPath);
        m_bus.unregisterObject(fileManagerPath);
        return false;
    }
    // Another file manager may hold the desktop's name; we stay reachable under
    // ours. Nothing waits for the answer: the bus takes a connection's
    // requests in order, so a later question about the name finds it settled.
    constexpr uint doNotQueue = 0x4; // DBUS_NAME_FLAG_DO_NOT_QUEUE, without replacement either way
    bus->asyncCall(QStringLiteral("RequestName"), fileManagerName, doNotQueue);
    m_serving = true;
    return true;
}

bool InstanceBus::handOver(QDBusConnection bus, const QList<LaunchArguments::Request>& requests, int timeoutMs)
{
    if (!bus.isConnected())
        return false;
    QStringList texts;
    QStringList items;
    for (const LaunchArguments::Request& request : requests) {
        texts.append(request.request);
        items.append(request.item.isEmpty() ? QString() : FileURI::fromPath(request.item));
    }
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("Open"));
    call << texts << items;
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

InstanceBusTollinObject::InstanceBusTollinObject(InstanceBus* owner)
    : QObject(owner)
    , m_owner(owner)
{
}

void InstanceBusTollinObject::Open(const QStringList& requests, const QStringList& items)
{
    if (!callerIsThisUser(connection(), message())) {
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Only this user's programs may open items here."));
        return;
    }
    QList<LaunchArguments::Request> given;
    for (qsizetype index = 0; index < requests.size(); ++index) {
        // Only a local "file:" URI names an item; anything else names none.
        const std::optional<QString> item = FileURI::toPath(items.value(index));
        given.append({.request = requests[index], .item = item.value_or(QString())});
    }
    if (m_owner->handlers().open)
        m_owner->handlers().open(given);
}

InstanceBusFileManagerObject::InstanceBusFileManagerObject(InstanceBus* owner)
    : QObject(owner)
    , m_owner(owner)
{
}

void InstanceBusFileManagerObject::ShowFolders(const QStringList& uris, const QString&)
{
    if (!callerIsThisUser(connection(), message())) {
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Only this user's programs may open folders here."));
        return;
    }
    if (m_owner->handlers().show)
        m_owner->handlers().show(localPaths(uris), false);
}

void InstanceBusFileManagerObject::ShowItems(const QStringList& uris, const QString&)
{
    if (!callerIsThisUser(connection(), message())) {
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Only this user's programs may show items here."));
        return;
    }
    if (m_owner->handlers().show)
        m_owner->handlers().show(localPaths(uris), true);
}

void InstanceBusFileManagerObject::ShowItemProperties(const QStringList& uris, const QString&)
{
    if (!callerIsThisUser(connection(), message())) {
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Only this user's programs may show items here."));
        return;
    }
    if (m_owner->handlers().showProperties)
        m_owner->handlers().showProperties(localPaths(uris));
}
