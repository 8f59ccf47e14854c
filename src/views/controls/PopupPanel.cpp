#include "views/controls/PopupPanel.h"

#include "views/controls/PopupChrome.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

PopupPanel::PopupPanel(QWidget* parentWindow)
    : QWidget(parentWindow, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      m_chrome(new PopupChrome(nullptr, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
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

bool PopupPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_chrome && event->type() == QEvent::LayoutRequest)
        queueResize();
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

void PopupPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (onClosed)
        onClosed();
}
