#pragma once

#include <QLayout>
#include <QList>

// A layout that places its items left to right at their ideal sizes and
// starts a new line when the next one would pass the right edge (an item
// wider than a line stands alone on its line). `spacing` separates items on
// a line and lines. Without a width to fit, lines are 260 wide.
class FlowRow : public QLayout {
    Q_OBJECT
public:
    static constexpr int defaultWidth = 260;

    explicit FlowRow(int spacing, QWidget* parent = nullptr);
    ~FlowRow() override;

    // The size of the laid-out items for a line width (none: 260): the line width by the lines' height.
    QSize fitting(std::optional<int> width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    int walk(const QRect& bounds, bool place) const;

    QList<QLayoutItem*> m_items;
    int m_gap;
};
