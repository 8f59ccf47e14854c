#pragma once

#include "support/Binding.h"

#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <optional>

// A draggable divider that resizes a panel: a 1-point line in the border
// colour (all the room it takes in a layout), under a wider invisible strip
// that reaches over the neighbouring views, shows the resize cursor and takes
// the drag. Dragging writes absolute sizes, measured from the size at the
// start of the drag and kept within the range; the size grows when the
// pointer moves left or up, so the handle belongs on the leading or top edge
// of the panel it resizes.
class ResizeHandle : public QWidget {
    Q_OBJECT
public:
    enum class Axis {
        horizontal, // changes a width: a vertical line, dragged left and right
        vertical,   // changes a height: a horizontal line, dragged up and down
    };

    // How far the strip reaches beyond the line on each side.
    static constexpr int reach = 4;
    // A drag begins once the pointer has moved this far.
    static constexpr qreal minimumDistance = 1;

    // `lower` must not exceed `upper`.
    ResizeHandle(Axis axis, Binding<double> size, double lower, double upper, QWidget* parent = nullptr);
    ~ResizeHandle() override;

    Axis axis() const { return m_axis; }
    // The size when the drag in progress began; absent between drags.
    std::optional<double> start() const { return m_start; }
    // The strip that takes the pointer.
    QWidget* strip() const { return m_strip; }

    // The drag, in global coordinates; the strip calls them.
    void pressAt(const QPointF& global);
    void dragTo(const QPointF& global);
    void release();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeStrip();

    Axis m_axis;
    Binding<double> m_size;
    double m_lower;
    double m_upper;
    std::optional<double> m_start;
    std::optional<QPointF> m_pressedAt;
    bool m_dragging = false;
    QPointer<QWidget> m_strip;
};
