/*
 * Connects the rows of the panel catalog to the widgets that show them. Each row gets a factory
 * that takes the window, a `WindowFocus`, the request and a parent widget, and returns a new view.
 * Registering builds no widget: a view exists only once its factory is called, so whatever a
 * lambda reads from the window or the request is read at that moment. The rows differ mainly in
 * what they take from the request: a list of URLs, a folder, or nothing.
 */
#include "views/window/PanelViews.h"

#include "model/panels/PanelCatalog.h"
#include "model/window/WindowState.h"
#include "views/compare/ComparePanelView.h"
#include "views/connect/ConnectPanel.h"
#include "views/customize/CustomizePanel.h"
#include "views/help/AboutPanel.h"
#include "views/help/WelcomePanel.h"
#include "views/info/InfoPanel.h"
#include "views/palette/PaletteView.h"
#include "views/preview/PreviewPanel.h"
#include "views/rename/BatchRenamePanel.h"
#include "views/review/ReviewPanelView.h"
#include "views/space/SpacePanelView.h"
#include "views/terminal/TerminalPanel.h"
#include "views/tools/CleanUpPanelView.h"
#include "views/tools/DuplicatesPanelView.h"
#include "views/tools/FindInFilesPanelView.h"
#include "views/window/DialogView.h"

namespace PanelViews {

void install()
{
    // The initializer of a function-local static runs once, even if two threads arrive together,
    // so later calls return without registering anything again. The value carries no meaning; it
    // only gives the lambda something to initialize.
    static const bool installed = [] {
        // The lambdas capture nothing and get all they need as arguments, so one registration
        // serves every window. The stated return type makes each of them yield a plain `QWidget`
        // pointer, although the classes built differ.
        PanelCatalog::setFactory(PanelCatalog::palette,
                                 [](WindowState& window, WindowFocus& focus, const PanelRequest&, QWidget* parent) -> QWidget* {
                                     return new PaletteView(window, focus, parent);
                                 });
        PanelCatalog::setFactory(PanelCatalog::info,
                                 [](WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent) -> QWidget* {
                                     // Takes the request's whole list of URLs, so a single panel
                                     // stands for them all.
                                     return new InfoPanel(window, request.urls, focus, parent);
                                 });
        PanelCatalog::setFactory(PanelCatalog::batchRename,
                                 [](WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent) -> QWidget* {
                                     return new BatchRenamePanel(window, request.urls, focus, parent);
                                 });
        PanelCatalog::setFactory(PanelCatalog::connect,
                                 [](WindowState& window, WindowFocus& focus, const PanelRequest&, QWidget* parent) -> QWidget* {
                                     return new ConnectPanel(window, focus, parent);
                                 });
        PanelCatalog::setFactory(PanelCatalog::customize,
                                 [](WindowState& window, WindowFocus& focus, const PanelRequest&, QWidget* parent) -> QWidget* {
                                     return new CustomizePanel(window, focus, parent);
                                 });
        PanelCatalog::setFactory(PanelCatalog::welcome,
                                 [](WindowState& window, WindowFocus& focus, const PanelRequest&, QWidget* parent) -> QWidget* {
                                     return new WelcomePanel(window, focus, parent);
                                 });
        PanelCatalog::setFactory(PanelCatalog::about,
                                 [](WindowState& window, WindowFocus& focus, const PanelRequest&, QWidget* parent) -> QWidget* {
                                     return new AboutPanel(window, focus, parent);
                                 });
        PanelCatalog::setFactory(PanelCatalog::review,
                                 [](WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent) -> QWidget* {
                                     // The panel takes one item, the first of the request.
                                     // `value(0)` yields a default-constructed item when the list
                                     // is empty, where indexing would be out of range, so the view
                                     // can be handed an empty one.
                                     return new ReviewPanelView(window, request.urls.value(0), focus, parent);
                                 });
        PanelCatalog::setFactory(PanelCatalog::cleanUp,
                                 [](WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent) -> QWidget* {
                                     // This panel and the three after it are given one folder,
                                     // which the request supplies through `folder()`, rather than
                                     // a list.
                                     return new CleanUpPanelView(window, request.folder(), focus, parent);
                                 });
        PanelCatalog::setFactory(PanelCatalog::space,
                                 [](WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent) -> QWidget* {
                                     return new SpacePanelView(window, request.folder(), focus, parent);
                                 });
        PanelCatalog::setFactory(PanelCatalog::duplicates,
                                 [](WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent) -> QWidget* {
                                     return new DuplicatesPanelView(window, request.folder(), focus, parent);
                                 });
        PanelCatalog::setFactory(PanelCatalog::findInFiles,
                                 [](WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent) -> QWidget* {
                                     return new FindInFilesPanelView(window, request.folder(), focus, parent);
                                 });
        PanelCatalog::setFactory(PanelCatalog::compare,
                                 [](WindowState& window, WindowFocus& focus, const PanelRequest&, QWidget* parent) -> QWidget* {
                                     return new ComparePanelView(window, focus, parent);
                                 });
        PanelCatalog::setFactory(PanelCatalog::dialog,
                                 [](WindowState& window, WindowFocus&, const PanelRequest&, QWidget* parent) -> QWidget* {
                                     // The dialog is the one the window holds when the panel is
                                     // built; nothing comes from the request. Like the two panels
                                     // after it, the view gets no `WindowFocus`.
                                     return new DialogView(window.dialog(), parent);
                                 });
        PanelCatalog::setFactory(PanelCatalog::preview,
                                 [](WindowState& window, WindowFocus&, const PanelRequest&, QWidget* parent) -> QWidget* {
                                     return new PreviewPanel(window, parent);
                                 });
        PanelCatalog::setFactory(PanelCatalog::terminal,
                                 [](WindowState& window, WindowFocus&, const PanelRequest&, QWidget* parent) -> QWidget* {
                                     // Handed the tab that is active when the panel is built. This
                                     // line does not follow a later change of tab.
                                     return new TerminalPanel(window, window.activeTab(), parent);
                                 });
        return true;
    }();
    (void)installed;
}

} // namespace PanelViews
