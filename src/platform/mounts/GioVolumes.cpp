#include "platform/mounts/GioVolumes.h"

#include "platform/mounts/MountTable.h"
#include "support/Paths.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/ThreadPools.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSet>
#include <QStorageInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <mutex>
#include <unistd.h>

// GLib names a struct member "signals", which Qt defines as a macro. This file
// is kept out of unity batches, so GLib's macros reach no other file.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#include <gio/gunixmounts.h>
#pragma pop_macro("signals")

namespace {

void announceMountChange(GVolumeMonitor*, GMount*, gpointer volumes)
{
    static_cast<GioVolumes*>(volumes)->mountsChanged();
}

void announceMountTableChange(GUnixMountMonitor*, gpointer volumes)
{
    static_cast<GioVolumes*>(volumes)->mountsChanged();
}

// The remote volume monitors the desktop's gvfs installs, and its daemon.
constexpr const char* remoteMonitorFolder = "/usr/share/gvfs/remote-volume-monitors";

// Starts the services that making GIO's volume monitor waits for, all at once
// (each D-Bus activation starts a process); those that run already answer at
// once. Blocks until every one has answered.
void startMonitorServices()
{
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return;
    QList<QByteArray> names{"org.gtk.vfs.Daemon"};
    const QDir folder(QString::fromLatin1(remoteMonitorFolder));
    for (const QString& entry : folder.entryList({QStringLiteral("*.monitor")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(entry));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith("DBusName="))
                names.append(line.mid(9).trimmed());
        }
    }
    // The answers come to a context of this thread's own.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    int waiting = int(names.size());
    const auto answered = [](GObject* connection, GAsyncResult* result, gpointer count) {
        if (GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, nullptr))
            g_variant_unref(reply);
        --*static_cast<int*>(count);
    };
    for (const QByteArray& name : std::as_const(names)) {
        g_dbus_connection_call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "StartServiceByName", g_variant_new("(su)", name.constData(), 0u), nullptr,
                               G_DBUS_CALL_FLAGS_NONE, -1, nullptr, answered, &waiting);
    }
    while (waiting > 0)
        g_main_context_iteration(context, TRUE);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    g_object_unref(bus);
}

// GIO's volume monitor, made on the calling pool thread once the services it
// waits for run. GIO's objects send their signals to the context that is the
// thread's default when they are made; a pool thread has a context of its own
// that no loop runs, so the monitor is made outside it, where the default is
// the process's global context: the one the main thread's event loop runs.
// Every signal of the monitor thus reaches the main thread, which alone uses it.
std::shared_ptr<GVolumeMonitor> makeMonitor()
{
    startMonitorServices();
    // Loads GIO's modules (gvfs) and waits for the gvfs daemon here, so that
    // the main thread's first use of GIO finds them ready.
    g_vfs_get_default();
    GMainContext* own = g_main_context_get_thread_default();
    if (own)
        g_main_context_pop_thread_default(own);
    std::shared_ptr<GVolumeMonitor> monitor(g_volume_monitor_get(), g_object_unref);
    if (own)
        g_main_context_push_thread_default(own);
    return monitor;
}

QString takeText(char* text)
{
    QString result = text ? QString::fromUtf8(text) : QString();
    g_free(text);
    return result;
}

// What the volume monitor tells of a mount; its file system and space come
// from the kernel's mount table (`takeFileSystem`) and the volume's own answer (`takeProbe`).
MountedVolume describe(GMount* mount)
{
    MountedVolume volume;
    GFile* root = g_mount_get_root(mount);
    if (char* path = g_file_get_path(root)) {
        volume.path = Paths::normalized(Paths::decoded(path));
        g_free(path);
    }
    g_object_unref(root);
    if (const QString name = takeText(g_mount_get_name(mount)); !name.isEmpty())
        volume.name = name;
    volume.isEjectable = g_mount_can_eject(mount) != FALSE;
    volume.isRemovable = g_mount_can_unmount(mount) != FALSE;
    if (GDrive* drive = g_mount_get_drive(mount)) {
        volume.isInternal = !g_drive_is_removable(drive) && !g_drive_is_media_removable(drive);
        g_object_unref(drive);
    }
    return volume;
}

// The file system of `volume` from `entry`, the mount that holds it in the
// kernel's table: nothing asks the volume itself.
void takeFileSystem(MountedVolume& volume, const std::optional<MountTable::Entry>& entry)
{
    if (entry)
        std::tie(volume.format, volume.isLocal) = Volumes::fileSystem(volume.path, entry->type);
}

// The name the root file system's label gives it, read from its storage.
QString rootLabel()
{
    return GioVolumes::rootName(QStorageInfo::root());
}

std::mutex& rootNameLock()
{
    static std::mutex lock;
    return lock;
}

