#pragma once

#include "platform/desktop/LaunchArguments.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <functional>

// One Tollin per user session. The first process claims the name
// "app.tollin.Tollin" on the session bus and serves two interfaces there:
// its own "app.tollin.Tollin" (Open: the open requests of a later launch, as
// "file:" URIs and links, each with the "file:" URI of the item that wins
// when something is there, or an empty text) and the desktop's "org.freedesktop.FileManager1"
// (ShowFolders opens folders, ShowItems reveals items, ShowItemProperties asks
// for their properties), whose name it also claims when no other file manager
// holds it. A later launch hands its requests to that process and ends.
// Calls from another user's processes are refused. Main thread.
class InstanceBus : public QObject {
    Q_OBJECT
public:
    struct Handlers {
        // The requests of a later launch, in order.
        std::function<void(const QList<LaunchArguments::Request>& requests)> open;
        // Local paths of FileManager1's ShowFolders (`reveal` false) and ShowItems (true).
        std::function<void(const QStringList& paths, bool reveal)> show;
        std::function<void(const QStringList& paths)> showProperties;
    };

    static const QString serviceName;       // "app.tollin.Tollin"
    static const QString objectPath;        // "/app/tollin/Tollin"
    static const QString interfaceName;     // "app.tollin.Tollin"
    static const QString fileManagerName;   // "org.freedesktop.FileManager1" (name, interface)
    static const QString fileManagerPath;   // "/org/freedesktop/FileManager1"

    // How long a later launch waits for the running process to take its requests.
    static constexpr int handOverTimeoutMs = 10000;

    // Starts connecting to the session bus on the shared pool, once the
    // application exists: the handshake with the bus takes a few
    // milliseconds, which the main thread otherwise waits through at its
    // first use of the bus (the claim at start). Any thread.
    static void connectAhead();

    InstanceBus(QDBusConnection bus, Handlers handlers, QObject* parent = nullptr);
    ~InstanceBus() override;

    // Claims the program's name and serves the interfaces; false when another
    // process holds the name (or the bus cannot be reached).
    bool claim();
    bool isServing() const { return m_serving; }

    // Hands `requests` to the process that holds the program's name; false
    // when none takes them.
    static bool handOver(QDBusConnection bus, const QList<LaunchArguments::Request>& requests,
                         int timeoutMs = handOverTimeoutMs);

    const Handlers& handlers() const { return m_handlers; }

private:
    QDBusConnection m_bus;
    Handlers m_handlers;
    QObject* m_tollinObject = nullptr;
    QObject* m_fileManagerObject = nullptr;
    bool m_serving = false;
};

// The objects InstanceBus exports; their public slots are the D-Bus methods.
class InstanceBusTollinObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.tollin.Tollin")
public:
    explicit InstanceBusTollinObject(InstanceBus* owner);
public slots:
    // `items[i]` belongs to `requests[i]`.
    void Open(const QStringList& requests, const QStringList& items);
private:
    InstanceBus* m_owner;
};

class InstanceBusFileManagerObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    explicit InstanceBusFileManagerObject(InstanceBus* owner);
public slots:
    void ShowFolders(const QStringList& uris, const QString& startupId);
    void ShowItems(const QStringList& uris, const QString& startupId);
    void ShowItemProperties(const QStringList& uris, const QString& startupId);
private:
    InstanceBus* m_owner;
};
