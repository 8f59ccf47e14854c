#pragma once

#include "records/FileItem.h"

#include <QSet>
#include <QString>
#include <functional>
#include <memory>

class PaneState;
class WindowState;

// What the pieces of a pane's file list (the empty state and the context
// menus) need of the list that hosts them: the window and the pane it shows,
// and two of the host's own operations. The host fills it in once and hands
// copies to its pieces. Main thread only.
struct FileListContext {
    WindowState& window;
    std::shared_ptr<PaneState> pane;
    // Gives the pane's list the keyboard and makes the pane the active pane
    // of the window's active tab (the host's focus()).
    std::function<void()> focus;
    // The URLs a context-menu action on `item` applies to: the pane's whole
    // selection when it holds the item, else the item alone (the host's
    // targets(item)).
    std::function<QSet<QString>(const FileItem& item)> targets;
};
