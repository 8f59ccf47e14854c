#pragma once

#include "support/Reorderer.h"
#include "views/controls/style/CardShadow.h"

#include <QHash>
#include <QMouseEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class QVariantAnimation;

// The row or column that holds reorderable items: lays its items out one
// after the other from its start along its axis (centred across it) with
// `spacing` between them, then an optional trailing widget, reports their resting frames in its own coordinates after every
// layout, and draws each item at its resting place plus the offset its
// reorderer gives it. Passed items slide (0.18 s), and on release every item
// settles into its place (0.2 s); the dragged item follows the pointer,
// drawn above the others at 0.85 opacity over a soft shadow.
// Wired to a `Reorderer` by `reorderContainer`, `reorderItem` and `reorderHandle`.
class ReorderContainer : public QWidget {
    Q_OBJECT
public:
    static constexpr int slideMs = 180;
    static constexpr int settleMs = 200;
    static constexpr qreal liftedOpacity = 0.85;

    ReorderContainer(ReorderAxis axis, int spacing, QWidget* parent = nullptr);

    ReorderAxis axis() const { return m_axis; }
    // Items take the container's whole extent across its axis (rows of a
    // column) instead of their own, centred.
    void setFillsAcross(bool fills);
    // Replaces the items, in order; they become children of the container.
    // Widgets left out are not deleted (their owner does that).
    void setItems(const QList<QWidget*>& widgets);
    const QList<QWidget*>& items() const { return m_items; }
    // A widget placed right after the last item that takes no part in
    // reordering (the tab strip's New Tab button).
    void setTrailing(QWidget* widget);
    QWidget* trailing() const { return m_trailing; }

    // Where each item rests, in this container's coordinates.
    QRectF restingFrame(int index) const;
    QList<QRectF> restingFrames() const;

    // Hooks set by the reorder functions.
    std::function<double(QWidget* item)> offsetOf;
    std::function<bool(QWidget* item)> isLifted;
    std::function<void(const QList<QPair<QWidget*, QRectF>>& frames)> onFrames;

    // Moves every item to its resting place plus its offset: the lifted one
    // at once, the others over `durationMs` (0: at once).
    void place(int durationMs);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    double offset(QWidget* item) const { return offsetOf ? offsetOf(item) : 0.0; }
    bool lifted(QWidget* item) const { return isLifted && isLifted(item); }
    void moveItem(QWidget* item, double start);
    void placeTrailing(const QList<QRectF>& frames);
    void reportFrames();
    void updateLook();

    ReorderAxis m_axis;
    int m_spacing;
    bool m_fillsAcross = false;
    QList<QWidget*> m_items;
    QPointer<QWidget> m_trailing;
    QHash<QWidget*, double> m_shown;   // where each item is drawn now, along the axis
    QHash<QWidget*, double> m_from;
    QHash<QWidget*, double> m_to;
    QVariantAnimation* m_slide;
    CardShadow m_shadow;
    QList<QRectF> m_reported;
};

// Follows a pointer drag of one item: a press that moves 5 points or more
// becomes a drag (the press then never becomes a click), each move reports
// the press location and the current one in the container's coordinates, the
// release ends it. Presses on the item's child widgets are theirs.
class ReorderHandle : public QObject {
    Q_OBJECT
public:
    static constexpr double minimumDistance = 5;

    ReorderHandle(QWidget* item, ReorderContainer* container, std::function<void(QPointF, QPointF)> changed,
                  std::function<void()> ended);

    bool isDragging() const { return m_dragging; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointF location(const QMouseEvent& event) const;

    QPointer<ReorderContainer> m_container;
    std::function<void(QPointF, QPointF)> m_changed;
    std::function<void()> m_ended;
    std::optional<QPointF> m_pressedAt;
    bool m_dragging = false;
};

// The container of `reorderer`'s items: stores the items' frames into the
// reorderer after every layout and moves the items as the drag goes on.
template <typename Id>
void reorderContainer(ReorderContainer* container, Reorderer<Id>& reorderer)
{
    static const char* const key = "reorderID";
    container->offsetOf = [&reorderer](QWidget* item) { return reorderer.offset(item->property(key).template value<Id>()); };
    container->isLifted = [&reorderer](QWidget* item) {
        return reorderer.dragging() && *reorderer.dragging() == item->property(key).template value<Id>();
    };
    container->onFrames = [&reorderer](const QList<QPair<QWidget*, QRectF>>& frames) {
        typename Reorderer<Id>::Frames merged;
        for (const auto& [item, frame] : frames) {
            const QVariant id = item->property(key);
            if (id.isValid())
                merged.insert(id.template value<Id>(), frame);
        }
        reorderer.setFrames(merged);
    };
    QObject::connect(&reorderer, &ReorderSignals::positionChanged, container, [container] { container->place(-1); });
    QObject::connect(&reorderer, &ReorderSignals::shiftsChanged, container, [container, &reorderer] {
        container->place(reorderer.dragging() ? ReorderContainer::slideMs : ReorderContainer::settleMs);
    });
    QObject::connect(&reorderer, &ReorderSignals::draggingChanged, container, [container, &reorderer] {
        container->place(reorderer.dragging() ? ReorderContainer::slideMs : ReorderContainer::settleMs);
    });
}

// Marks `item` as the reorderable item `id` of its container.
template <typename Id>
void reorderItem(QWidget* item, const Id& id)
{
    item->setProperty("reorderID", QVariant::fromValue(id));
}

// Lets the pointer drag `item` (an item of `container`) to reorder it; on
// release `move` runs with the dragged item and its target, if any.
template <typename Id>
ReorderHandle* reorderHandle(QWidget* item, ReorderContainer* container, const Id& id, Reorderer<Id>& reorderer,
                             typename Reorderer<Id>::Move move)
{
    return new ReorderHandle(
        item, container,
        [&reorderer, id](QPointF start, QPointF location) { reorderer.changed(id, start, location); },
        [&reorderer, move = std::move(move)] { reorderer.ended(move); });
}
