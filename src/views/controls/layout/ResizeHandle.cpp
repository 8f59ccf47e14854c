/*
 * Draws a thin divider and turns pointer drags near it into new values of a bound size. A wider
 * strip, a sibling of the line when there is a parent, takes the mouse and forwards it as press,
 * drag and release. The line in turn keeps the strip placed over itself, following its own move,
 * show and reparent events and watching the parent for added children.
 */
#include "views/controls/layout/ResizeHandle.h"

#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// The invisible strip over a resize handle's line.
class ResizeHandleStrip : public QWidget {
public:
    ResizeHandleStrip(ResizeHandle* handle, QWidget* parent)
        : QWidget(parent), m_handle(handle)
    {
        setAttribute(Qt::WA_NoSystemBackground);
        setCursor(handle->axis() == ResizeHandle::Axis::horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && m_handle)
            m_handle->pressAt(event->globalPosition());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if ((event->buttons() & Qt::LeftButton) && m_handle)
            m_handle->dragTo(event->globalPosition());
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && m_handle)
            m_handle->release();
    }

private:
    QPointer<ResizeHandle> m_handle;
};

} // namespace

// Raising the upper bound to at least `lower` keeps std::clamp defined in builds where the
// assertion is compiled out.
ResizeHandle::ResizeHandle(Axis axis, Binding<double> size, double lower, double upper, QWidget* parent)
    : QWidget(parent), m_axis(axis), m_size(std::move(size)), m_lower(lower), m_upper(std::max(lower, upper))
{
    Q_ASSERT(lower <= upper);
    if (axis == Axis::horizontal)
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    else
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Under the parent the strip can extend past the line, which would clip a child of its own;
    // without a parent it has to live inside the handle.
    m_strip = new ResizeHandleStrip(this, parent ? parent : this);
    if (parent)
        parent->installEventFilter(this);
    placeStrip();
    ControlStyle::followTheme(this, [this] { update(); });
}

ResizeHandle::~ResizeHandle()
{
    // A strip under the parent is not deleted along with the handle's children, so it goes here;
    // the pointer is null if the parent destroyed it first.
    if (m_strip && m_strip->parent() != this)
        delete m_strip;
}

QSize ResizeHandle::sizeHint() const
{
    // The line; the other side follows the container.
    return {1, 1};
}

void ResizeHandle::pressAt(const QPointF& global)
{
    m_pressedAt = global;
    m_dragging = false;
}

void ResizeHandle::dragTo(const QPointF& global)
{
    if (!m_pressedAt)
        return;
    const QPointF translation = global - *m_pressedAt;
    if (!m_dragging) {
        if (std::hypot(translation.x(), translation.y()) < minimumDistance)
            return;
        m_dragging = true;
    }
    // The start size is read once, at the first real movement, so a plain click leaves the size
    // alone and steps do not add up. From a start of 200, a pointer 30 to the left gives 200 -
    // (-30) = 230, then clamped to the range.
    const double s = m_start ? *m_start : m_size.get();
    m_start = s;
    const double t = m_axis == Axis::horizontal ? translation.x() : translation.y();
    m_size.set(std::clamp(s - t, m_lower, m_upper));
}

void ResizeHandle::release()
{
    m_pressedAt.reset();
    m_dragging = false;
    m_start.reset();
}

void ResizeHandle::placeStrip()
{
    if (!m_strip)
        return;
    if (m_strip->parentWidget() != parentWidget() && parentWidget()) {
        m_strip->setParent(parentWidget());
        parentWidget()->installEventFilter(this);
        m_strip->setCursor(m_axis == Axis::horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    }
    // A 1-point vertical line at x 200 gets a strip that starts at x 196 and is 9 wide.
    QRect area;
    if (m_strip->parentWidget() == this)
        area = rect();
    else if (m_axis == Axis::horizontal)
        area = QRect(x() - reach, y(), width() + 2 * reach, height());
    else
        area = QRect(x(), y() - reach, width(), height() + 2 * reach);
    m_strip->setGeometry(area);
    // Hiding the line does not hide a sibling, so the strip copies its state.
    m_strip->setVisible(!isHidden());
    m_strip->raise();
}

bool ResizeHandle::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
    case QEvent::ZOrderChange:
        placeStrip();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool ResizeHandle::eventFilter(QObject* watched, QEvent* event)
{
    // Views added after the handle must not cover its strip.
    if (watched == parentWidget() && m_strip
        && (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished)
        && static_cast<QChildEvent*>(event)->child() != m_strip)
        m_strip->raise();
    return QWidget::eventFilter(watched, event);
}

void ResizeHandle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::border.color());
}
