/*
 * Lays out a row or column of widgets that can be dragged into a new order, and turns mouse events
 * on an item into drag callbacks. Resting frames come from the items' size hints; placing adds
 * each item's offset along the axis and jumps, holds or slides it there. The position last drawn
 * is kept per item, so a new slide starts where the previous one had got to. The handle moves
 * nothing itself: it reports the press point and the current point, and the end of the drag.
 */
#include "views/controls/layout/ReorderContainer.h"

#include "views/controls/style/ControlStyle.h"

#include <QEasingCurve>
#include <QLineF>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal reorderShadowOpacity = 0.18;
constexpr qreal reorderShadowBlur = 8;
constexpr qreal reorderShadowOffset = 3;

} // namespace

ReorderContainer::ReorderContainer(ReorderAxis axis, int spacing, QWidget* parent)
    : QWidget(parent), m_axis(axis), m_spacing(spacing), m_slide(new QVariantAnimation(this)),
      m_shadow(ControlStyle::themeRadius(), reorderShadowOpacity, reorderShadowBlur, reorderShadowOffset)
{
    m_slide->setStartValue(0.0);
    m_slide->setEndValue(1.0);
    // A damped spring that settles without overshoot.
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    // Each step blends start and target: from 40 to 100 at progress 0.5 gives 70. Lifted items are
    // skipped, since a slide must not pull them away from the drag.
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double progress = value.toDouble();
        for (QWidget* item : std::as_const(m_items)) {
            if (lifted(item) || !m_to.contains(item))
                continue;
            const double from = m_from.value(item, m_to.value(item));
            moveItem(item, from + (m_to.value(item) - from) * progress);
        }
    });
}

// Widgets that left the list are only forgotten, not hidden or deleted. Without a remembered
// position, one that comes back is placed at once instead of sliding in from its old place.
void ReorderContainer::setItems(const QList<QWidget*>& widgets)
{
    for (QWidget* old : std::as_const(m_items)) {
        if (!widgets.contains(old)) {
            m_shown.remove(old);
            m_from.remove(old);
            m_to.remove(old);
        }
    }
    m_items = widgets;
    for (QWidget* item : widgets) {
        if (item->parentWidget() != this)
            item->setParent(this);
        // Changing the parent hides a widget, so it has to be shown again.
        item->show();
    }
    updateGeometry();
    reportFrames();
    // During a drag the items keep where they are drawn until the drag's
    // next step moves them.
    const bool dragging = std::any_of(m_items.cbegin(), m_items.cend(), [this](QWidget* item) { return lifted(item); });
    place(dragging ? -1 : 0);
}

void ReorderContainer::setTrailing(QWidget* widget)
{
    m_trailing = widget;
    if (widget) {
        widget->setParent(this);
        widget->show();
    }
    updateGeometry();
    placeTrailing(restingFrames());
}

// The trailing widget follows the last resting frame plus one gap, or starts at 0 when there are
// no items. Drag offsets play no part, so it stays still while items move.
void ReorderContainer::placeTrailing(const QList<QRectF>& frames)
{
    if (!m_trailing)
        return;
    const QSize size = m_trailing->sizeHint();
    const double start = frames.isEmpty() ? 0
        : (m_axis == ReorderAxis::horizontal ? frames.last().right() : frames.last().bottom()) + m_spacing;
    if (m_axis == ReorderAxis::horizontal)
        m_trailing->setGeometry(int(start), (height() - size.height()) / 2, size.width(), size.height());
    else
        m_trailing->setGeometry((width() - size.width()) / 2, int(start), size.width(), size.height());
}

void ReorderContainer::setFillsAcross(bool fills)
{
    if (m_fillsAcross == fills)
        return;
    m_fillsAcross = fills;
    reportFrames();
    place(0);
}

QRectF ReorderContainer::restingFrame(int index) const
{
    // An index out of range yields an empty rectangle.
    return restingFrames().value(index);
}

