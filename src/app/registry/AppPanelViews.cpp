#include "app/registry/AppPanelViews.h"

#include "model/compare/ComparePanels.h"
#include "model/connect/ConnectPanels.h"
#include "model/customize/CustomizePanels.h"
#include "model/help/HelpPanels.h"
#include "model/info/InfoPanels.h"
#include "model/palette/PalettePanels.h"
#include "model/panels/PanelCatalog.h"
#include "model/preview/PreviewPanels.h"
#include "model/rename/RenamePanels.h"
#include "model/review/ReviewPanels.h"
#include "model/space/SpacePanels.h"
#include "model/terminal/TerminalPanels.h"
#include "model/tools/ToolPanels.h"
#include "model/window/DialogPanels.h"
#include "views/compare/ComparePanelView.h"
#include "views/connect/ConnectPanel.h"
#include "views/content/panel/PreviewPanel.h"
#include "views/customize/CustomizePages.h"
#include "views/customize/CustomizePanel.h"
#include "views/help/AboutPanel.h"
#include "views/help/LearnView.h"
#include "views/help/WelcomePanel.h"
#include "views/info/InfoPanel.h"
#include "views/palette/PaletteView.h"
#include "views/rename/BatchRenamePanel.h"
#include "views/review/ReviewPanelView.h"
#include "views/space/SpacePanelView.h"
#include "views/terminal/TerminalPanel.h"
#include "views/tools/CleanUpPanelView.h"
#include "views/tools/DuplicatesPanelView.h"
#include "views/tools/FindInFilesPanelView.h"
#include "views/window/DialogView.h"

namespace AppPanelViews {

void registerAll()
{
    PanelCatalog::setFactory(PanelCatalog::preview, PreviewPanel::create);
    PanelCatalog::setFactory(PanelCatalog::terminal, TerminalPanel::create);
    PanelCatalog::setFactory(PanelCatalog::palette, PaletteView::create);
    PanelCatalog::setFactory(PanelCatalog::info, InfoPanel::create);
    PanelCatalog::setFactory(PanelCatalog::batchRename, BatchRenamePanel::create);
    PanelCatalog::setFactory(PanelCatalog::connect, ConnectPanel::create);
    PanelCatalog::setFactory(PanelCatalog::review, ReviewPanelView::create);
    PanelCatalog::setFactory(PanelCatalog::cleanUp, CleanUpPanelView::create);
    PanelCatalog::setFactory(PanelCatalog::space, SpacePanelView::create);
    PanelCatalog::setFactory(PanelCatalog::duplicates, DuplicatesPanelView::create);
    PanelCatalog::setFactory(PanelCatalog::findInFiles, FindInFilesPanelView::create);
    PanelCatalog::setFactory(PanelCatalog::compare, ComparePanelView::create);
    PanelCatalog::setFactory(PanelCatalog::welcome, WelcomePanel::create);
    PanelCatalog::setFactory(PanelCatalog::about, AboutPanel::create);
    PanelCatalog::setFactory(PanelCatalog::customize, CustomizePanel::create);
    PanelCatalog::setFactory(PanelCatalog::dialog, DialogView::create);
    // The settings sheet's Learn tab is the guide browser, which builds on the
    // sheet's own settings blocks: it is registered here, not by the sheet.
    CustomizePages::setPage(CustomizeTab::learn,
                            {[](WindowState& window, QWidget* parent) -> QWidget* { return new LearnView(window, parent); },
                             false});
}

} // namespace AppPanelViews
