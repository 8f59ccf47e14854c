#include "views/window/OverlayStack.h"

#include "model/window/DialogRequest.h"
#include "model/window/WindowState.h"
#include "model/palette/PaletteState.h"
#include "services/themes/ThemeStore.h"
#include "views/info/InfoPanel.h"
#include "views/palette/PaletteView.h"
#include "views/window/DialogView.h"
#include "views/window/WindowFocus.h"

#include <QEvent>

QList<OverlayStack::Layer> OverlayStack::allLayers()
{
    return {Layer::palette, Layer::info,        Layer::batchRename, Layer::connect, Layer::review,
            Layer::cleanUp, Layer::space,       Layer::duplicates,  Layer::findInFiles, Layer::compare,
            Layer::welcome, Layer::customize,   Layer::dialog};
}

bool OverlayStack::shows(Layer layer, const WindowState& window)
{
    switch (layer) {
    case Layer::palette:
        return window.palette().isOpen();
    case Layer::info:
        return window.infoFor().has_value();
    case Layer::batchRename:
        return window.batchRenaming().has_value();
    case Layer::connect:
        return window.isConnecting();
    case Layer::review:
        return window.reviewing().has_value();
    case Layer::cleanUp:
        return window.cleaningUp().has_value();
    case Layer::space:
        return window.showingSpace().has_value();
    case Layer::duplicates:
        return window.findingDuplicates().has_value();
    case Layer::findInFiles:
        return window.findingInFiles().has_value();
    case Layer::compare:
        return window.comparing() && window.comparing()->size() == 2;
    case Layer::welcome:
        return window.isWelcoming();
    case Layer::customize:
        return window.customizing().has_value();
    case Layer::dialog:
        return window.dialog() != nullptr;
    }
    return false;
}

QVariant OverlayStack::identity(Layer layer, const WindowState& window)
{
    switch (layer) {
    case Layer::info:
        return window.infoFor() ? QVariant(QStringList(*window.infoFor())) : QVariant();
    case Layer::customize:
        return ThemeStore::shared().revision();
    case Layer::dialog:
        return window.dialog() ? QVariant(window.dialog()->id) : QVariant();
    default:
        return {};
    }
}

OverlayStack::Builder OverlayStack::builder(Layer layer)
{
    switch (layer) {
    case Layer::info:
        return [](WindowState& window, WindowFocus& focus, QWidget* parent) -> QWidget* {
            return new InfoPanel(window, *window.infoFor(), focus, parent);
        };
    case Layer::palette:
        return [](WindowState& window, WindowFocus& focus, QWidget* parent) -> QWidget* {
            return new PaletteView(window, focus, parent);
        };
    case Layer::dialog:
        return [](WindowState& window, WindowFocus&, QWidget* parent) -> QWidget* {
            return new DialogView(window.dialog(), parent);
        };
    default:
        // The panels and the sheets bring their views with them.
        return {};
    }
}

OverlayStack::OverlayStack(WindowState& window, WindowFocus& focus, QWidget* host)
    : QWidget(host), m_window(window), m_focus(focus), m_host(host)
{
    hide();
    host->installEventFilter(this);
    const auto follow = [this] { redraw(); };
    connect(&window.palette(), &PaletteState::isOpenChanged, this, follow);
    connect(&window, &WindowState::infoForChanged, this, follow);
    connect(&window, &WindowState::batchRenamingChanged, this, follow);
    connect(&window, &WindowState::isConnectingChanged, this, follow);
    connect(&window, &WindowState::reviewingChanged, this, follow);
    connect(&window, &WindowState::cleaningUpChanged, this, follow);
    connect(&window, &WindowState::showingSpaceChanged, this, follow);
    connect(&window, &WindowState::findingDuplicatesChanged, this, follow);
    connect(&window, &WindowState::findingInFilesChanged, this, follow);
    connect(&window, &WindowState::comparingChanged, this, follow);
    connect(&window, &WindowState::isWelcomingChanged, this, follow);
    connect(&window, &WindowState::customizingChanged, this, follow);
    connect(&window, &WindowState::dialogChanged, this, follow);
    connect(&ThemeStore::shared(), &ThemeStore::revisionChanged, this, [this] {
        if (view(Layer::customize))
            redraw();
    });
    redraw();
}

InfoPanel* OverlayStack::infoPanel() const
{
    return qobject_cast<InfoPanel*>(view(Layer::info));
}

QWidget* OverlayStack::view(Layer layer) const
{
    return m_shown.value(int(layer)).view.data();
}

DialogView* OverlayStack::dialogView() const
{
    return qobject_cast<DialogView*>(view(Layer::dialog));
}

QList<OverlayStack::Layer> OverlayStack::shownLayers() const
{
    QList<Layer> layers;
    for (const Layer layer : allLayers()) {
        if (view(layer))
            layers.append(layer);
    }
    return layers;
}

void OverlayStack::redraw()
{
    if (m_host)
        setGeometry(m_host->rect());
    bool any = false;
    for (const Layer layer : allLayers()) {
        const int key = int(layer);
        Shown& shown = m_shown[key];
        const bool wanted = shows(layer, m_window);
        const QVariant id = wanted ? identity(layer, m_window) : QVariant();
        if (shown.view && (!wanted || shown.identity != id)) {
            QWidget* old = shown.view;
            shown.view = nullptr;
            old->hide();
            old->deleteLater();
        }
        if (wanted && !shown.view) {
            if (const Builder build = builder(layer)) {
                shown.view = build(m_window, m_focus, this);
                shown.identity = id;
            }
        }
        if (!shown.view) {
            m_shown.remove(key);
            continue;
        }
        any = true;
        shown.view->setGeometry(rect());
        shown.view->raise();
        shown.view->show();
    }
    if (any && m_host) {
        show();
        raise();
    } else {
        hide();
    }
    emit changed();
}

bool OverlayStack::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Resize) {
        setGeometry(m_host->rect());
        for (const Shown& shown : std::as_const(m_shown)) {
            if (shown.view)
                shown.view->setGeometry(rect());
        }
    }
    return QWidget::eventFilter(watched, event);
}
