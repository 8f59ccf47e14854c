#include "views/controls/popovers/PopupPanel.h"

#include "platform/appearance/WindowCompositing.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/popovers/PopupChrome.h"
#include "views/controls/style/ControlStyle.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <utility>

PopupPanel::PopupPanel(QWidget* parentWindow)
    : QWidget(parentWindow, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      m_chrome(new PopupChrome(nullptr, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The press that closes the panel is handed on by the panel itself.
    setAttribute(Qt::WA_NoMouseReplay);
    auto* layout = Layouts::column(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_chrome);
    m_chrome->installEventFilter(this);
}

void PopupPanel::queueResize()
{
    if (m_resizeQueued)
        return;
    m_resizeQueued = true;
    QTimer::singleShot(0, this, [self = QPointer<PopupPanel>(this)] {
        if (!self)
            return;
        self->m_resizeQueued = false;
        if (self->onResize)
            self->onResize();
    });
}

bool PopupPanel::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest)
        queueResize();
    return QWidget::event(event);
}

void PopupPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    cutToShape();
    lendWindowShortcuts();
}

void PopupPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    cutToShape();
}

void PopupPanel::cutToShape()
{
    if (WindowCompositing::isActive()) {
        clearMask();
        return;
    }
    // The card's own shape, as the chrome fills it.
    const QPainterPath card =
        ControlStyle::continuousRect(QRectF(m_chrome->cardRect().translated(m_chrome->pos())), PopupChrome::radius);
    setMask(QRegion(card.toFillPolygon().toPolygon()));
}

bool PopupPanel::eventFilter(QObject* watched, QEvent* event)
{
    // A shortcut of the window pressed in the popover closes it (and every
    // popover it was opened from) before it acts there, as a menu's would: it
    // never stays behind for the typing that follows.
    if (event->type() == QEvent::Shortcut && isVisible() && m_lent.contains(watched)) {
        for (const QPointer<PopupPanel>& popover : openedFrom()) {
            if (popover && popover->onEscape)
                popover->onEscape();
        }
        return false;
    }
    if (watched == m_chrome && event->type() == QEvent::LayoutRequest)
        queueResize();
    if (watched == m_chrome && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        cutToShape();
    return QWidget::eventFilter(watched, event);
}

namespace {

// Adds `actions` to `found`, with the actions of the menus they open, at any
// depth: the menu bar's menus are windows of their own, so their items are
// reached only through the bar's menu actions.
void collectActions(const QList<QAction*>& actions, QList<QAction*>& found)
{
    for (QAction* action : actions) {
        if (found.contains(action))
            continue;
        found.append(action);
        if (auto* menu = action->menu<QMenu*>())
            collectActions(menu->actions(), found);
    }
}

// The actions whose shortcuts work across `window`: those held by a shown,
// enabled widget of that window (a menu bar kept by the desktop counts as
// shown), or by a menu opened from one, with a window-wide shortcut.
QList<QAction*> windowShortcuts(QWidget* window)
{
    QList<QAction*> actions;
    QList<QWidget*> holders{window};
    holders += window->findChildren<QWidget*>();
    for (QWidget* holder : std::as_const(holders)) {
        const auto* bar = qobject_cast<const QMenuBar*>(holder);
        const bool shown = holder->isVisible() || (bar && bar->isNativeMenuBar());
        if (holder->window() == window && shown && holder->isEnabled())
            collectActions(holder->actions(), actions);
    }
    erase_if(actions, [](const QAction* action) {
        return action->shortcuts().isEmpty() || action->shortcutContext() == Qt::WidgetShortcut
            || action->shortcutContext() == Qt::WidgetWithChildrenShortcut;
    });
    return actions;
}

} // namespace

QList<QPointer<PopupPanel>> PopupPanel::openedFrom(QWidget** owner)
{
    QList<QPointer<PopupPanel>> popovers{this};
    QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    while (auto* outer = qobject_cast<PopupPanel*>(window)) {
        popovers.append(outer);
        window = outer->parentWidget() ? outer->parentWidget()->window() : nullptr;
    }
    if (owner)
        *owner = window;
    return popovers;
}

void PopupPanel::lendWindowShortcuts()
{
    // A popup takes the keyboard, and the toolkit then matches shortcuts only
    // in the popup: the shortcuts of the window under it are lent to it while
    // it is shown, so that they are matched as the window would match them
    // (after the focused field has claimed its own keys).
    QWidget* owner = nullptr;
    openedFrom(&owner);
    if (!owner || !m_lent.isEmpty())
        return;
    for (QAction* action : windowShortcuts(owner)) {
        addAction(action);
        action->installEventFilter(this);
        m_lent.append(action);
    }
}

void PopupPanel::returnWindowShortcuts()
{
    for (const QPointer<QAction>& action : std::exchange(m_lent, {})) {
        if (!action)
            continue;
        action->removeEventFilter(this);
        removeAction(action);
    }
}

void PopupPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (onEscape)
            onEscape();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PopupPanel::mousePressEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    const QPoint global = event->globalPosition().toPoint();
    const Qt::MouseButton button = event->button();
    const Qt::MouseButtons buttons = event->buttons();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const QPointingDevice* device = event->pointingDevice();
    // Qt clears this on every mouse event; set again, so Qt never replays the press as well.
    setAttribute(Qt::WA_NoMouseReplay);
    close();

    QWidget* target = QApplication::widgetAt(global);
    if (!target)
        return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != target->window() && !modal->isAncestorOf(target))
        return;
    QWindow* window = target->window()->windowHandle();
    if (!window)
        return;
    const QPointF local = window->mapFromGlobal(global);
    QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, local, local, QPointF(global), button,
                                                        buttons, modifiers, device));
}

void PopupPanel::hideEvent(QHideEvent* event)
{
    returnWindowShortcuts();
    QWidget::hideEvent(event);
    if (onClosed)
        onClosed();
}
