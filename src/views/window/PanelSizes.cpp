/*
 * Gives every window the same two panel sizes by reading and writing the stored settings directly,
 * with no copy kept here. A setter only stores the value; `changed` follows from the settings' own
 * notices, which the constructor subscribes to.
 */
#include "views/window/PanelSizes.h"

#include "model/window/WindowState.h"

PanelSizes& PanelSizes::shared()
{
    // Never deleted, so it outlasts every window that listens to it.
    static PanelSizes* sizes = new PanelSizes;
    return *sizes;
}

PanelSizes::PanelSizes()
{
    WindowState::Stored& stored = WindowState::stored();
    UserDefaults& defaults = UserDefaults::shared();
    stored.previewWidth.onChanged(this, defaults, [this](double) { emit changed(); });
    stored.terminalHeight.onChanged(this, defaults, [this](double) { emit changed(); });
}

double PanelSizes::previewWidth() const
{
    return WindowState::stored().previewWidth.value();
}

void PanelSizes::setPreviewWidth(double width)
{
    if (width == previewWidth())
        return;
    WindowState::stored().previewWidth.set(width); // announced through `changed`
}

double PanelSizes::terminalHeight() const
{
    return WindowState::stored().terminalHeight.value();
}

void PanelSizes::setTerminalHeight(double height)
{
    if (height == terminalHeight())
        return;
    WindowState::stored().terminalHeight.set(height); // announced through `changed`
}
