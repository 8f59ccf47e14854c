#include "views/controls/PopupPanel.h"

#include "platform/WindowCompositing.h"
#include "views/controls/PopupChrome.h"

#include <QApplication>
#include <QKeyEvent>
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
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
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
    QWidget::hideEvent(event);
    if (onClosed)
        onClosed();
}
