#pragma once

#include "platform/desktop/LaunchArguments.h"

#include <QStringList>

// The program's answers to the system: the steps once launching has
// finished, and the requests that other programs send (the items of a later
// launch, the desktop's file-manager calls). Main thread.
namespace AppDelegate {

// Empties the peek folder of archive members left by an earlier run.
void applicationDidFinishLaunching();

// Requests as a launch gives them: links in the "tollin" scheme go, one by
// one, to `OpenRouter::openLink`; then all "file:" URIs together are opened.
// Other schemes (also "Tollin:" in another letter case) are ignored. A
// request's item wins when something is there (`OpenRouter::Request::unlessItemAt`);
// a request that leads nowhere stands for its item alone, with the files.
// Without any request the front window comes forward (a window opens when
// none is).
void open(const QList<LaunchArguments::Request>& requests);

// The desktop's file-manager calls: ShowFolders opens the folders, ShowItems
// reveals the items (a folder too is shown selected in its parent).
void showFolders(const QStringList& paths);
void reveal(const QStringList& paths);
// ShowItemProperties: the Get Info panel is not built yet, so the items are revealed.
void showProperties(const QStringList& paths);

} // namespace AppDelegate
