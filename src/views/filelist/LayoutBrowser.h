#pragma once

#include "records/FileItem.h"

#include <QPoint>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class PaneState;
class QAbstractScrollArea;
class TiledView;
class UndoManager;
class QWidget;

// What the grid and the Miller columns ask of the file list that hosts them
// (its `browser`): the item behaviour every layout shares. Each entry may be
// empty; the layouts then do without it.
struct LayoutBrowser {
    std::function<bool()> isFocused = {};
    // The list takes the keyboard and its pane becomes the active pane.
    std::function<void()> focus = {};
    // The inline rename field's outcome for an item.
    std::function<void(const FileItem&, std::optional<QString>)> rename = {};
    // Files dropped on an item.
    std::function<void(const FileItem&, const QStringList&)> drop = {};
    // The item's spring-loading action, or empty.
    std::function<std::function<void()>(const FileItem&)> spring = {};
    // A drag of the item (and the selection it belongs to) begins.
    std::function<void(const FileItem&)> startDrag = {};
    // The item's context menu at a global position.
    std::function<void(const FileItem&, const QPoint&)> showItemMenu = {};
    // The background's context menu at a global position.
    std::function<void(const QPoint&)> showBackgroundMenu = {};
    // Gives a built item view the host's item behaviour (click, double-click,
    // drag, menu) for its item; called when the view is built and whenever
    // its item changes. The layout's own handling stands in while it is empty.
    std::function<void(QWidget* view, const FileItem& item)> bindItem = {};
    // Hands the scroll area's empty space (clicks, menu) to the host.
    std::function<void(QAbstractScrollArea* area)> chrome = {};
    // The pane's empty state, laid over the current Miller column.
    std::function<QWidget*(QWidget* parent)> makeEmptyState = {};
    // The window's undo manager, for the edits a layout makes itself (the
    // values files dropped on a lane or a day take); null while it has none.
    std::function<UndoManager*()> undoManager = {};

    // Routes the presses, double-clicks, drags and menus of a tiled view of
    // the pane's items to the pane and this browser, and applies the chrome.
    void wireTiledView(TiledView& view, const std::shared_ptr<PaneState>& pane) const;
};
