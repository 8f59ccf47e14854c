#pragma once

#include <QList>
#include <QString>
#include <optional>

class WindowState;

// Where requests from outside end: links in the "tollin" scheme, items
// handed over by a later launch or through the desktop's file-manager
// interface. A request never opens a file in another application: a folder
// is entered, and a file (or a folder to be revealed) is shown selected in
// its folder, in the front window; while no window exists the request waits
// for the next window shown. Main thread.
//
// Whether a path names a folder, another item or nothing is asked on the
// pool ("File system waits"), so a share that does not answer never holds
// the window: the window comes forward at once and each path is delivered,
// in order, as its answer comes. One that has not answered within
// `PaneState::typedPathGrace` is delivered as a folder (its pane shows its
// loading state), and its answer puts that right: a file is then shown
// selected in its folder, and a path that names nothing is taken back (its
// new tab closes, a reused pane returns to its folder) unless the person
// moved on meanwhile.
//
// A launch's argument that reads as a link may as well name an item of the
// folder the launch was made in (`Request::unlessItemAt`): that item wins
// when something is there, and the link's path is opened when nothing is.
// Both are tested at once. While the item's test has not answered within the
// grace, the link's path is delivered (so a link opens at once whatever the
// working folder's file system does), and an answer that finds the item puts
// that right: the pane the delivery made or reused shows the item instead,
// unless the person moved on, and the item opens as a request of its own
// otherwise.
namespace OpenRouter {

// One item to open.
struct Request {
    QString path;
    // A folder is shown selected in its parent rather than entered.
    bool revealFolders = false;
    // Opened instead of `path` when something is there (empty for none).
    QString unlessItemAt{};
};

// Opens (or, with `revealFolders`, reveals) the items at these paths.
void open(const QList<QString>& paths, bool revealFolders);
void open(const QList<Request>& requests);

// A link "tollin:…?path=PATH[&reveal=1]" (any host); a leading "~" of the
// path is the home folder. A link without a path value does nothing.
void openLink(const QString& link);
// What such a link asks for; none for a link that does nothing.
std::optional<Request> linkRequest(const QString& link);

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
// Whether the answers of a delivered request are still awaited (tests).
bool isDelivering();

} // namespace OpenRouter