// Frames ignore drag offsets: two items 30 and 50 wide with spacing 4 start at 0 and 34 even while
// one is being dragged. Across the axis they depend on the container's own size, so a resize calls
// for new ones.
QList<QRectF> ReorderContainer::restingFrames() const
{
    QList<QRectF> frames;
    double start = 0;
    for (QWidget* item : m_items) {
        const QSize size = item->sizeHint();
        if (m_axis == ReorderAxis::horizontal) {
            if (m_fillsAcross)
                frames.append(QRectF(start, 0, size.width(), height()));
            else
                frames.append(QRectF(start, std::round((height() - size.height()) / 2.0), size.width(), size.height()));
            start += size.width() + m_spacing;
        } else {
            if (m_fillsAcross)
                frames.append(QRectF(0, start, width(), size.height()));
            else
                frames.append(QRectF(std::round((width() - size.width()) / 2.0), start, size.width(), size.height()));
            start += size.height() + m_spacing;
        }
    }
    return frames;
}

QSize ReorderContainer::sizeHint() const
{
    int along = 0;
    int across = 0;
    for (QWidget* item : m_items) {
        const QSize size = item->sizeHint();
        along += m_axis == ReorderAxis::horizontal ? size.width() : size.height();
        across = std::max(across, m_axis == ReorderAxis::horizontal ? size.height() : size.width());
    }
    // Gaps lie only between items: three items of 30 with spacing 4 take 90 + 8 = 98. The trailing
    // widget adds its own gap only when items precede it.
    if (!m_items.isEmpty())
        along += m_spacing * int(m_items.size() - 1);
    if (m_trailing) {
        const QSize size = m_trailing->sizeHint();
        along += (m_items.isEmpty() ? 0 : m_spacing) + (m_axis == ReorderAxis::horizontal ? size.width() : size.height());
        across = std::max(across, m_axis == ReorderAxis::horizontal ? size.height() : size.width());
    }
    return m_axis == ReorderAxis::horizontal ? QSize(along, across) : QSize(across, along);
}

// The duration selects the mode: 0 jumps to the target, a negative value keeps items where they
// were last drawn, and a positive one slides them there. Lifted items and items not placed before
// go straight to their target in every mode.
void ReorderContainer::place(int durationMs)
{
    const QList<QRectF> frames = restingFrames();
    placeTrailing(frames);
    // The running slide stops before its start and end positions are rebuilt; the positions it
    // reached remain in m_shown.
    m_slide->stop();
    m_from.clear();
    m_to.clear();
    bool animate = false;
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        QWidget* item = m_items[index];
        const QRectF& frame = frames[index];
        const double rest = m_axis == ReorderAxis::horizontal ? frame.x() : frame.y();
        const double target = rest + offset(item);
        // Across the axis the item always sits at its resting place.
        item->resize(frame.size().toSize());
        if (m_axis == ReorderAxis::horizontal)
            item->move(item->x(), int(frame.y()));
        else
            item->move(int(frame.x()), item->y());
        const bool known = m_shown.contains(item);
        if (lifted(item) || !known || durationMs == 0) {
            moveItem(item, target);
            continue;
        }
        if (durationMs < 0) {
            moveItem(item, m_shown.value(item));
            continue;
        }
        m_from.insert(item, m_shown.value(item));
        m_to.insert(item, target);
        // The slide runs only if at least one item has somewhere to go.
        animate = animate || m_shown.value(item) != target;
    }
    if (animate) {
        m_slide->setDuration(durationMs);
        m_slide->start();
    }
    updateLook();
}

// The exact position is remembered while the widget moves to the nearest whole pixel, so an
// interrupted slide resumes without rounding error.
void ReorderContainer::moveItem(QWidget* item, double start)
{
    m_shown.insert(item, start);
    const int at = int(std::lround(start));
    if (m_axis == ReorderAxis::horizontal)
        item->move(at, item->y());
    else
        item->move(item->x(), at);
    // The container paints the shadow of a lifted item, so it must repaint whenever that item
    // moves.
    if (lifted(item))
        update();
}

