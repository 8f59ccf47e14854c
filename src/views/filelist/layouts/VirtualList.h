#pragma once

#include "support/Binding.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

// A vertical list of `count` rows of one height, with optional group headers
// of one height drawn directly above some rows. Only the rows near the
// visible area exist as widgets: the visible ones and `overscan` rows on each
// side (those made once the visible ones have been drawn, and shown once they
// first come into view), kept in a fixed number of reusable slots, row i
// always in slot i modulo the slot count, so a row that stays near the
// visible area keeps its widget while the list scrolls. Every position is
// computed by bisection; nothing walks the rows. The list scrolls a requested
// row into view and turns a drop of local files into the row under the drop.
// Main thread.
class VirtualList : public QAbstractScrollArea {
    Q_OBJECT
public:
    // The visible rectangle in content coordinates, as last reported.
    struct ScrollBox {
        QRectF viewport;
    };
    // A half-open range of rows.
    struct Range {
        int lower = 0;
        int upper = 0;
        int size() const { return upper - lower; }
        bool isEmpty() const { return upper <= lower; }
        bool operator==(const Range&) const = default;
    };

    // Makes a row (or header) widget for a slot; binds a slot's widget to row i.
    using MakeView = std::function<QWidget*(QWidget* parent)>;
    using BindRow = std::function<void(QWidget* row, int index)>;
    // A row widget no longer shows any row (its slot emptied).
    using ReleaseRow = std::function<void(QWidget* row)>;
    using BindHeader = std::function<void(QWidget* header, int index)>;
    using Drop = std::function<void(std::optional<int> row, const QList<QString>& urls)>;

    static constexpr int overscan = 16;
    static constexpr int margin = 4;

    explicit VirtualList(QWidget* parent = nullptr);
    ~VirtualList() override;

    // Fields. Setting `count` or `headed` rebuilds the built range from the
    // stored viewport; `headed` must be ascending.
    int count() const { return m_count; }
    void setCount(int count);
    qreal rowHeight() const { return m_rowHeight; }
    void setRowHeight(qreal height);
    qreal headerHeight() const { return m_headerHeight; }
    void setHeaderHeight(qreal height);
    const QList<int>& headed() const { return m_headed; }
    void setHeaded(const QList<int>& headed);
    // Both at once, as one change.
    void setRows(int count, const QList<int>& headed);
    qreal padding() const { return m_padding; }
    void setPadding(qreal padding);
    qreal bottomInset() const { return m_bottomInset; }
    void setBottomInset(qreal inset);
    // Brings the row into view each time the value changes to a row; the
    // first value given is taken without scrolling.
    void setReveal(std::optional<int> row);
    std::optional<int> reveal() const { return m_reveal; }
    void setDropTarget(Binding<std::optional<int>> target) { m_dropTarget = std::move(target); }
    // With a drop action the list accepts local files dropped on it.
    void setOnDrop(Drop drop);
    void setRowBuilder(MakeView make, BindRow bind, ReleaseRow release = {});
    void setHeaderBuilder(MakeView make, BindHeader bind);

    // Geometry, in content coordinates (y = 0 at the top of the content).
    int headings(int before) const;
    qreal top(int of) const;
    qreal blockTop(int of) const;
    bool opensGroup(int row) const;
    int row(qreal at) const;
    std::optional<int> rowIndex(qreal at) const;
    Range rows(const QRectF& in) const;
    int slotCount(const Range& range) const;
    static std::optional<int> index(const Range& in, int slot, int of);
    qreal contentHeight() const;
    void bringIntoView(int row);
    QRectF viewportRect() const { return m_scroll.viewport; }

    // The rows that have widgets now.
    Range shown() const { return m_shown; }
    // The widget bound to row i, or null when it is not built. A row made
    // beyond the view is hidden until it first comes into view.
    QWidget* rowWidget(int index) const;
    // Binds every built row again (the binder skips rows whose values did not change).
    void refreshRows();
    // The vertical scroll offset.
    qreal position() const;
    void setPosition(qreal offset);

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Slot {
        QWidget* frame = nullptr;
        QWidget* header = nullptr;
        QWidget* row = nullptr;
        int index = -1;
    };

    void report();
    void rebuildRange();
    // Places the slots of the built range; with `beyondView`, also makes those of rows beyond the view.
    void placeSlots(bool rebind, bool beyondView = false);
    void updateScrollRange();
    void setDropRow(std::optional<int> row);
    Slot makeSlot();

    int m_count = 0;
    qreal m_rowHeight = 31;
    qreal m_headerHeight = 34;
    QList<int> m_headed;
    qreal m_padding = 4;
    qreal m_bottomInset = 56;
    std::optional<int> m_reveal;
    bool m_revealSeen = false;
    std::optional<Binding<std::optional<int>>> m_dropTarget;
    Drop m_onDrop;
    MakeView m_makeRow;
    BindRow m_bindRow;
    ReleaseRow m_releaseRow;
    MakeView m_makeHeader;
    BindHeader m_bindHeader;

    ScrollBox m_scroll;
    Range m_shown;
    QList<Slot> m_slots;
    bool m_settingPosition = false;
    // Slots for rows beyond the view not made yet, and whether their turn is posted.
    bool m_rowsWaiting = false;
    bool m_fillPosted = false;
};
