#pragma once

#include "platform/files/FileSystem.h"

#include "support/Error.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <expected>
#include <optional>

// The freedesktop Trash: the home trash $XDG_DATA_HOME/Trash, and on other
// volumes $topdir/.Trash/$uid or $topdir/.Trash-$uid. Each trash holds the
// items in "files/" and one "info/NAME.trashinfo" per item with its former
// path and the time it was trashed. Stateless; thread-safe.
namespace Trash {

// What an item's .trashinfo says.
struct Info {
    QString originalPath;   // absolute, normalised
    QDateTime deletionDate; // local time as written; invalid when absent
    bool operator==(const Info&) const = default;
};

// $XDG_DATA_HOME/Trash (default ~/.local/share/Trash).
QString homeTrash();

// The trash folders that exist now on the mounted volumes other than the home
// trash's: each trash `trashItem` may write to, wherever the volume is
// mounted. Looks at every mount point: call it off the main thread.
QStringList volumeTrashes();

// The same a volume at a time, so that a share that does not answer holds up
// only its own trash. The mount points that may hold a trash, from the
// kernel's mount table alone (nothing asks a file system): every mount but
// the kernel's own file systems.
QStringList trashMounts();

// A trash folder found on a volume, and what tells it apart whatever mount
// reaches it (a volume mounted twice shows its trash once).
struct VolumeTrash {
    QString path;
    FileSystem::ItemID id;
};

// The volume the home trash is on (its folder's, or the one above while it is
// missing); nothing when neither can be read.
std::optional<dev_t> homeTrashVolume();

// The trash folders on the volume mounted at `mount`, unless it is the home
// trash's volume (`homeVolume`). Asks that volume: call it off the main thread.
QList<VolumeTrash> trashesOn(const QString& mount, std::optional<dev_t> homeVolume);

// The "files" folder of a trash, where the trashed items are.
QString filesFolder(const QString& trash);

// The "info" folder of a trash.
QString infoFolder(const QString& trash);

// The trash (its top folder) whose "files" folder holds `trashedPath` directly;
// nothing when the path is not a trashed item.
std::optional<QString> trashHolding(const QString& trashedPath);

// The .trashinfo file of a trashed item.
std::optional<QString> infoFile(const QString& trashedPath);

// Reads the .trashinfo of a trashed item.
std::expected<Info, Error> info(const QString& trashedPath);

// Moves an item to the trash of its volume: the home trash when the item is on
// the home trash's volume, else $topdir/.Trash/$uid (when $topdir/.Trash is a
// sticky folder) or $topdir/.Trash-$uid, made with mode 0700 when missing.
// The .trashinfo is written first, under a name that is free in the trash
// ("name", "name 2", …); then the item is moved in without replacing anything.
// Returns the item's path in the trash. Broken symbolic links are trashed like
// any item.
std::expected<QString, Error> trashItem(const QString& path);

// Writes the .trashinfo for an item that is about to be moved to
// `trashedPath` (directly in a trash's "files" folder) from `originalPath`,
// dated now. A record of an item that is there already is never replaced.
std::expected<void, Error> writeInfo(const QString& trashedPath, const QString& originalPath);

// Removes the .trashinfo of `trashedPath`, once its item has left the trash.
void removeInfo(const QString& trashedPath);

// The .trashinfo text of an item; `topDirectory` "/" writes an absolute path,
// a volume's mount point one relative to it.
QByteArray infoContent(const QString& originalPath, const QDateTime& deletionDate,
                       const QString& topDirectory = QStringLiteral("/"));

// Parses .trashinfo content. A relative Path is taken below `topDirectory`
// (a volume's mount point; "/" for the home trash). Nothing when the content
// has no [Trash Info] group with a Path.
std::optional<Info> parseInfo(const QByteArray& content, const QString& topDirectory = QStringLiteral("/"));

} // namespace Trash
