#pragma once

#include "model/space/SpacePanel.h"
#include "support/concurrency/CancelFlag.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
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
// item repaints only the block it leaves and the one it enters. Going into a
// block shows that block of the picture above, enlarged, at once, while the
// new level's picture is drawn on the shared pool; it replaces the enlarged
// one when done. Without a picture above (the first level, after a resize)
// the picture is drawn before the frame.
class TreemapView : public QWidget {
    Q_OBJECT
public:
    struct Nested {
        SpacePanel::Block block;
        QRectF rect; // in the widget, before the 1-point gap
        QString name; // the item's, taken when laid out; empty for the remainder
    };
    struct Drawn {
        SpacePanel::Block block;
        QRectF rect; // from the layout, before the 1-point gap
        QColor tint;
        QList<Nested> nested;
        QString name;   // the item's or the remainder's label, taken when laid out
        QString symbol; // the item's category symbol; empty for the remainder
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
    // The level shown has its own picture (not the enlarged block of the one above).
    bool isSettled() const;

signals:
    // The picture of the level shown arrived from the pool.
    void settled();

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
    // What drawing a level needs, taken on the main thread so that its
    // picture can be drawn on any thread.
    struct Style {
        QFont name, size, nestedName, nestedSize;
        QColor text, textSecondary;
        qreal ratio = 1;
        QHash<QString, QImage> symbols; // by name, at `ratio`
    };
    // One laid-out level and its picture with nothing lit (made on first
    // paint, or on the pool while the enlarged block above stands in).
    struct Level {
        const SpaceNode* node = nullptr;
        QString url;
        QList<Drawn> drawn;
        Style style;
        QImage base;
        CancelFlag painting; // raised when the level goes
        bool isPainting = false;
    };

    void invalidate();
    // Drops the levels from `first` on, stopping their pictures.
    void dropLevels(std::vector<Level>::iterator first) const;
    void paintLater(Level& level);
    // The block of the level above that stands for `level`, and that level's picture.
    std::optional<std::pair<QRectF, QImage>> standIn(const Level& level) const;
    static QImage picture(const QList<Drawn>& blocks, QSize size, const Style& style, const CancelFlag& cancel = {});
    void followLevel();
    void followHovered();
    Level& level() const;
    Lit litFor(const std::optional<QString>& hovered) const;
    // The widget area a lit block or nested block covers (whole pixels).
    QRect litArea(const Lit& lit) const;
    // Draws the blocks that meet `dirty`, each part only where it meets it.
    static void paintMap(QPainter& painter, const QList<Drawn>& blocks, const Style& style, const QRectF& dirty,
                         const Lit& lit, const CancelFlag& cancel = {});
    static void paintBlock(QPainter& painter, const Drawn& block, const Style& style, bool lit, int litKid,
                           const QRectF& dirty);
    void hoverAt(const QPointF& point);

    SpacePanel& m_panel;
    mutable std::vector<Level> m_levels; // the shown level last, the others above it
    Lit m_lit;
    std::optional<QString> m_entered;
    const SpaceNode* m_pressed = nullptr;
};
