// The window's panel slot and the panels' names over it.
#include "model/window/WindowState.h"

#include "model/palette/PaletteState.h"
#include "model/panels/PanelCatalog.h"
#include "support/ObservedField.h"

namespace {

// Keeps at most one panel per window in a single slot, m_panel, and gives each panel its own
// getter and setter over it. A getter has a value only while the slot holds its own id. The
// setters turn their value into a PanelRequest and pass it through setPanelOpen, which either
// replaces the slot or empties it, so opening one panel ends another. Two further questions,
// whether an overlay is open and whether the panes are hidden, are answered from the slot, the
// dialog and the palette.
std::optional<PanelRequest> panelOn(const QString& id, const std::optional<WindowState::URLs>& urls)
{
    return urls ? std::optional(PanelRequest{id, *urls, {}}) : std::nullopt;
}

std::optional<PanelRequest> panelOn(const QString& id, const std::optional<QString>& folder)
{
    // A single folder is stored as a list of one URL, the form that folderOf reads back through
    // the request.
    return folder ? std::optional(PanelRequest{id, {*folder}, {}}) : std::nullopt;
}

} // namespace

// The one place in this code that writes the slot, so panelChanged is tied to every way of opening
// or closing a panel.
void WindowState::setPanel(const std::optional<PanelRequest>& request)
{
    assignAndNotify(m_panel, request, this, &WindowState::panelChanged);
}

void WindowState::closePanel(const QString& id)
{
    // The id is compared so that a late close can't shut a panel that has taken the slot since.
    // Closing "info" while the compare panel is shown does nothing.
    if (m_panel && m_panel->id == id)
        setPanel(std::nullopt);
}

// True for a dialog, for the open palette, or for a panel whose placement covers the window. A
// panel id without a row in the catalog counts as not covering.
bool WindowState::isOverlayOpen() const
{
    if (m_dialog || m_palette->isOpen())
        return true;
    if (!m_panel)
        return false;
    const PanelRow* row = PanelCatalog::row(m_panel->id);
    return row && coversWindow(row->placement);
}

// Narrower than isOverlayOpen: the palette leaves the panes visible and is not asked about.
bool WindowState::hidesPanes() const
{
    if (m_dialog)
        return true;
    if (!m_panel)
        return false;
    const PanelRow* row = PanelCatalog::row(m_panel->id);
    // A row may carry a test of its own for whether it has something to show with this request.
    // Without one, a covering panel hides the panes; with one that answers false, they stay.
    return row && coversWindow(row->placement) && (!row->shows || row->shows(*m_panel));
}

// The panels under their own names. A setter with a value opens its panel
// (replacing the one shown); with none it closes its panel only.

std::optional<WindowState::URLs> WindowState::urlsOf(const QString& id) const
{
    return m_panel && m_panel->id == id ? std::optional(m_panel->urls) : std::nullopt;
}

std::optional<QString> WindowState::folderOf(const QString& id) const
{
    return m_panel && m_panel->id == id ? std::optional(m_panel->folder()) : std::nullopt;
}

// The id matters only when there is no request, as a request brings its own.
void WindowState::setPanelOpen(const QString& id, const std::optional<PanelRequest>& request)
{
    if (request)
        setPanel(request);
    else
        closePanel(id);
}

std::optional<CustomizeTab> WindowState::customizing() const
{
    if (!m_panel || m_panel->id != PanelCatalog::customize)
        return std::nullopt;
    // An argument that names no known tab falls back to the sidebar tab, so an open customize
    // panel gives a tab in any case.
    return CustomizeTabs::fromRawValue(m_panel->argument.toString()).value_or(CustomizeTab::sidebar);
}

// The tab travels as its raw value in the request's argument, where customizing() reads it back.
// Choosing another tab while the panel is open replaces the request under the same id.
void WindowState::setCustomizing(const std::optional<CustomizeTab>& tab)
{
    setPanelOpen(PanelCatalog::customize,
                 tab ? std::optional(PanelRequest{PanelCatalog::customize, {}, CustomizeTabs::rawValue(*tab)}) : std::nullopt);
}

std::optional<WindowState::URLs> WindowState::infoFor() const
{
    return urlsOf(PanelCatalog::info);
}

