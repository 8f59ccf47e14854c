#include "app/registry/AppLayouts.h"

#include "views/database/TableLayout.h"
#include "views/filelist/FileListLayouts.h"
#include "views/space/ThisMacView.h"

namespace AppLayouts {

void registerAll()
{
    FileListLayouts::setFactory(FileList::Layout::table, [](FileList& host, QWidget* parent) -> QWidget* {
        return new TableLayout(host, parent);
    });
    FileListLayouts::setFactory(FileList::Layout::thisMac, [](FileList& host, QWidget* parent) -> QWidget* {
        return new ThisMacView(host.window(), host.pane(), parent);
    });
}

} // namespace AppLayouts
