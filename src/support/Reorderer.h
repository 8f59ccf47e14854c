#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <algorithm>
#include <functional>
#include <optional>

enum class ReorderAxis { horizontal, vertical };

// The change signals of a `Reorderer` (a class template cannot declare
// signals of its own). Each is emitted only when its value changes.
class ReorderSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void draggingChanged();
    void positionChanged();
    void shiftsChanged();
};

// Drag-to-reorder of one row or column of items keyed by `Id` (any hashable
// value). The items report their frames (all in the container's coordinate
// space); a drag moves the dragged item with the pointer and slides the items
// it passes aside by its length plus the row's spacing. Nothing of the
// owner's data changes during a drag: on release `ended` calls the owner's
// `move` once, with the dragged item and the item whose place it takes.
// Main thread.
template <typename Id>
class Reorderer : public ReorderSignals {
public:
    // One item's extent along the axis.
    struct Entry {
        Id id;
        double start = 0;
        double length = 0;
        bool operator==(const Entry&) const = default;
    };
    using Shifts = QHash<Id, double>;
    struct Plan {
        std::optional<Id> target;
        Shifts shifts;
        bool operator==(const Plan&) const = default;
    };
    using Frames = QHash<Id, QRectF>;
    using Move = std::function<void(const Id& dragged, const Id& target)>;

    Reorderer(ReorderAxis axis, QString space, QObject* parent = nullptr)
        : ReorderSignals(parent), m_axis(axis), m_space(std::move(space))
    {
    }

    ReorderAxis axis() const { return m_axis; }
    const QString& space() const { return m_space; }
    const std::optional<Id>& dragging() const { return m_dragging; }
    double position() const { return m_position; }
    double grab() const { return m_grab; }
    const Shifts& shifts() const { return m_shifts; }
    const QList<Entry>& snapshot() const { return m_snapshot; }
    const std::optional<Id>& target() const { return m_target; }

    // The latest measured frame of every item; stored without notifying.
    const Frames& frames() const { return m_frames; }
    void setFrames(const Frames& frames) { m_frames = frames; }

    // Where along the axis a point or a rectangle lies.
    double along(const QPointF& point) const { return m_axis == ReorderAxis::horizontal ? point.x() : point.y(); }
    double startOf(const QRectF& rect) const { return m_axis == ReorderAxis::horizontal ? rect.x() : rect.y(); }
    double lengthOf(const QRectF& rect) const { return m_axis == ReorderAxis::horizontal ? rect.width() : rect.height(); }

    // How far along the axis the item is drawn from its place now.
    double offset(const Id& id) const
    {
        if (m_dragging && *m_dragging == id) {
            if (const Entry* entry = find(m_snapshot, id))
                return m_position - entry->start;
        }
        return m_shifts.value(id, 0.0);
    }

    // The pointer moved during a drag of `id` that began at `startLocation`.
    void changed(const Id& id, const QPointF& startLocation, const QPointF& location)
    {
        if (!m_dragging || *m_dragging != id) {
            m_snapshot.clear();
            for (auto it = m_frames.cbegin(); it != m_frames.cend(); ++it)
                m_snapshot.append(Entry{it.key(), startOf(it.value()), lengthOf(it.value())});
            std::stable_sort(m_snapshot.begin(), m_snapshot.end(),
                             [](const Entry& a, const Entry& b) { return a.start < b.start; });
            const Entry* entry = find(m_snapshot, id);
            if (!entry)
                return;
            m_grab = along(startLocation) - entry->start;
            m_dragging = id;
            emit draggingChanged();
        }
        setPosition(along(location) - m_grab);
        Plan next = plan(m_snapshot, id, m_position);
        if (next.shifts != m_shifts) {
            m_shifts = std::move(next.shifts);
            emit shiftsChanged();
        }
        m_target = next.target;
    }

    // Where the dragged item would go with its leading edge at `position`:
    // the item whose place it takes, and the shift of every item it passes.
    static Plan plan(const QList<Entry>& snapshot, const Id& dragging, double position)
    {
        const auto found = std::find_if(snapshot.cbegin(), snapshot.cend(), [&](const Entry& e) { return e.id == dragging; });
        if (found == snapshot.cend())
            return {};
        const qsizetype from = found - snapshot.cbegin();
        const double length = found->length;
        QList<Entry> others = snapshot;
        others.removeAt(from);
        const double centre = position + 0.5 * length;
        qsizetype k = 0;
        for (const Entry& other : others) {
            if (other.start + 0.5 * other.length < centre)
                ++k;
        }
        if (k == from)
            return {};
        double gap = 0;
        if (snapshot.size() > 1)
            gap = std::max(0.0, snapshot[1].start - (snapshot[0].start + snapshot[0].length));
        const double step = length + gap;
        Plan result;
        if (k > from) {
            for (qsizetype i = from; i < k; ++i)
                result.shifts.insert(others[i].id, -step);
            result.target = others[k - 1].id;
        } else {
            for (qsizetype i = k; i < from; ++i)
                result.shifts.insert(others[i].id, step);
            result.target = others[k].id;
        }
        return result;
    }

    // The mouse was released: `move` runs when a target was set, then every
    // offset clears.
    void ended(const Move& move)
    {
        const std::optional<Id> dragged = m_dragging;
        const std::optional<Id> target = m_target;
        if (dragged && target && move)
            move(*dragged, *target);
        if (m_dragging) {
            m_dragging.reset();
            emit draggingChanged();
        }
        if (!m_shifts.isEmpty()) {
            m_shifts.clear();
            emit shiftsChanged();
        }
        m_target.reset();
        m_snapshot.clear();
    }

private:
    static const Entry* find(const QList<Entry>& entries, const Id& id)
    {
        for (const Entry& entry : entries) {
            if (entry.id == id)
                return &entry;
        }
        return nullptr;
    }

    void setPosition(double position)
    {
        if (position == m_position)
            return;
        m_position = position;
        emit positionChanged();
    }

    ReorderAxis m_axis;
    QString m_space;
    std::optional<Id> m_dragging;
    double m_position = 0;
    double m_grab = 0;
    Shifts m_shifts;
    QList<Entry> m_snapshot;
    std::optional<Id> m_target;
    Frames m_frames;
};
