#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QString>

// A scrolling view of many items in cells of equal width, `columns` to a row,
// cut into sections that may carry a header row. Only the cells near the
// visible part exist as widgets: they are built when they scroll near, kept
// while they stay (by identity, so a cell keeps its hover state), and dropped
// when they leave (a subclass may take back a cell that left for an item
// that comes near instead of building one). Rows are `cellHeight` tall, or, with variable rows, as tall
// as their tallest item (the subclass's estimate, or a built cell's own
// height where that is more). Presses,
// double-clicks and drag starts on cells and on empty space come out as
// signals. The icon grid, the Miller columns and the gallery build on it.
class TiledView : public QAbstractScrollArea {
    Q_OBJECT

public:
    struct Section {
        QString title;   // empty: no header
        int start = 0;   // first item
        int end = 0;     // one past the last item
        bool operator==(const Section&) const = default;
    };

    struct Metrics {
        int columns = 1;
        qreal cellWidth = 100;
        qreal cellHeight = 100;
        qreal spacing = 8;        // between columns and between rows
        qreal padding = 14;       // around everything
        qreal headerHeight = 0;   // of a section with a title
        qreal bottomInset = 0;    // extra room below the last row
        bool operator==(const Metrics&) const = default;
    };

    explicit TiledView(QWidget* parent = nullptr);
    ~TiledView() override;

    const Metrics& metrics() const { return m_metrics; }
    void setMetrics(const Metrics& metrics);
    const QList<Section>& sections() const { return m_sections; }
    void setSections(const QList<Section>& sections);

    // Rebuilds what the cells show after the items changed (cells whose
    // identity stays keep their widget).
    void reload();

    // Where item `index` sits in the content, and where a header sits.
    QRectF cellRect(int index) const;
    QRectF headerRect(int section) const;
    qreal contentHeight() const;
    // The item under a point of the viewport, or -1.
    int indexAt(const QPoint& viewportPoint) const;
    // The cell widget now built for an identity.
    QWidget* cell(const QString& identity) const { return m_cells.value(identity); }
    QList<QWidget*> builtCells() const { return m_cells.values(); }
    int firstIndexOf(const QString& identity) const;

    // Scrolls by the least amount that shows the item (nothing when shown).
    void scrollToIndex(int index);
    // Scrolls the item's cell to the vertical centre.
    void centreOnIndex(int index);

    // How far beyond the visible part cells are built.
    static constexpr qreal overscan = 200;
    // How many cells that left are kept for reuse.
    static constexpr int spareLimit = 48;
    // The drag distance that starts dragging an item.
    static constexpr int dragDistance = 4;

signals:
    // Emitted whenever the viewport's width changes.
    void viewportWidthChanged(int width);
    void itemPressed(int index, Qt::KeyboardModifiers modifiers);
    void itemDoubleClicked(int index);
    void itemDragStarted(int index);
    void itemContextMenu(int index, const QPoint& globalPos);
    void backgroundPressed();
    void backgroundContextMenu(const QPoint& globalPos);

protected:
    // The subclass's items.
    virtual int itemCount() const = 0;
    virtual QString identity(int index) const = 0;
    // A new cell for the item, a child of the viewport.
    virtual QWidget* createCell(int index) = 0;
    // Sets what an existing cell shows to the item's current state.
    virtual void updateCell(QWidget* cell, int index) = 0;
    // Whether a cell that left may show item `index` (then updateCell is
    // called with it) rather than a new cell being built.
    virtual bool canReuse(QWidget* cell, int index) const;
    // Draws the header of a section with a title.
    virtual void paintHeader(QPainter& painter, const QRectF& rect, const Section& section);
    // With variable rows: the height item `index` needs (its cell, once built,
    // may ask for more through its size hint).
    virtual bool hasVariableRows() const { return false; }
    virtual qreal itemHeight(int index) const;

    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void layoutCells();
    void updateScrollRange();
    void measureRows();
    QHash<int, qreal> builtHeights() const;
    qreal measuredRowHeight(const Section& section, int row, const QHash<int, qreal>& built) const;
    bool rowsMatchBuiltCells() const;
    qreal sectionTop(int section) const;
    qreal sectionHeight(int section) const;
    int rowsOf(const Section& section) const;
    // A section's rows, from the top of its first row.
    qreal rowTop(int section, int row) const;
    qreal rowHeight(int section, int row) const;
    // The row at `y` below the first row's top (or the one above a gap).
    int rowAt(int section, qreal y) const;
    bool handleMouse(QEvent* event, const QPoint& viewportPoint);

    Metrics m_metrics;
    QList<Section> m_sections;
    QList<qreal> m_sectionTops;
    // Per section, with variable rows: each row's top and height.
    struct Rows {
        QList<qreal> tops;
        QList<qreal> heights;
    };
    QList<Rows> m_rows;
    QHash<QString, QWidget*> m_cells;
    QHash<QWidget*, int> m_cellIndexes;
    // Cells that left, hidden, waiting to show another item.
    QList<QWidget*> m_spare;
    int m_lastWidth = -1;
    int m_pressedIndex = -1;
    QPoint m_pressPoint;
    bool m_dragging = false;
};
