#pragma once

#include <QList>
#include <QString>

// Shows items in the desktop's file manager, never in this program: the
// folders that hold them are opened with the default application for
// folders, or, when that is this program, with the first other application
// that opens folders; nothing happens when there is none.
namespace ShowInFinder {

// Nothing for an empty list. Returns at once.
void reveal(const QList<QString>& urls);

// The desktop file id this program is installed under.
inline constexpr const char* ownDesktopID = "tollin.desktop";

} // namespace ShowInFinder
