#pragma once

#include "platform/mounts/Volumes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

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

// The kernel's own file systems (proc, sysfs, cgroup, autofs…): no one keeps
// files there, and some answer a mere look with work of their own.
bool isKernelFileSystem(const QString& type);

// File systems of the kernel and of desktop services (gvfs's FUSE folder, the
// document portal), never a user's volume.
bool isServiceFileSystem(const QString& type);

// Network file systems (NFS, SMB, sshfs, 9p, Ceph, …, and gvfs's FUSE
// folder, where the desktop shows its network shares).
bool isNetworkFileSystem(const QString& type);

// FUSE file systems (fuse, fuseblk, fuse.*): a process of their own answers
// every call, one round trip each.
bool isFuse(const QString& type);

// Whether each call on a file system of `type` travels to another process or
// machine and waits there for its answer: the network and FUSE file systems.
// Reads there keep many calls in flight instead of making them one after another.
bool answersRemotely(const QString& type);

// The entries of a mountinfo text, in its order. Lines that do not parse are skipped.
QList<Entry> parse(const QByteArray& mountinfo);
// The entries of the table at `source`; none when it cannot be read.
QList<Entry> read(const QString& source = QStringLiteral("/proc/self/mountinfo"));

// The mount that holds `path` (normalised): the entry of the deepest mount
// point that is `path` or one of its folders, the later one where two share a
// point (it hides the earlier). Found in the table alone: nothing asks the file
// system, which a share that does not answer would hold up.
std::optional<Entry> holding(const QList<Entry>& table, const QString& path);

// The folder that stands for the volume holding `path` (normalised): the mount
// point of the mount that holds it, and inside gvfs's FUSE folder the share's
// own folder there (gvfs serves each share on its own). Empty when no mount
// holds it. Found in the table alone, as `holding`.
QString volumeOf(const QList<Entry>& table, const QString& path);

// The process's table as the kernel has it now: read once, and again only
// after the kernel has told of a change (a poll of the open table reports
// each), so that asking costs a system call. Any thread.
std::shared_ptr<const QList<Entry>> current();

// Whether a mount is one the user put there to keep files on: no kernel or
// desktop service file system, not in a hidden folder, and mounted where
// volumes go (in /media, /run/media/USER, directly in /mnt) or inside the
// home folder. "/" is listed on its own and is not one of these.
bool isShownToUser(const Entry& entry, const QString& home, const QString& userName);

// The mounts of `table` (as `read` gives it) shown to the user (the last mount
// wins where two share a mount point), as volumes: no name of their own,
// neither ejectable nor removable (the desktop does not know them, so it
// cannot unmount them), and no space. Found in the table alone: whether the
// user can open one and its space are asked of the volume where waiting does
// no harm (a share that does not answer would hold up the caller).
QList<MountedVolume> userMounts(const QList<Entry>& table);

} // namespace MountTable
