/*
 * Turns the mounted volumes into drives ready for display: each volume is converted on its own,
 * then the whole list is put in order.
 */
#include "services/space/Drive.h"

#include "platform/mounts/Volumes.h"
#include "support/NameOrder.h"

#include <QFileInfo>
#include <algorithm>

QList<Drive> Drive::all()
{
    QList<Drive> drives;
    for (const MountedVolume& volume : Volumes::shared().mounted())
        drives.append(from(volume));
    return sorted(std::move(drives));
}

Drive Drive::from(const MountedVolume& volume)
{
    Drive drive;
    drive.url = volume.path;
    drive.isStartup = volume.path == QStringLiteral("/");
    drive.free = volume.availableCapacity.value_or(0);
    drive.name = volume.name.value_or(QFileInfo(volume.path).fileName());
    drive.total = volume.totalCapacity.value_or(0);
    drive.format = volume.format.value_or(QString());
    // The root file system is never ejectable, whatever its volume reports. A volume that doesn't
    // say whether it is internal counts as internal.
    drive.isEjectable = !drive.isStartup
        && (volume.isEjectable.value_or(false) || volume.isRemovable.value_or(false) || !volume.isInternal.value_or(true));
    // Only a reported false marks a network drive; a missing value compares unequal to false.
    drive.isNetwork = volume.isLocal == false;
    return drive;
}

QList<Drive> Drive::sorted(QList<Drive> drives)
{
    std::stable_sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) {
        if (a.isStartup != b.isStartup)
            return a.isStartup;
        return NameOrder::compare(a.name, b.name) < 0;
    });
    return drives;
}
