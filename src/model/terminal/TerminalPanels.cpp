#include "model/terminal/TerminalPanels.h"

#include "model/window/TabState.h"
#include "model/window/WindowState.h"

namespace {

std::optional<PanelRequest> terminalShown(const QString& id, const WindowState& window)
{
    const WindowState::Tab tab = window.activeTab();
    return tab->showTerminal() && tab->terminal() ? std::optional(PanelRequest{id, {}, tab->id()}) : std::nullopt;
}

// The terminal panel belongs to one tab: another tab gets a panel of its own.
QVariant tabIdentity(const PanelRequest& request)
{
    return request.argument;
}

} // namespace

PanelRow TerminalPanels::terminalRow()
{
    return {.id = PanelCatalog::terminal,
            .title = QStringLiteral("Terminal"),
            .placement = PanelPlacement::bottom,
            .command = QStringLiteral("toggleTerminal"),
            .identity = tabIdentity,
            .request = terminalShown};
}
