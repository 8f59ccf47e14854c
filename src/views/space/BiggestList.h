#pragma once

#include "views/controls/layout/ToolRowList.h"

#include <QPointer>

class SpaceNode;
class SpacePanel;

// The Space Used panel's list of a level's biggest items (its largest 200
// children): per row the category symbol and the name in the row's colour,
// the size, and a bar of the item's share of the level; under them a row for
// the symbolic links (not counted) and one for the small files counted
// together. A row lights up while its item is the panel's hovered one and
// then offers "Show in Tollin" and "Move to Trash" in place of its size; a
// click elsewhere on a folder row enters that folder.
class BiggestList : public ToolRowList {
    Q_OBJECT
public:
    static constexpr int itemHeight = 40;
    static constexpr int summaryHeight = 34;
    static constexpr int buttonSide = 22;

    enum class Part { none, row, show, trash };

    explicit BiggestList(SpacePanel& panel, QWidget* parent = nullptr);

    // The children listed, in row order.
    const QList<const SpaceNode*>& items() const { return m_items; }
    // What lies at a point of the viewport.
    Part partAt(const QPoint& viewportPoint) const;
    // The rectangle of a row's button (show or trash) in the viewport.
    QRect buttonRect(int row, Part part) const;
    // The texts of the summary rows shown (links, then small files).
    QStringList summaries() const;

protected:
    bool viewportEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void rebuild();
    void paintItem(QPainter& painter, const QRect& rect, int row) const;
    void paintSummary(QPainter& painter, const QRect& rect, const QString& symbol, const QString& text,
                      const QString& trailing) const;
    void hoverRow(int row);
    bool isLinksRow(int row) const;

    SpacePanel& m_panel;
    QList<const SpaceNode*> m_items;
    const SpaceNode* m_level = nullptr;
    std::optional<QString> m_entered;
};
