#pragma once

#include "records/FileItem.h"
#include "views/filelist/FileListContext.h"

#include <QMenu>

// The context menu of one item of a pane (a list row, a tile, a column row,
// a table row or a card), built from the current models when it is made;
// make a new one for every secondary click. Entries that do not apply are
// left out, never disabled:
//
//   Open · Open in New Tab and Add to Sidebar (folders) · Open With · Quick Look ·
//   Get Info · Compare (one of two selected items) · Tags ·
//   Add to Shelf · Show in Enclosing Folder (virtual listings) · Put Back
//   (items the trash log knows) · Show in File Manager | Rename · Duplicate ·
//   Cut · Copy | Compress to Zip · Extract Here (archives) | Copy to Other
//   Pane · Move to Other Pane (split tabs) | Copy Path · Copy Relative Path |
//   Move to Trash
//
// The entries stand for commands of the catalog (`CommandMenuEntry`), under
// this menu's own symbols where it has them and without their keys. Most
// actions apply to the host's targets(item) (the selection when it holds the
// item, else the item alone): they first call the host's focus() and make the
// targets the pane's selection, then run the command, which works on the
// active pane's selection. Move to…, Copy to…, Add to Shelf and "Show in File
// Manager" take the targets themselves; "Show in Enclosing Folder" reveals the
// clicked item alone; it, "Show in File Manager", "Tags" and "Add to Sidebar"
// leave the focus and the selection alone. Main thread only.
class RowMenu : public QMenu {
    Q_OBJECT
public:
    RowMenu(FileListContext context, FileItem item, QWidget* parent = nullptr);

    const FileItem& item() const { return m_item; }

private:
    void build();
    // The targets in the pane's display order (targets no longer shown last, sorted).
    QList<QString> targetList() const;

    FileListContext m_context;
    FileItem m_item;
};
