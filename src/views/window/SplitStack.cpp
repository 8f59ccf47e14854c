/*
 * Divides a widget's length between one or two children by a bound fraction, with a thin line
 * between them. A single layout method sets the geometry; it runs on construction, on resizing, on
 * each drag step and after evening out. The divider measures the pointer's distance since the
 * press, and the stack turns that into a fraction relative to the one held when the drag began.
 * The fraction lives behind the binding, so each layout of two children reads it afresh.
 */
#include "views/window/SplitStack.h"

#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

SplitStack::SplitStack(Axis axis, Binding<double> fraction, int count, double minimum,
                       std::function<void()> onEvenOut, const std::function<QWidget*(int)>& content, QWidget* parent)
    : QWidget(parent)
    , m_axis(axis)
    , m_fraction(std::move(fraction))
    , m_count(std::clamp(count, 1, 2))
    , m_minimum(minimum)
    , m_onEvenOut(std::move(onEvenOut))
{
    // The callback runs only here, within the constructor, so it may capture locals by reference.
    // A null result leaves its slot empty, but the layout still reserves that child's share.
    for (int index = 0; index < m_count; ++index) {
        QWidget* widget = content(index);
        if (!widget)
            continue;
        widget->setParent(this);
        // setParent hides a widget, so it has to be shown again.
        widget->show();
        m_children[index] = widget;
    }
    if (m_count == 2) {
        m_divider = new SplitDivider(this);
        m_divider->raise();
    }
    relayout();
}

QWidget* SplitStack::child(int index) const
{
    return index >= 0 && index < m_count ? m_children[index].data() : nullptr;
}

QWidget* SplitStack::divider() const
{
    return m_divider.data();
}

double SplitStack::firstLength(double total, double fraction, double minimum)
{
    // With a minimum of 320 the even split applies up to a total of 641: 641 gives 320 to each
    // side of the line, 500 gives 249.5.
    if (total <= 2 * minimum + lineThickness)
        return (total - lineThickness) * 0.5;
    double length = fraction * total;
    if (length <= minimum)
        length = minimum;
    // Applied after the lower bound, so that the second child keeps its minimum too: total 1000,
    // fraction 0.95 and minimum 320 give 950, cut to 679, which leaves 320 after the line.
    length = std::min(length, total - lineThickness - minimum);
    return std::round(length);
}

double SplitStack::firstLength(double total) const
{
    return firstLength(total, m_fraction.get(), m_minimum);
}

double SplitStack::total() const
{
    return m_axis == Axis::horizontal ? width() : height();
}

void SplitStack::dragChanged(double translation)
{
    // The translation counts from the press, so it is added to the fraction at the start, not to
    // the current one. From 0.5 in 1000 points, steps of 100 and then 150 give 0.6 and 0.65. The
    // floor of 1 below keeps an empty stack from dividing by zero.
    const double start = m_dragStart.value_or(m_fraction.get());
    m_dragStart = start;
    const double next = std::clamp(start + translation / std::max(total(), 1.0), lowestFraction, highestFraction);
    m_fraction.set(next);
    relayout();
}

void SplitStack::dragEnded()
{
    // Otherwise the next drag would count from this one's starting fraction.
    m_dragStart.reset();
}

void SplitStack::evenOut()
{
    if (m_onEvenOut)
        m_onEvenOut();
    relayout();
}

void SplitStack::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void SplitStack::relayout()
{
    if (m_count < 2) {
        if (m_children[0])
            m_children[0]->setGeometry(rect());
        return;
    }
    // Whole pixels: the first child takes the whole part of its length, the
    // line the next pixel, the second child the rest.
    const int length = int(total());
    // The clamp covers tiny sizes: a length of 0 yields -0.5, floored to -1, and becomes 0.
    const int first = std::clamp(int(std::floor(firstLength(length))), 0, std::max(0, length - lineThickness));
    const int second = std::max(0, length - first - lineThickness);
    const bool across = m_axis == Axis::horizontal;
    const auto place = [&](QWidget* widget, int start, int extent) {
        if (!widget)
            return;
        widget->setGeometry(across ? QRect(start, 0, extent, height()) : QRect(0, start, width(), extent));
    };
    place(m_children[0], 0, first);
    place(m_children[1], first + lineThickness, second);
    // (9 - 1) / 2 = 4, so with a first length of 300 the strip covers 296 to 304 and the line sits
    // at 300.
    const int reach = (hitThickness - lineThickness) / 2;
    place(m_divider, first - reach, hitThickness);
    if (m_divider)
        m_divider->raise();
}

SplitDivider::SplitDivider(SplitStack* stack)
    : QWidget(stack)
    , m_stack(stack)
{
    // The strip outside the line stays unpainted, so the children show through it.
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(stack->axis() == SplitStack::Axis::horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    ControlStyle::followTheme(this, [this] { update(); });
}

void SplitDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int reach = (SplitStack::hitThickness - SplitStack::lineThickness) / 2;
    const QRect line = m_stack->axis() == SplitStack::Axis::horizontal
                           ? QRect(reach, 0, SplitStack::lineThickness, height())
                           : QRect(0, reach, width(), SplitStack::lineThickness);
    painter.fillRect(line, QColor(Theme::border));
}

void SplitDivider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressedAt = event->globalPosition();
}

void SplitDivider::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressedAt || !(event->buttons() & Qt::LeftButton))
        return;
    // Global coordinates, because the divider itself moves during the drag and local ones would
    // shift with it.
    const QPointF moved = event->globalPosition() - *m_pressedAt;
    m_stack->dragChanged(m_stack->axis() == SplitStack::Axis::horizontal ? moved.x() : moved.y());
}

void SplitDivider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressedAt.reset();
    m_stack->dragEnded();
}

void SplitDivider::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first click's release has cleared the press point and this handler sets none, so moving
    // before the second release does not drag.
    if (event->button() == Qt::LeftButton)
        m_stack->evenOut();
}
