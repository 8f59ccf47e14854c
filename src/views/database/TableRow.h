#pragma once

#include "records/FileItem.h"
#include "services/properties/PropertyValue.h"
#include "views/properties/PropertyValueView.h"
#include "views/database/TableGrid.h"
#include "views/filelist/FileList.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class FileIcon;
class InlineField;
class PopoverAnchor;
class RenameField;

// One row of the table grid, 34 high: the Name cell and one cell per
// property column, all drawn here, or the "New" line after the last file. Its
// clicks, double clicks, drags and context menu are the file list's item
// behaviour; a click on a cell also starts that cell's edit (or flips a
// checkbox, or asks for the preview through the Name cell's "Open" button).
// While one of its cells is edited it shows the inline field or the property
// editor's popover.
class TableRow : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal fadedOpacity = 0.5;
    static constexpr int newLineInset = 12;
    static constexpr int newLineSpacing = 6;
    // The mark in each property cell of a file whose properties can't be read, and its tooltip.
    static constexpr qreal unreadableSymbolSize = 11;
    static inline const QString unreadableText = QStringLiteral("Its properties can’t be read");

    TableRow(TableGrid& grid, QWidget* parent = nullptr);
    ~TableRow() override;

    // Shows the item at `index` of the grid's items, or the "New" line at the end.
    void bind(int index);
    void release();

    bool isNewLine() const { return m_isNewLine; }
    // The file's properties can't be read: its cells show a warning mark, not values.
    bool showsUnreadable() const { return m_unreadable; }
    const FileItem& item() const { return m_item; }
    // Where a column's cell lies in the row ("" is the Name cell), and the Open button.
    QRect cellRect(const QString& key) const;
    QRect openButtonRect() const;
    bool isHoveringName() const { return m_hover && m_hover->isEmpty(); }
    std::optional<PropertyValue> value(const QString& key) const;
    QColor background() const;
    qreal rowOpacity() const;

    InlineField* inlineField() const { return m_field; }
    RenameField* renameField() const { return m_rename; }
    PopoverAnchor* editorPopover() const { return m_popover; }
    // What each property cell shows, in column order.
    const QList<PropertyValueView::Drawing>& drawings() const { return m_drawings; }

    // What a click at `point` does to the cell under it; true when the
    // click is taken (the row's own click does not follow).
    bool clickCell(const QPoint& point, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<QString> keyAt(const QPoint& point) const;
    void placeChildren();
    void syncEditors();
    void dropField();
    void dropPopover();

    TableGrid& m_grid;
    bool m_isNewLine = true;
    int m_index = -1;
    FileItem m_item;
    bool m_unreadable = false;
    FileList::ItemBehaviour* m_behaviour = nullptr;
    bool m_swallowRelease = false;
    FileIcon* m_icon = nullptr;
    QList<PropertyValueView::Drawing> m_drawings;
    // The cell under the pointer ("" the Name cell); none when off the row.
    std::optional<QString> m_hover;
    QPoint m_pressAt;
    bool m_pressed = false;

    InlineField* m_field = nullptr;
    std::optional<TableGrid::CellID> m_fieldID;
    RenameField* m_rename = nullptr;
    QString m_renamedURL;
    QWidget* m_anchorView = nullptr;
    PopoverAnchor* m_popover = nullptr;
    std::optional<TableGrid::CellID> m_popoverID;
};
