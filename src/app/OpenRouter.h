#pragma once

#include <QList>
#include <QString>

class WindowState;

// Where requests from outside end: links in the "tollin" scheme, items
// handed over by a later launch or through the desktop's file-manager
// interface. A request never opens a file in another application: a folder
// is entered, and a file (or a folder to be revealed) is shown selected in
// its folder, in the front window; while no window exists the request waits
// for the next window shown. Main thread.
namespace OpenRouter {

// Opens (or, with `revealFolders`, reveals) the items at these paths.
void open(const QList<QString>& paths, bool revealFolders);

// A link "tollin:…?path=PATH[&reveal=1]" (any host); a leading "~" of the
// path is the home folder. A link without a path value does nothing.
void openLink(const QString& link);

// Delivers what waited for a window to `window`, reusing its first tab for
// the first item when it has only one. Each browser window calls it when it
// is first shown.
void deliverPending(WindowState& window);

// Shows `window` again when it is minimised, raises it and makes it the
// active window.
void bringForward(WindowState& window);

// How many items wait for a window (tests).
qsizetype pendingCount();
void clearPending();

} // namespace OpenRouter
