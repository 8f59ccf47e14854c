#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

// The freedesktop list of recently used files, recently-used.xbel in
// $XDG_DATA_HOME (default ~/.local/share), read with QXmlStreamReader.
// Thread-safe (reads the file at each call).
namespace RecentFiles {

// $XDG_DATA_HOME/recently-used.xbel.
QString filePath();

// Local file paths of the list, each with the last time it was used: the
// latest of the bookmark's "added", "modified" and "visited" stamps and of
// each application's "modified" stamp. Entries that are not local files, or
// that carry no readable stamp, are left out; a damaged file yields the
// entries read before the damage. A missing file yields nothing.
QHash<QString, QDateTime> read(const QString& path = filePath());

} // namespace RecentFiles
