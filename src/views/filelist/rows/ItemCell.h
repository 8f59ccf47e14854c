#pragma once

#include "views/controls/buttons/HoverWidget.h"

#include <QColor>
#include <QStringList>
#include <functional>
#include <optional>

class RenameField;
class SpringLoader;

// What a grid tile and a column row share: the state look of an item (the
// selection colour while selected, focused or not; hover while the pointer
// or a file drag is over it; a 1.5-point accent border while a file drag is
// over a folder; the whole cell at 0.5 for hidden and cut items), and taking
// dropped files (handed to `onDrop`, accepted on any item) and spring-loading
// a folder a drag rests on for 0.75 s. The cell's whole rectangle takes the
// pointer, and the rename field stands in for the name while renaming.
// Main thread.
class ItemCell : public HoverWidget {
    Q_OBJECT

public:
    explicit ItemCell(QWidget* parent = nullptr);

    bool isDropTarget() const { return m_dropTarget; }
    // The field standing in for the name while the item is renamed; null otherwise.
    RenameField* renameField() const { return m_renameField; }

    // The fill: selection (focused), selectionUnfocused, hover, or none.
    static std::optional<QColor> background(bool isSelected, bool isFocused, bool isHovering, bool isDropTarget);
    // 0.5 for a hidden or cut item (never less), else 1.
    static qreal opacity(bool isHidden, bool isCut);

    static constexpr qreal dropBorderWidth = 1.5;
    static constexpr qreal dimmedOpacity = 0.5;

    // The local paths of the file URLs of a drag, in the drag's order.

    // The opacity the cell is drawn at now (tests).
    qreal shownOpacity() const;

signals:
    void hoveringChanged();
    void dropTargetChanged();

protected:
    // Set by the subclass whenever its fields change.
    void setCellState(bool isSelected, bool isFocused, bool isFolder, bool isHidden, bool isCut,
                      std::function<void(const QStringList&)> onDrop, std::function<void()> onSpring);
    // Shows the rename field (starting from `name`, reporting to `onRename`)
    // while `renaming`, and drops it, without a report, when renaming ends.
    void followRenaming(bool renaming, const QString& name, const std::function<void(std::optional<QString>)>& onRename);
    // Fills the background and draws the drop border into `rect`.
    void paintCell(class QPainter& painter, const QRectF& rect, qreal radius) const;

    void hoverChanged() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setDropTarget(bool target);

    bool m_selected = false;
    bool m_focused = false;
    bool m_folder = false;
    RenameField* m_renameField = nullptr;
    bool m_dropTarget = false;
    std::function<void(const QStringList&)> m_onDrop;
    SpringLoader* m_spring = nullptr;
};
