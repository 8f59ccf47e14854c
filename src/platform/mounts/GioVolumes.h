#pragma once

#include "platform/mounts/Volumes.h"

#include <QHash>
#include <QSet>
#include <memory>
#include <optional>

struct _GVolumeMonitor;
struct _GUnixMountMonitor;

// The volumes of GIO's volume monitor: the root file system, then every mount
// the monitor shows the user (removable drives, user mounts, gvfs shares with
// a local path), named as the desktop names them, then the mounts of the
// kernel's table that the monitor leaves out (MountTable::userMounts).
// Follows the monitor's mount-added, mount-removed and mount-changed signals
// and the mount table's mounts-changed, which arrive through the main
// thread's GLib main context (Qt's event loop). The monitor is made on the
// pool, once the session's volume monitor services run (started there first),
// so that neither a new session's start-up nor the main thread waits for
// them; until it comes only the root is listed, and `changed` follows. Main
// thread only.
class GioVolumes : public Volumes {
    Q_OBJECT

public:
    explicit GioVolumes(QObject* parent = nullptr);
    ~GioVolumes() override;

    QList<MountedVolume> mounted() const override;
    // Ejects the mount (g_mount_eject_with_operation) when it can be ejected,
    // else unmounts it, with a plain mount operation; the failure is GIO's
    // message. A path that is no mount of the monitor fails at once.
    void eject(const QString& path, EjectDone done) override;

    // The name shown for the root file system: its label, else "Computer"
    // (also until its storage was first read, on the pool).
    static QString rootName();
    // The same from the root's storage already read.
    static QString rootName(const QStorageInfo& root);

    // The monitor or the kernel's table told of a change: the volumes are
    // read again, each answer standing until its volume answers anew.
    void mountsChanged();

private:
    // What a volume's own file system answers: whether the user can open it,
    // and its space.
    struct Probe {
        bool isReadable = true;
        std::optional<qint64> availableCapacity;
        std::optional<qint64> totalCapacity;
        std::optional<QString> rootName;
        bool operator==(const Probe&) const = default;
    };
    // Asks the volume at `path` (any thread but the main one: a share that
    // does not answer holds the caller up).
    static Probe probe(const QString& path, bool checksAccess, bool readsSpace);
    // Gives `volume` its last answer's figures, and asks it again when it has
    // none or the mounts changed since (one read a volume at a time); false
    // when the volume was found unreadable.
    bool takeProbe(MountedVolume& volume, bool checksAccess) const;

    void attachMonitor(const std::shared_ptr<_GVolumeMonitor>& monitor);

    _GVolumeMonitor* m_monitor = nullptr;
    _GUnixMountMonitor* m_mountTable = nullptr;
    unsigned long m_mountTableHandler = 0;
    QList<unsigned long> m_handlers;
    mutable QHash<QString, Probe> m_probes; // the volumes' last answers, by mount point
    mutable QSet<QString> m_probing;        // volumes asked, not answered yet
    mutable QSet<QString> m_stale;          // answers older than the last change of the mounts
};
