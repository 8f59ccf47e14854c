#pragma once

#include <QString>
#include <functional>

class QMenu;

// The pop-up menu of a folder's subfolders behind a breadcrumb chevron: at
// most `maxItems` visible subfolders in name order, each with the "folder"
// symbol, or one disabled "No folders". Main thread only.
namespace FolderMenu {

inline constexpr int maxItems = 300;

using OnSelect = std::function<void(const QString&)>;

// The menu for `folder`: choosing an entry calls `onSelect` with its path.
// The caller owns the menu.
QMenu* build(const QString& folder, OnSelect onSelect);

// Shows the menu at the pointer and returns once it has closed; a choice
// runs `onSelect` before that.
void show(const QString& folder, OnSelect onSelect);

} // namespace FolderMenu
