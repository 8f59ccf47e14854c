#include "views/window/PanelSizes.h"

#include "platform/UserDefaults.h"

const QString PanelSizes::previewWidthKey = QStringLiteral("previewWidth");
const QString PanelSizes::terminalHeightKey = QStringLiteral("terminalHeight");

PanelSizes& PanelSizes::shared()
{
    static PanelSizes* sizes = new PanelSizes;
    return *sizes;
}

double PanelSizes::previewWidth() const
{
    return UserDefaults::shared().number(previewWidthKey).value_or(defaultPreviewWidth);
}

void PanelSizes::setPreviewWidth(double width)
{
    if (width == previewWidth())
        return;
    UserDefaults::shared().set(previewWidthKey, width);
    emit changed();
}

double PanelSizes::terminalHeight() const
{
    return UserDefaults::shared().number(terminalHeightKey).value_or(defaultTerminalHeight);
}

void PanelSizes::setTerminalHeight(double height)
{
    if (height == terminalHeight())
        return;
    UserDefaults::shared().set(terminalHeightKey, height);
    emit changed();
}
