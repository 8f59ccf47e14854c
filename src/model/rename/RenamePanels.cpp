/*
 * Builds the catalog row for batch rename, which covers the panes when shown.
 */
#include "model/rename/RenamePanels.h"

PanelRow RenamePanels::batchRenameRow()
{
    return {.id = PanelCatalog::batchRename,
            .title = QStringLiteral("Batch Rename"),
            .placement = PanelPlacement::coversPanes,
            .command = QStringLiteral("rename")};
}
