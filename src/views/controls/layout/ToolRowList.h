#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <functional>

// The scrolling list of a tool panel: rows of given heights of which only
// the visible ones are painted (by `paintRow`), with padding above and below
// and a centred message over it while it has no rows. A click on a row goes
// to `clickRow` with the point inside the row.
class ToolRowList : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ToolRowList(QWidget* parent = nullptr);

    std::function<void(QPainter& painter, const QRect& rect, int row)> paintRow;
    std::function<void(int row, const QPoint& inRow, const QRect& rowRect)> clickRow;

    void setPadding(int padding);
    // The rows' heights; keeps the scroll position where it can.
    void setRows(const QList<int>& heights);
    int rowCount() const { return int(m_heights.size()); }
    // The row's rectangle in the viewport.
    QRect rowRect(int row) const;
    int rowAt(const QPoint& viewportPoint) const;
    // Scrolls by the least amount that shows the row.
    void ensureVisible(int row);
    void setEmptyText(const QString& text);
    const QString& emptyText() const { return m_emptyText; }
    // A widget shown above the message (a spinner) while the list is empty and it is set.
    void setEmptyAccessory(QWidget* accessory);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layoutRows();
    void placeAccessory();

    QList<int> m_heights;
    QList<int> m_tops;
    int m_padding = 6;
    int m_total = 0;
    QString m_emptyText;
    QWidget* m_accessory = nullptr;
};
