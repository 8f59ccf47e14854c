#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>


// One mounted volume as the volume monitor reports it. Values the system
// could not give are absent.
struct MountedVolume {
    QString path;                       // the mount point, normalised
    std::optional<QString> name;        // the name the desktop shows for it
    std::optional<bool> isEjectable;    // the volume (or its drive) can be ejected
    std::optional<bool> isRemovable;    // the user can unmount it
    std::optional<bool> isInternal;
    std::optional<qint64> availableCapacity; // bytes the user can still write
    std::optional<qint64> totalCapacity;     // bytes
    std::optional<QString> format;           // the file-system type ("ext4", "tmpfs")
    std::optional<bool> isLocal;             // false for network file systems

    bool operator==(const MountedVolume&) const = default;
};

// The mounted volumes the user sees, and a signal when mounts come and go.
// The shared instance is GIO's volume monitor (GioVolumes); tests install a
// fake with setShared(). Main thread only.
class Volumes : public QObject {
    Q_OBJECT

public:
    // The process-wide source, created on first use: the installed one, else GIO's monitor.
    static Volumes& shared();

    // Replaces the shared source (tests); nullptr goes back to GIO's monitor.
    // The caller keeps ownership and must outlive its use.
    static void setShared(Volumes* volumes);

    using QObject::QObject;

    // The root file system first, then the user-visible mounts in the monitor's order.
    virtual QList<MountedVolume> mounted() const = 0;

    // Called once on the main thread when an eject ends: nothing on success,
    // else why it failed, in words fit for the user.
    using EjectDone = std::function<void(const std::optional<QString>& failure)>;

    // Unmounts the volume mounted at `path` in the background, ejecting its
    // medium or drive when that can be ejected; returns at once.
    virtual void eject(const QString& path, EjectDone done) = 0;

    // Capacities of the file system that holds `path` (statvfs): what the user
    // can still write and the total; both absent when it cannot be read.
    static std::pair<std::optional<qint64>, std::optional<qint64>> capacities(const QString& path);

    // What reads a volume's capacities now, for use on any thread (a read
    // can block on a network share that does not answer): capacities() here;
    // a fake gives its own figures.
    using CapacityReader = std::function<std::pair<std::optional<qint64>, std::optional<qint64>>(const QString& path)>;
    virtual CapacityReader capacityReader() const { return &Volumes::capacities; }

    // The file-system type of the mount at `path`, given as the mount table
    // names it (`type`), and whether it is local (network types and gvfs
    // shares are not); both absent for an empty type.
    static std::pair<std::optional<QString>, std::optional<bool>> fileSystem(const QString& path, const QString& type);

signals:
    // A volume was mounted, unmounted or changed.
    void changed();
};
