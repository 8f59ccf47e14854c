#include "views/window/OverlayStack.h"

#include "model/palette/PaletteState.h"
#include "model/info/InfoPanels.h"
#include "model/panels/PanelCatalog.h"
#include "model/window/DialogPanels.h"
#include "model/window/PanelCatalogRequest.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "services/themes/ThemeStore.h"
#include "views/info/InfoPanel.h"
#include "views/window/DialogView.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QTimer>
#include <algorithm>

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
    hide();
    host->installEventFilter(this);
    const auto follow = [this] { redraw(); };
    connect(&window.palette(), &PaletteState::isOpenChanged, this, follow);
    connect(&window, &WindowState::panelChanged, this, follow);
    connect(&window, &WindowState::dialogChanged, this, follow);
    // A dialog (a refusal of what a popover asked, say) comes over every
    // popover: they close first, as menus do, rather than covering it and
    // keeping its keys.
    connect(&window, &WindowState::dialogChanged, this, [this] {
        if (m_window.dialog())
            closePopovers();
    });
    // A view told apart by the theme is built again for a new theme.
    connect(&ThemeStore::shared(), &ThemeStore::revisionChanged, this, follow);
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { followFocus(now); });
    redraw();
}

// The views going as the stack goes move the focus: no longer followed.
OverlayStack::~OverlayStack()
{
    disconnect(m_focusWatch);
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

QWidget* OverlayStack::topView() const
{
    const QList<QString> ids = allPanels();
    for (auto id = ids.crbegin(); id != ids.crend(); ++id) {
        QWidget* shown = view(*id);
        if (shown && !shown->isHidden())
            return shown;
    }
    return nullptr;
}

QRect OverlayStack::coveredArea()
{
    if (!m_host)
        return {};
    QRect area = m_host->rect();
    // The host's menu bar (laid out by its layout) stays out of the stack:
    // its menus open with a panel shown, and leave the panel open.
    QWidget* bar = m_host->layout() ? m_host->layout()->menuBar() : nullptr;
    if (bar != m_menuBar) {
        if (m_menuBar)
            m_menuBar->removeEventFilter(this);
        m_menuBar = bar;
        if (bar)
            bar->installEventFilter(this);
    }
    if (bar && !bar->isHidden() && bar->parentWidget() == m_host)
        area.setTop(std::max(area.top(), bar->geometry().bottom() + 1));
    return area;
}

void OverlayStack::place()
{
    if (!m_host)
        return;
    setGeometry(coveredArea());
    for (const Shown& shown : std::as_const(m_shown)) {
        if (shown.view)
            shown.view->setGeometry(rect());
    }
}

void OverlayStack::redraw()
{
    if (m_host)
        setGeometry(coveredArea());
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
    // A view coming on top takes the keyboard from the one below; the top
    // one going hands it back to the view now on top.
    QWidget* top = topView();
    if (top != m_top) {
        m_top = top;
        QWidget* focused = QApplication::focusWidget();
        if (top && ((!focused && m_host && m_host->window()->isActiveWindow()) || liesUnder(focused)))
            giveKeyboard();
    }
    emit changed();
}

bool OverlayStack::liesUnder(const QWidget* widget) const
{
    const QWidget* top = topView();
    if (!top || !widget || !m_host || widget->window() != m_host->window())
        return false;
    if (widget == top || top->isAncestorOf(widget))
        return false;
    if (widget == m_host || widget->isAncestorOf(m_host))
        return true;
    // The host's child that holds the widget: the stack itself, or something
    // laid under it or over it (the host's children lie in that order).
    const QWidget* branch = widget;
    while (branch && branch->parentWidget() != m_host)
        branch = branch->parentWidget();
    if (!branch)
        return false;
    if (branch == this)
        return true;
    const QObjectList& layers = m_host->children();
    return layers.indexOf(branch) < layers.indexOf(this);
}

void OverlayStack::closePopovers()
{
    const QWidget* own = m_host->window();
    // Each close leaves the next popover (the one it was opened from) on top.
    for (int left = 16; left > 0; --left) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        const QWidget* opener = popup->parentWidget();
        while (opener && opener->windowType() == Qt::Popup)
            opener = opener->parentWidget() ? opener->parentWidget() : nullptr;
        if (!opener || opener->window() != own)
            return;
        popup->close();
    }
}

void OverlayStack::followFocus(QWidget* now)
{
    QWidget* top = topView();
    if (!top)
        return;
    if (!now) {
        // The widget with the keyboard went (hidden, deleted): the top view
        // takes it once the change is over, if nothing else did.
        QTimer::singleShot(0, this, [this] {
            if (!QApplication::focusWidget() && m_host && m_host->window()->isActiveWindow())
                giveKeyboard();
        });
        return;
    }
    if (now == top || top->isAncestorOf(now)) {
        for (Shown& shown : m_shown) {
            if (shown.view == top)
                shown.keyboard = now;
        }
        return;
    }
    if (liesUnder(now))
        giveKeyboard();
}

void OverlayStack::giveKeyboard()
{
    QWidget* top = topView();
    if (!top)
        return;
    QWidget* target = nullptr;
    for (const Shown& shown : std::as_const(m_shown)) {
        if (shown.view == top)
            target = shown.keyboard;
    }
    const auto takes = [top](const QWidget* widget) {
        return widget && (widget == top || top->isAncestorOf(widget)) && widget->isVisible() && widget->isEnabled();
    };
    if (!takes(target)) {
        target = top;
        if (top->focusPolicy() == Qt::NoFocus) {
            for (QWidget* next = top->nextInFocusChain(); next && next != top; next = next->nextInFocusChain()) {
                if (takes(next) && (next->focusPolicy() & Qt::TabFocus)) {
                    target = next;
                    break;
                }
            }
        }
    }
    if (QApplication::focusWidget() != target)
        target->setFocus(Qt::OtherFocusReason);
}

bool OverlayStack::focusNextPrevChild(bool next)
{
    // Tab, and a focused widget going, move the keyboard among the top
    // view's own widgets only.
    QWidget* top = topView();
    QWidget* focused = QApplication::focusWidget();
    if (!top) {
        // The last view went with the keyboard: it goes to no widget that
        // happens to follow in the window; the view's closing hands it to
        // the list (and the window reclaims it for the list otherwise).
        if (!focused || !isAncestorOf(focused))
            return QWidget::focusNextPrevChild(next);
        focused->clearFocus();
        return true;
    }
    QWidget* start = focused && (focused == top || top->isAncestorOf(focused)) ? focused : top;
    for (QWidget* candidate = next ? start->nextInFocusChain() : start->previousInFocusChain();
         candidate && candidate != start;
         candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain()) {
        if ((candidate == top || top->isAncestorOf(candidate)) && candidate->isVisible() && candidate->isEnabled()
            && (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    giveKeyboard();
    return true;
}

bool OverlayStack::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_host && (type == QEvent::Resize || type == QEvent::LayoutRequest))
        place();
    else if (watched == m_menuBar && (type == QEvent::Resize || type == QEvent::Move || type == QEvent::Show || type == QEvent::Hide))
        place();
    return QWidget::eventFilter(watched, event);
}
