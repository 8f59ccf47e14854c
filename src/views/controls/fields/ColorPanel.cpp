/*
 * Wraps one Qt colour dialog and passes its colour changes to a single target. The dialog's signal
 * leads to the target's changed, which reads the colour back from the panel and hands it to
 * onChange.
 */
#include "views/controls/fields/ColorPanel.h"

#include <QColorDialog>

// Starts with a callback that does nothing, for the owner to replace; an empty one is also
// accepted by changed.
ColorPanelTarget::ColorPanelTarget(QObject* parent) : QObject(parent), onChange([](const QColor&) {}) {}

void ColorPanelTarget::changed(const ColorPanel& panel)
{
    if (onChange)
        onChange(panel.color());
}

ColorPanel& ColorPanel::shared()
{
    // Lives as long as the process.
    static auto* panel = new ColorPanel;
    return *panel;
}

ColorPanel::ColorPanel() : m_dialog(new QColorDialog)
{
    // Picking takes effect at once: the panel has no OK or Cancel.
    m_dialog->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    m_dialog->setModal(false);
    connect(m_dialog, &QColorDialog::currentColorChanged, this, [this] {
        if (m_target)
            m_target->changed(*this);
    });
}

QColor ColorPanel::color() const
{
    return m_dialog->currentColor();
}

void ColorPanel::setColor(const QColor& color)
{
    m_dialog->setCurrentColor(color);
}

void ColorPanel::setShowsAlpha(bool shows)
{
    m_dialog->setOption(QColorDialog::ShowAlphaChannel, shows);
}

bool ColorPanel::showsAlpha() const
{
    return m_dialog->testOption(QColorDialog::ShowAlphaChannel);
}

// Replaces the former target, which hears nothing more; null leaves changes unreported. The new
// target is not told the present colour here.
void ColorPanel::setTarget(ColorPanelTarget* target)
{
    m_target = target;
}

void ColorPanel::orderFront()
{
    // Showing a dialog that is already visible does not bring it forward, hence the two calls
    // after it.
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

bool ColorPanel::isVisible() const
{
    return m_dialog->isVisible();
}
