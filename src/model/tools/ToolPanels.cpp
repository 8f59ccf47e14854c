#include "model/tools/ToolPanels.h"

#include "model/palette/PaletteState.h"
#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "services/fileops/FileOperations.h"
#include "support/concurrency/TaskOwner.h"

#include <QPointer>

namespace ToolPanels {

PanelRow cleanUpRow()
{
    return {.id = PanelCatalog::cleanUp,
            .title = QStringLiteral("Clean Up Build Folders"),
            .placement = PanelPlacement::coversPanes,
            .command = QStringLiteral("cleanUp")};
}

PanelRow duplicatesRow()
{
    return {.id = PanelCatalog::duplicates,
            .title = QStringLiteral("Find Duplicates"),
            .placement = PanelPlacement::coversPanes,
            .command = QStringLiteral("findDuplicates")};
}

PanelRow findInFilesRow()
{
    return {.id = PanelCatalog::findInFiles,
            .title = QStringLiteral("Find in Files"),
            .placement = PanelPlacement::coversPanes,
            .command = QStringLiteral("findInFiles")};
}

QString relative(const QString& folder, const QString& url)
{
    // Below the root folder no path begins with "//": every path shows whole.
    const QString prefix = folder + u'/';
    if (url.startsWith(prefix))
        return url.mid(prefix.size());
    return PaletteState::abbreviate(url);
}

void returnFocus(WindowState& window)
{
    window.setListFocusRequest(window.listFocusRequest() + 1);
}

void trashAndReload(WindowState& window, const QList<QString>& urls, const QString& actionName)
{
    window.tasks().follow(FileOperations::shared().trash(urls, actionName, window.undoManager.data(), true),
                          [reloading = QPointer<WindowState>(&window)](const QList<QString>&) {
                              if (!reloading)
                                  return;
                              const TabState::Pane pane = reloading->activeTab()->activePane();
                              pane->load(pane->selection(), false);
                          });
}

} // namespace ToolPanels
