#pragma once

#include "views/filelist/FileList.h"

#include <functional>

class QWidget;

// The layouts a pane shows that live outside the file list (the folder
// database's table, the drives page), by the layout they show: each view
// brings its factory and the program's one list (`AppLayouts`, src/app)
// installs them, so the file list names none of them. The list, grid and
// columns are the file list's own. A layout without a factory shows as the
// list. Main thread.
namespace FileListLayouts {

// Builds the layout's view for `host`, as a child of `parent`.
using Factory = std::function<QWidget*(FileList& host, QWidget* parent)>;

// Installs (or with an empty factory removes) the view of `layout`.
void setFactory(FileList::Layout layout, Factory factory);
// The installed view of `layout`; empty when none is.
Factory factory(FileList::Layout layout);

} // namespace FileListLayouts
