#pragma once

#include <QList>
#include <QString>

struct MountedVolume;

// One mounted volume as the drives page shows it: its mount point, name,
// capacity and free bytes, file-system type, and whether it is the root file
// system, can be ejected or lies on the network.
struct Drive {
    QString url;       // the mount point ("/" for the root file system)
    QString name;      // the volume's name, else the mount point's last component
    qint64 total = 0;  // bytes; 0 when not reported
    qint64 free = 0;   // bytes the user can still write; 0 when not reported
    QString format;    // the file-system type; empty when not reported
    bool isStartup = false;
    bool isEjectable = false;
    bool isNetwork = false;

    const QString& id() const { return url; }
    bool operator==(const Drive&) const = default;

    // The volumes mounted now (the desktop's volume monitor, read afresh):
    // the root file system first, then the others by name. Main thread.
    static QList<Drive> all();
    // A volume's drive; missing values take their defaults.
    static Drive from(const MountedVolume& volume);
    // The root file system first, then by name (natural, case-insensitive
    // order); equal names keep their order.
    static QList<Drive> sorted(QList<Drive> drives);
};
