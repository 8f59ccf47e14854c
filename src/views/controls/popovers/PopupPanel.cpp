#include "views/controls/popovers/PopupPanel.h"

#include "platform/appearance/WindowCompositing.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/popovers/PopupChrome.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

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
    QPainterPath card;
    card.addRoundedRect(QRectF(m_chrome->cardRect().translated(m_chrome->pos())), PopupChrome::radius, PopupChrome::radius);
    setMask(QRegion(card.toFillPolygon().toPolygon()));
}

bool PopupPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_chrome && event->type() == QEvent::LayoutRequest)
        queueResize();
    if (watched == m_chrome && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        cutToShape();
    return QWidget::eventFilter(watched, event);
}

namespace {

// Whether the shortcut of `action` works in the window `window`: the action
// belongs to a widget of that window, or to a menu reached from one.
bool actsIn(const QAction* action, const QWidget* window, int depth = 0)
{
    if (depth > 8)
        return false;
    for (const QObject* holder : action->associatedObjects()) {
        if (const auto* menu = qobject_cast<const QMenu*>(holder)) {
            if (actsIn(menu->menuAction(), window, depth + 1))
                return true;
        } else if (const auto* widget = qobject_cast<const QWidget*>(holder)) {
            if (widget->window() == window)
                return true;
        }
    }
    return false;
}

// The enabled action of `window` whose window-wide shortcut is `keys`, else null.
QAction* windowShortcut(QWidget* window, QKeyCombination keys)
{
    const QKeySequence pressed(keys);
    for (QAction* action : window->findChildren<QAction*>()) {
        if (!action->isEnabled() || action->shortcutContext() == Qt::WidgetShortcut
            || action->shortcutContext() == Qt::WidgetWithChildrenShortcut)
            continue;
        if (action->shortcuts().contains(pressed) && actsIn(action, window))
            return action;
    }
    return nullptr;
}

} // namespace

void PopupPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (onEscape)
            onEscape();
        return;
    }
    // A key the content left alone that is a shortcut of the window under
    // the popover closes the popover (and every popover it was opened from)
    // and acts there, as a menu's would: it never stays behind for the
    // typing that follows.
    QList<QPointer<PopupPanel>> popovers{this};
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    while (auto* outer = qobject_cast<PopupPanel*>(owner)) {
        popovers.append(outer);
        owner = outer->parentWidget() ? outer->parentWidget()->window() : nullptr;
    }
    if (QAction* action = owner ? windowShortcut(owner, event->keyCombination()) : nullptr) {
        event->accept();
        for (const QPointer<PopupPanel>& popover : popovers) {
            if (popover && popover->onEscape)
                popover->onEscape();
        }
        action->trigger();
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
    QWidget::hideEvent(event);
    if (onClosed)
        onClosed();
}
