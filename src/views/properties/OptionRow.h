#pragma once

#include "records/FileItem.h"
#include "services/properties/PropertyColumn.h"
#include "views/controls/buttons/HoverButton.h"

#include <QPoint>
#include <QPointer>

class PopoverAnchor;
class UndoManager;

// One option in a property's list of options, 28 high: a drag handle and the
// "ellipsis" (both shown while the pointer is over the row or its menu is
// open), the option's chip between them. A click opens the option's menu
// below the row; dragging the row onto another moves the option just before
// that one (the folder's declared order).
class OptionRow : public HoverButton {
    Q_OBJECT
public:
    static constexpr int rowHeight = 28;

    OptionRow(PropertyColumn column, QString option, QString folder, QList<FileItem> items, UndoManager* undo,
              QWidget* parent = nullptr);

    const QString& option() const { return m_option; }
    void setColumn(PropertyColumn column);
    bool isOpen() const;
    PopoverAnchor* popover() const { return m_popover; }

    // What a drop of `texts` on this row does: refused (false) when there is
    // none or the first is this row's option; otherwise the first text moves
    // before this option.
    bool drop(const QStringList& texts);

    // The strip at the row's leading edge where the drag handle is drawn;
    // it has the tooltip "Drag to reorder".
    QRect handleRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    PropertyColumn m_column;
    QString m_option;
    QString m_folder;
    QList<FileItem> m_items;
    QPointer<UndoManager> m_undo;
    PopoverAnchor* m_popover = nullptr;
    std::optional<QPoint> m_pressedAt;
};