// No value differs from an empty list: a list without URLs still opens the panel, and only a
// missing one closes it. The same goes for the other setters that take URLs.
void WindowState::setInfoFor(const std::optional<URLs>& urls)
{
    setPanelOpen(PanelCatalog::info, panelOn(PanelCatalog::info, urls));
}

std::optional<WindowState::URLs> WindowState::batchRenaming() const
{
    return urlsOf(PanelCatalog::batchRename);
}

void WindowState::setBatchRenaming(const std::optional<URLs>& urls)
{
    setPanelOpen(PanelCatalog::batchRename, panelOn(PanelCatalog::batchRename, urls));
}

bool WindowState::isConnecting() const
{
    return m_panel && m_panel->id == PanelCatalog::connect;
}

// This panel has nothing to remember, so its request carries just the id, and being open is the
// whole state.
void WindowState::setIsConnecting(bool connecting)
{
    setPanelOpen(PanelCatalog::connect, connecting ? std::optional(PanelRequest{PanelCatalog::connect, {}, {}}) : std::nullopt);
}

std::optional<QString> WindowState::reviewing() const
{
    return folderOf(PanelCatalog::review);
}

// The root becomes the request's only URL. Where the review starts is kept apart, in
// setReviewStart.
void WindowState::setReviewing(const std::optional<QString>& root)
{
    setPanelOpen(PanelCatalog::review, panelOn(PanelCatalog::review, root));
}

std::optional<QString> WindowState::cleaningUp() const
{
    return folderOf(PanelCatalog::cleanUp);
}

void WindowState::setCleaningUp(const std::optional<QString>& folder)
{
    setPanelOpen(PanelCatalog::cleanUp, panelOn(PanelCatalog::cleanUp, folder));
}

std::optional<QString> WindowState::showingSpace() const
{
    return folderOf(PanelCatalog::space);
}

void WindowState::setShowingSpace(const std::optional<QString>& folder)
{
    setPanelOpen(PanelCatalog::space, panelOn(PanelCatalog::space, folder));
}

std::optional<QString> WindowState::findingDuplicates() const
{
    return folderOf(PanelCatalog::duplicates);
}

void WindowState::setFindingDuplicates(const std::optional<QString>& folder)
{
    setPanelOpen(PanelCatalog::duplicates, panelOn(PanelCatalog::duplicates, folder));
}

std::optional<QString> WindowState::findingInFiles() const
{
    return folderOf(PanelCatalog::findInFiles);
}

void WindowState::setFindingInFiles(const std::optional<QString>& folder)
{
    setPanelOpen(PanelCatalog::findInFiles, panelOn(PanelCatalog::findInFiles, folder));
}

std::optional<WindowState::URLs> WindowState::comparing() const
{
    return urlsOf(PanelCatalog::compare);
}

// The pair is stored in the order given. It is separate from the folders of setComparingFolders,
// which don't occupy the slot.
void WindowState::setComparing(const std::optional<URLs>& pair)
{
    setPanelOpen(PanelCatalog::compare, panelOn(PanelCatalog::compare, pair));
}

// Like isConnecting, true exactly while the slot holds this id, so opening any other panel ends it
// without a call to the setter.
bool WindowState::isWelcoming() const
{
    return m_panel && m_panel->id == PanelCatalog::welcome;
}

void WindowState::setIsWelcoming(bool welcoming)
{
    setPanelOpen(PanelCatalog::welcome, welcoming ? std::optional(PanelRequest{PanelCatalog::welcome, {}, {}}) : std::nullopt);
}

// The arguments kept beside the slot.

void WindowState::setLearnArticle(const std::optional<QString>& article)
{
    assignAndNotify(m_learnArticle, article, this, &WindowState::learnArticleChanged);
}

void WindowState::setReviewStart(const ReviewStart& start)
{
    assignAndNotify(m_reviewStart, start, this, &WindowState::reviewStartChanged);
}

// Sets the folders only; it opens no panel, and passing no value closes none.
void WindowState::setComparingFolders(const std::optional<URLs>& pair)
{
    assignAndNotify(m_comparingFolders, pair, this, &WindowState::comparingFoldersChanged);
}
