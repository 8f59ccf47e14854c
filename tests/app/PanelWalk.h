#pragma once

#include "app/MainWindow.h"
#include "model/palette/PalettePanels.h"
#include "model/panels/PanelCatalog.h"
#include "model/window/DialogPanels.h"
#include "model/window/WindowState.h"
#include "views/window/OverlayStack.h"

#include "EventLoop.h"

#include <QApplication>
#include <QList>
#include <QString>

// The tests that hold a rule under every panel a window shows over its panes.
namespace PanelWalk {

// The ids of the panels a window opens in its slot over the panes or as a
// sheet: every covering row of the catalog but the palette and the dialog,
// which keep their own state.
inline QList<QString> slotPanels()
{
    QList<QString> ids;
    for (const PanelRow& row : PanelCatalog::rows()) {
        if (coversWindow(row.placement) && row.id != PanelCatalog::palette && row.id != PanelCatalog::dialog)
            ids.append(row.id);
    }
    return ids;
}

// Whether the keyboard is in `panel` (the panel or a control of it).
inline bool holdsKeyboard(const QWidget* panel)
{
    const QWidget* focused = QApplication::focusWidget();
    return panel && focused && (focused == panel || panel->isAncestorOf(focused));
}

// Opens the panel `id` in `window`'s slot on `urls` (the items or folder it
// shows) and returns its view once it holds the keyboard; null when it does
// not show or never takes the keyboard.
inline QWidget* open(MainWindow& window, const QString& id, const QList<QString>& urls)
{
    window.window().setPanel(PanelRequest{.id = id, .urls = urls, .argument = {}});
    QWidget* panel = window.overlays()->view(id);
    if (!panel || !waitUntil([&] { return holdsKeyboard(panel); }))
        return nullptr;
    return panel;
}

} // namespace PanelWalk