// The root's name once its storage was read.
std::optional<QString>& rootNameRead()
{
    static std::optional<QString> name;
    return name;
}

} // namespace

GioVolumes::GioVolumes(QObject* parent)
    : Volumes(parent)
{
    // Making the monitor starts the session's volume monitor services and
    // waits for each, about a second where none runs yet (a new session), and
    // then asks each for its volumes, a D-Bus round trip at a time: all of it
    // happens on a thread of their own pool, so that the main thread never
    // waits for a service. Until the monitor comes only the root is listed;
    // `changed` tells of the rest.
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::desktopServices),
                                     [] { return makeMonitor(); }),
                   this, [this](const std::shared_ptr<GVolumeMonitor>& monitor) { attachMonitor(monitor); });
}

void GioVolumes::attachMonitor(const std::shared_ptr<GVolumeMonitor>& monitor)
{
    // Mounts the monitor does not show (a tmpfs in /mnt) come and go unannounced
    // by it: the kernel's mount table tells of every change. Made here, it
    // announces changes in the main thread's context.
    m_mountTable = g_unix_mount_monitor_get();
    m_mountTableHandler = g_signal_connect(m_mountTable, "mounts-changed", G_CALLBACK(announceMountTableChange), this);
    m_monitor = G_VOLUME_MONITOR(g_object_ref(monitor.get()));
    for (const char* signal : {"mount-added", "mount-removed", "mount-changed"})
        m_handlers.append(g_signal_connect(m_monitor, signal, G_CALLBACK(announceMountChange), this));
    Q_EMIT changed();
}

GioVolumes::~GioVolumes()
{
    if (!m_monitor)
        return;
    g_signal_handler_disconnect(m_mountTable, m_mountTableHandler);
    g_object_unref(m_mountTable);
    for (const unsigned long handler : std::as_const(m_handlers))
        g_signal_handler_disconnect(m_monitor, handler);
    g_object_unref(m_monitor);
}

QString GioVolumes::rootName()
{
    const std::lock_guard lock(rootNameLock());
    return rootNameRead().value_or(QStringLiteral("Computer"));
}

QString GioVolumes::rootName(const QStorageInfo& root)
{
    const QString label = root.name();
    return label.isEmpty() ? QStringLiteral("Computer") : label;
}

GioVolumes::Probe GioVolumes::probe(const QString& path, bool checksAccess, bool readsSpace)
{
    Probe answer;
    if (checksAccess) {
        if (::access(Paths::encoded(path).constData(), R_OK | X_OK) != 0) {
            answer.isReadable = false;
            return answer;
        }
    }
    if (readsSpace)
        std::tie(answer.availableCapacity, answer.totalCapacity) = Volumes::capacities(path);
    if (path == QStringLiteral("/")) {
        answer.rootName = rootLabel();
        const std::lock_guard lock(rootNameLock());
        rootNameRead() = answer.rootName;
    }
    return answer;
}

void GioVolumes::mountsChanged()
{
    // Every answer stands until the volume answers again.
    for (auto known = m_probes.cbegin(); known != m_probes.cend(); ++known)
        m_stale.insert(known.key());
    Q_EMIT changed();
}

bool GioVolumes::takeProbe(MountedVolume& volume, bool checksAccess) const
{
    const bool readsSpace = volume.isLocal == true || volume.path == QStringLiteral("/");
    const QString path = volume.path;
    if (!m_probing.contains(path) && (!m_probes.contains(path) || m_stale.contains(path))) {
        // One read a volume at a time, on a thread of its own: a share that
        // does not answer holds up only its own figures.
        m_probing.insert(path);
        auto* self = const_cast<GioVolumes*>(this);
        Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                         [path, checksAccess, readsSpace] { return probe(path, checksAccess, readsSpace); }),
                       self, [self, path](const Probe& answer) {
                           self->m_probing.remove(path);
                           self->m_stale.remove(path);
                           const auto known = self->m_probes.constFind(path);
                           const bool news = known == self->m_probes.cend() || !(*known == answer);
                           self->m_probes.insert(path, answer);
                           if (news)
                               Q_EMIT self->changed();
                       });
    }
    const auto known = m_probes.constFind(path);
    if (known == m_probes.cend())
        return true; // listed without figures until it answers
    if (!known->isReadable)
        return false;
    volume.availableCapacity = known->availableCapacity;
    volume.totalCapacity = known->totalCapacity;
    return true;
}

