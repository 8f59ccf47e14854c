#pragma once

#include "platform/mounts/Volumes.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The kernel's table of the process's mounts (/proc/self/mountinfo), for the
// volumes the desktop's volume monitor leaves out: a tmpfs or a disk mounted
// by hand under /mnt, a file system mounted inside the home folder.
namespace MountTable {

struct Entry {
    QString path;   // the mount point, unescaped and normalised
    QString type;   // the file-system type ("ext4", "tmpfs", "fuse.sshfs")
    QString source; // the mounted device or the name given to the mount

    bool operator==(const Entry&) const = default;
};

// File systems of the kernel and of desktop services (gvfs's FUSE folder, the
// document portal), never a user's volume.
bool isServiceFileSystem(const QString& type);

// The entries of a mountinfo text, in its order. Lines that do not parse are skipped.
QList<Entry> parse(const QByteArray& mountinfo);

// Whether a mount is one the user put there to keep files on: no kernel or
// desktop service file system, not in a hidden folder, and mounted where
// volumes go (in /media, /run/media/USER, directly in /mnt) or inside the
// home folder. "/" is listed on its own and is not one of these.
bool isShownToUser(const Entry& entry, const QString& home, const QString& userName);

// The mounts of `source` shown to the user (the last mount wins where two
// share a mount point) that the user can open, as volumes: no name of their
// own, space from statvfs, neither ejectable nor removable (the desktop does
// not know them, so it cannot unmount them). An unreadable source gives none.
QList<MountedVolume> userMounts(const QString& source = QStringLiteral("/proc/self/mountinfo"));

} // namespace MountTable
