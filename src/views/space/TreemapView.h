#pragma once

#include "model/space/SpacePanel.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QWidget>
#include <optional>
#include <vector>

// One level of the Space Used panel's tree as a squarified treemap: a block
// per child (its largest 150), a remainder block for the rest and the small
// files, and inside large folder blocks a second level of small blocks. A
// block lights up while its item is the panel's hovered one (the list of
// biggest items sets it too), shows its name and size where there is room and
// its help text as a tooltip; a click hands the item to the panel's `open`.
// The layout and a picture of the map with nothing lit are kept per level
// (the level shown and those above it, so going back up redraws nothing)
// until the revision, the size or the theme changes; a change of the hovered
// item repaints only the block it leaves and the one it enters.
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
    // The lit block (an index into the drawn blocks) and, when the item is a
    // nested one, its index in that block; -1 for none.
    struct Lit {
        int block = -1;
        int kid = -1;
        bool operator==(const Lit&) const = default;
    };
    // One laid-out level and its picture with nothing lit (made on first paint).
    struct Level {
        const SpaceNode* node = nullptr;
        QString url;
        QList<Drawn> drawn;
        QPixmap base;
    };

    void invalidate();
    void followLevel();
    void followHovered();
    Level& level() const;
    Lit litFor(const std::optional<QString>& hovered) const;
    // The widget area a lit block or nested block covers (whole pixels).
    QRect litArea(const Lit& lit) const;
    // Draws the blocks that meet `dirty`, each part only where it meets it.
    void paintMap(QPainter& painter, const QRectF& dirty, const Lit& lit) const;
    void paintBlock(QPainter& painter, const Drawn& block, bool lit, int litKid, const QRectF& dirty) const;
    void hoverAt(const QPointF& point);

    SpacePanel& m_panel;
    mutable std::vector<Level> m_levels; // the shown level last, the others above it
    Lit m_lit;
    std::optional<QString> m_entered;
    const SpaceNode* m_pressed = nullptr;
};
