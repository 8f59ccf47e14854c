#pragma once

#include "support/Binding.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class SplitDivider;

// Two children along one axis with a draggable divider between them: a
// 1-point line under a 9-point strip that reaches over both children. The
// first child's share of the length is the bound `fraction`; a drag writes it
// (kept within 0.05…0.95), a double click on the divider runs `onEvenOut`.
// Each child gets at least `minimum` points while the space allows; below
// that both get half. With `count` 1 the first child stands alone.
class SplitStack : public QWidget {
    Q_OBJECT
public:
    enum class Axis {
        horizontal, // side by side; the divider is a vertical line
        vertical,   // stacked; the divider is a horizontal line
    };

    static constexpr int lineThickness = 1;
    static constexpr int hitThickness = 9;
    static constexpr double lowestFraction = 0.05;
    static constexpr double highestFraction = 0.95;

    SplitStack(Axis axis, Binding<double> fraction, int count, double minimum, std::function<void()> onEvenOut,
               const std::function<QWidget*(int)>& content, QWidget* parent = nullptr);

    Axis axis() const { return m_axis; }
    int count() const { return m_count; }
    QWidget* child(int index) const;
    // The divider (its hit strip); null with one child.
    QWidget* divider() const;

    // The first child's length in `total` points.
    double firstLength(double total) const;
    static double firstLength(double total, double fraction, double minimum);

    // The fraction at the start of the drag in progress; none between drags.
    const std::optional<double>& dragStart() const { return m_dragStart; }
    // A drag of the divider by `translation` points along the axis since it
    // began, and its end.
    void dragChanged(double translation);
    void dragEnded();
    void evenOut();

    // Lays the children out again (after the fraction changed elsewhere).
    void relayout();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    double total() const;

    Axis m_axis;
    Binding<double> m_fraction;
    int m_count;
    double m_minimum;
    std::function<void()> m_onEvenOut;
    QPointer<QWidget> m_children[2];
    QPointer<SplitDivider> m_divider;
    std::optional<double> m_dragStart;
};

// The divider of a SplitStack: draws the line in its middle and takes the
// pointer over its whole strip.
class SplitDivider : public QWidget {
    Q_OBJECT
public:
    explicit SplitDivider(SplitStack* stack);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    SplitStack* m_stack;
    std::optional<QPointF> m_pressedAt;
};