// The opacity effect also marks an item as already lifted, so it is installed once per lift; items
// should not carry an opacity effect of their own. Setting a null effect deletes the old one.
void ReorderContainer::updateLook()
{
    for (QWidget* item : std::as_const(m_items)) {
        const bool up = lifted(item);
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(item->graphicsEffect());
        if (up && !effect) {
            effect = new QGraphicsOpacityEffect(item);
            effect->setOpacity(liftedOpacity);
            item->setGraphicsEffect(effect);
        } else if (!up && effect) {
            item->setGraphicsEffect(nullptr);
        }
        if (up)
            item->raise();
    }
    update();
}

void ReorderContainer::reportFrames()
{
    const QList<QRectF> frames = restingFrames();
    // Unchanged frames are not reported again, but an empty list always is.
    if (frames == m_reported && !frames.isEmpty())
        return;
    m_reported = frames;
    if (!onFrames)
        return;
    QList<QPair<QWidget*, QRectF>> report;
    for (qsizetype index = 0; index < m_items.size(); ++index)
        report.append({m_items[index], frames[index]});
    onFrames(report);
}

bool ReorderContainer::event(QEvent* event)
{
    // Without a layout of its own, the container receives this event when a child's size hint
    // changes, and has to pass the change upwards and place the items again itself.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        reportFrames();
        const bool dragging = std::any_of(m_items.cbegin(), m_items.cend(), [this](QWidget* item) { return lifted(item); });
        place(dragging ? -1 : 0);
    }
    return QWidget::event(event);
}

void ReorderContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    reportFrames();
    const bool dragging = std::any_of(m_items.cbegin(), m_items.cend(), [this](QWidget* item) { return lifted(item); });
    place(dragging ? -1 : 0);
}

void ReorderContainer::paintEvent(QPaintEvent*)
{
    for (QWidget* item : std::as_const(m_items)) {
        if (!lifted(item))
            continue;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Children paint above their parent, so the shadow appears beneath the lifted item.
        m_shadow.paint(painter, QRectF(item->geometry()), devicePixelRatioF());
    }
}

// ReorderHandle

ReorderHandle::ReorderHandle(QWidget* item, ReorderContainer* container, std::function<void(QPointF, QPointF)> changed,
                             std::function<void()> ended)
    : QObject(item), m_container(container), m_changed(std::move(changed)), m_ended(std::move(ended))
{
    // The handle is also a child of the item, so it is deleted along with it.
    item->installEventFilter(this);
}

// Positions are taken in the container's coordinates because the item moves during the drag, which
// would shift its local ones. Without a container they stay global.
QPointF ReorderHandle::location(const QMouseEvent& event) const
{
    return m_container ? QPointF(m_container->mapFromGlobal(event.globalPosition())) : event.globalPosition();
}

// Presses and short moves pass through, so the item still works as a click target. Once a drag has
// begun, its moves and its release are consumed, so the item does not take the drop for a click.
bool ReorderHandle::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto& press = static_cast<const QMouseEvent&>(*event);
        if (press.button() == Qt::LeftButton) {
            m_pressedAt = location(press);
            m_dragging = false;
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto& move = static_cast<const QMouseEvent&>(*event);
        if (!m_pressedAt || !(move.buttons() & Qt::LeftButton))
            break;
        const QPointF now = location(move);
        // The distance counts only until the drag starts; moving back near the press point does
        // not end it.
        if (!m_dragging && QLineF(*m_pressedAt, now).length() < minimumDistance)
            break;
        m_dragging = true;
        if (m_changed)
            m_changed(*m_pressedAt, now);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto& release = static_cast<const QMouseEvent&>(*event);
        if (release.button() != Qt::LeftButton)
            break;
        const bool dragged = m_dragging;
        // State is cleared before the callback runs, so the handle is already ready for the next
        // press.
        m_pressedAt.reset();
        m_dragging = false;
        if (dragged) {
            if (m_ended)
                m_ended();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