QList<MountedVolume> GioVolumes::mounted() const
{
    // The kernel's mount table, read once for the file systems and the user's
    // own mounts. Nothing here asks a volume's own file system: its
    // readability and space are read on the pool and come with `changed`.
    const QList<MountTable::Entry> table = MountTable::read();
    QList<MountedVolume> result;
    MountedVolume root;
    root.path = QStringLiteral("/");
    root.name = rootName();
    root.isEjectable = false;
    root.isRemovable = false;
    root.isInternal = true;
    if (const std::optional<MountTable::Entry> entry = MountTable::holding(table, root.path))
        std::tie(root.format, root.isLocal) = fileSystem(root.path, entry->type);
    takeProbe(root, false);
    result.append(root);

    QSet<QString> seen{root.path};
    GList* mounts = m_monitor ? g_volume_monitor_get_mounts(m_monitor) : nullptr;
    for (GList* node = mounts; node; node = node->next) {
        auto* mount = static_cast<GMount*>(node->data);
        if (g_mount_is_shadowed(mount))
            continue;
        MountedVolume volume = describe(mount);
        // Mounts without a local path (no FUSE bridge) cannot be shown in a
        // pane. gvfs's own FUSE folder is that bridge, not a volume (the
        // monitor lists it when the runtime folder lies in the home folder);
        // the shares inside it are volumes.
        if (volume.path.isEmpty() || seen.contains(volume.path))
            continue;
        const std::optional<MountTable::Entry> entry = MountTable::holding(table, volume.path);
        if (entry && entry->path == volume.path && MountTable::isServiceFileSystem(entry->type))
            continue;
        takeFileSystem(volume, entry);
        seen.insert(volume.path);
        if (takeProbe(volume, false))
            result.append(std::move(volume));
    }
    g_list_free_full(mounts, g_object_unref);
    // Then the mounts of the kernel's table that the user put where volumes
    // go, once they are known to be readable.
    for (MountedVolume& volume : MountTable::userMounts(table)) {
        if (!seen.contains(volume.path)) {
            seen.insert(volume.path);
            if (takeProbe(volume, true))
                result.append(std::move(volume));
        }
    }
    return result;
}

namespace {

struct PendingEject {
    QPointer<GioVolumes> volumes;
    Volumes::EjectDone done;
    GMountOperation* operation = nullptr;
};

void finishEject(GObject* source, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<PendingEject> pending(static_cast<PendingEject*>(data));
    auto* mount = G_MOUNT(source);
    GError* error = nullptr;
    const bool ejecting = g_object_get_data(G_OBJECT(pending->operation), "tollin-ejecting") != nullptr;
    const gboolean ok = ejecting ? g_mount_eject_with_operation_finish(mount, result, &error)
                                 : g_mount_unmount_with_operation_finish(mount, result, &error);
    g_object_unref(pending->operation);
    std::optional<QString> failure;
    if (!ok) {
        failure = error && error->message ? QString::fromUtf8(error->message)
                                          : QStringLiteral("The volume could not be unmounted.");
    }
    if (error)
        g_error_free(error);
    if (pending->volumes && pending->done)
        pending->done(failure);
}

} // namespace

void GioVolumes::eject(const QString& path, EjectDone done)
{
    const QString wanted = Paths::normalized(path);
    GMount* found = nullptr;
    GList* mounts = m_monitor ? g_volume_monitor_get_mounts(m_monitor) : nullptr;
    for (GList* node = mounts; node && !found; node = node->next) {
        auto* mount = static_cast<GMount*>(node->data);
        GFile* root = g_mount_get_root(mount);
        if (char* rootPath = g_file_get_path(root)) {
            if (Paths::normalized(Paths::decoded(rootPath)) == wanted)
                found = G_MOUNT(g_object_ref(mount));
            g_free(rootPath);
        }
        g_object_unref(root);
    }
    g_list_free_full(mounts, g_object_unref);

    const auto failNow = [this, done](const QString& why) {
        QMetaObject::invokeMethod(this, [done, why] { done(why); }, Qt::QueuedConnection);
    };
    if (!found) {
        failNow(QStringLiteral("It is not mounted any more."));
        return;
    }
    const bool canEject = g_mount_can_eject(found);
    if (!canEject && !g_mount_can_unmount(found)) {
        g_object_unref(found);
        failNow(QStringLiteral("The system does not allow it to be unmounted."));
        return;
    }
    auto* pending = new PendingEject{QPointer<GioVolumes>(this), std::move(done), g_mount_operation_new()};
    if (canEject) {
        g_object_set_data(G_OBJECT(pending->operation), "tollin-ejecting", GINT_TO_POINTER(1));
        g_mount_eject_with_operation(found, G_MOUNT_UNMOUNT_NONE, pending->operation, nullptr, finishEject, pending);
    } else {
        g_mount_unmount_with_operation(found, G_MOUNT_UNMOUNT_NONE, pending->operation, nullptr, finishEject, pending);
    }
    g_object_unref(found);
}
