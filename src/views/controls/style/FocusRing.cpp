/*
 * Shows a ring around a control by reacting to the control's events through an event filter. Focus
 * that comes by other means than a click leads to follow(), which places, raises and shows the
 * ring; losing focus or being hidden hides it. Moves, resizes and parent changes lead there only
 * while the ring is showing.
 */
#include "views/controls/style/FocusRing.h"

#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>

FocusRing* FocusRing::attach(QWidget* control, std::function<qreal()> radius)
{
    return new FocusRing(control, std::move(radius));
}

FocusRing::FocusRing(QWidget* control, std::function<qreal()> radius)
    : QWidget(control->parentWidget()), m_control(control), m_radius(std::move(radius))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    control->installEventFilter(this);
    // Goes with the control, whichever is deleted first.
    connect(control, &QObject::destroyed, this, &QObject::deleteLater);
    ControlStyle::followTheme(this, [this] { update(); });
}

void FocusRing::follow()
{
    if (!m_control)
        return;
    if (parentWidget() != m_control->parentWidget()) {
        // A sibling must share the control's parent. setParent() also hides the ring, and show()
        // below brings it back.
        setParent(m_control->parentWidget());
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    const bool visible = m_control->hasFocus() && m_control->isVisible() && parentWidget();
    if (!visible) {
        hide();
        return;
    }
    setGeometry(m_control->geometry().adjusted(-ringWidth, -ringWidth, ringWidth, ringWidth));
    raise();
    show();
    update();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_control)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
            follow();
        break;
    case QEvent::FocusOut:
    case QEvent::Hide:
        hide();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ParentChange:
        // Without this test, resizing a control focused by a click would bring up its ring.
        if (isVisible())
            follow();
        break;
    default:
        break;
    }
    return false;
}

void FocusRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The ring's outer edge lies ringWidth outside the control, so its radius grows equally: 6
    // becomes 9.
    const qreal radius = (m_radius ? m_radius() : 0) + ringWidth;
    ControlStyle::strokeInside(painter, rect(), radius, ControlStyle::faded(Theme::accent, opacity), ringWidth);
}
