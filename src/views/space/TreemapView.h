#pragma once

#include "model/space/SpacePanel.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QWidget>
#include <optional>

// One level of the Space Used panel's tree as a squarified treemap: a block
// per child (its largest 150), a remainder block for the rest and the small
// files, and inside large folder blocks a second level of small blocks. A
// block lights up while its item is the panel's hovered one (the list of
// biggest items sets it too), shows its name and size where there is room and
// its help text as a tooltip; a click hands the item to the panel's `open`.
// The layout is kept until the level, the revision or the size changes.
class TreemapView : public QWidget {
    Q_OBJECT
public:
    struct Nested {
        SpacePanel::Block block;
        QRectF rect; // in the widget, before the 1-point gap
    };
    struct Drawn {
        SpacePanel::Block block;
        QRectF rect; // from the layout, before the 1-point gap
        QColor tint;
        QList<Nested> nested;
    };
    // A place under the pointer: the item, and the folder that a click opens.
    struct Target {
        const SpaceNode* item = nullptr; // hovered; null over a remainder
        const SpaceNode* opens = nullptr;
        QString help;
    };

    explicit TreemapView(SpacePanel& panel, QWidget* parent = nullptr);

    // The blocks as laid out for the current size.
    const QList<Drawn>& drawn() const;
    Target targetAt(const QPointF& point) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void invalidate();
    void hoverAt(const QPointF& point);

    SpacePanel& m_panel;
    mutable std::optional<QList<Drawn>> m_drawn;
    std::optional<QString> m_entered;
    const SpaceNode* m_pressed = nullptr;
};
