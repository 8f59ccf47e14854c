#pragma once

#include "views/filelist/FileListContext.h"

#include <QMenu>

// The context menu of a pane's background (a secondary click on no item),
// acting on the pane's folder as a whole; built from the current models when
// it is made, so make a new one for every secondary click:
//
//   New Folder · New File · New Note | Paste (these only while the pane shows
//   a folder; Paste disabled while the clipboard holds no files) · Tidy Up
//   Folder… (disabled in a virtual listing) | Get Info ·
//   Show in File Manager · Add to Sidebar
//
// The entries stand for commands of the catalog (`CommandMenuEntry`), under
// this menu's own symbols where it has them and without their keys. The new
// items, Paste and Get Info first call the host's focus(), so the command
// works on this pane; Get Info also empties the selection, so
// it shows the folder. "Show in File Manager" and "Add to Sidebar" use the
// pane's folder (also while a virtual listing shows) and leave the focus and
// the selection alone. Main thread only.
class BackgroundMenu : public QMenu {
    Q_OBJECT
public:
    explicit BackgroundMenu(FileListContext context, QWidget* parent = nullptr);

private:
    void build();

    FileListContext m_context;
};
