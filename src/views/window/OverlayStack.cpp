#include "views/window/OverlayStack.h"

#include "model/palette/PaletteState.h"
#include "model/panels/PanelCatalog.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "services/themes/ThemeStore.h"
#include "views/info/InfoPanel.h"
#include "views/window/DialogView.h"
#include "views/window/PanelViews.h"

#include <QEvent>

QList<QString> OverlayStack::allPanels()
{
    QList<QString> ids;
    for (const PanelRow& row : PanelCatalog::rows()) {
        if (coversWindow(row.placement))
            ids.append(row.id);
    }
    return ids;
}

bool OverlayStack::shows(const QString& id, const WindowState& window)
{
    return PanelCatalog::request(id, window).has_value();
}

QVariant OverlayStack::identity(const QString& id, const WindowState& window)
{
    const std::optional<PanelRequest> request = PanelCatalog::request(id, window);
    return request ? PanelCatalog::identity(*request) : QVariant();
}

OverlayStack::OverlayStack(WindowState& window, WindowFocus& focus, QWidget* host)
    : QWidget(host), m_window(window), m_focus(focus), m_host(host)
{
    PanelViews::install();
    hide();
    host->installEventFilter(this);
    const auto follow = [this] { redraw(); };
    connect(&window.palette(), &PaletteState::isOpenChanged, this, follow);
    connect(&window, &WindowState::panelChanged, this, follow);
    connect(&window, &WindowState::dialogChanged, this, follow);
    // A view told apart by the theme is built again for a new theme.
    connect(&ThemeStore::shared(), &ThemeStore::revisionChanged, this, follow);
    redraw();
}

InfoPanel* OverlayStack::infoPanel() const
{
    return qobject_cast<InfoPanel*>(view(PanelCatalog::info));
}

QWidget* OverlayStack::view(const QString& id) const
{
    return m_shown.value(id).view.data();
}

DialogView* OverlayStack::dialogView() const
{
    return qobject_cast<DialogView*>(view(PanelCatalog::dialog));
}

QList<QString> OverlayStack::shownPanels() const
{
    QList<QString> ids;
    for (const QString& id : allPanels()) {
        if (view(id))
            ids.append(id);
    }
    return ids;
}

void OverlayStack::redraw()
{
    if (m_host)
        setGeometry(m_host->rect());
    bool any = false;
    for (const QString& id : allPanels()) {
        Shown& shown = m_shown[id];
        const std::optional<PanelRequest> request = PanelCatalog::request(id, m_window);
        const QVariant identity = request ? PanelCatalog::identity(*request) : QVariant();
        if (shown.view && (!request || shown.identity != identity)) {
            QWidget* old = shown.view;
            shown.view = nullptr;
            old->hide();
            old->deleteLater();
        }
        if (request && !shown.view) {
            if (const PanelCatalog::Factory build = PanelCatalog::factory(id)) {
                shown.view = build(m_window, m_focus, *request, this);
                shown.identity = identity;
            }
        }
        if (!shown.view) {
            m_shown.remove(id);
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
