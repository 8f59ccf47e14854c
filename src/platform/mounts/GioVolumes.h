#pragma once

#include "platform/mounts/Volumes.h"

#include <memory>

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

    // The name shown for the root file system: its label, else "Computer".
    static QString rootName();
    // The same from the root's storage already read.
    static QString rootName(const QStorageInfo& root);

private:
    void attachMonitor(const std::shared_ptr<_GVolumeMonitor>& monitor);

    _GVolumeMonitor* m_monitor = nullptr;
    _GUnixMountMonitor* m_mountTable = nullptr;
    unsigned long m_mountTableHandler = 0;
    QList<unsigned long> m_handlers;
};
