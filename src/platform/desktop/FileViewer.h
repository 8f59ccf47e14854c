#pragma once

#include "support/Error.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <expected>

// Whether this program is the desktop's default file manager: the default
// application for folders ("inode/directory") in the user's mimeapps.list, as
// GIO reads and writes it (the same list `xdg-mime` edits). Other programs'
// requests to show items in their folder reach this program through the
// desktop's file-manager service on D-Bus (see `InstanceBus`). Main thread.
namespace FileViewer {

// How long `installEntry` waits for the desktop to read an entry it wrote
// (GIO notices new entries through its folder monitors, within milliseconds).
inline constexpr std::chrono::milliseconds entryNoticeTimeout{2000};

// True when the default application for folders is this program's desktop
// entry.
bool isTollin();

// True makes this program's desktop entry the default for folders, writing
// the user's own entry for the running program first when the desktop knows
// none (`installEntry`), as when it runs from a build; false gives the role
// back to the desktop's own default by removing the user's choices for
// folders (only while this program is the default). Fails with the reason,
// fit for the user, when this program could not be made the default.
std::expected<void, Error> setTollin(bool tollin);

// Makes sure the desktop knows an application entry "tollin.desktop": when it
// knows none and the user's applications folder has no file of that name,
// writes `entryText(program)` there and waits until the desktop has read it.
// Fails with the reason when the entry cannot be written or is not taken.
std::expected<void, Error> installEntry(const QString& program);

// The user's own application entry: $XDG_DATA_HOME/applications/tollin.desktop
// (by default ~/.local/share/applications).
QString userEntryPath();

// The application entry that starts `program` (an absolute path), taking
// folders and "tollin:" links: the program's entry template with `program` as
// its command, quoted and escaped as desktop entries ask (pure).
QByteArray entryText(const QString& program);

// `argument` as one argument of an entry's Exec value, before the value's own
// escaping: in double quotes when it holds a reserved character, with ", `, $
// and \ escaped inside them, and every "%" doubled (pure).
QString execArgument(const QString& argument);

} // namespace FileViewer
