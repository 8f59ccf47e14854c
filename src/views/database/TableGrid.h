#pragma once

#include "records/FileItem.h"
#include "services/properties/FileProperties.h"
#include "services/properties/PropertyColumn.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>

class AddColumnButton;
class FileList;
class HeaderCell;
class PaneState;
class QScrollBar;
class TableRow;
class VirtualList;

// The header row of the table: the Name header, one header per property
// column, the add-property button. It lies above the rows and moves sideways
// with them. Cells are kept by key across refreshes, so an open column menu
// survives a redraw of the table.
class TableHeader : public QWidget {
    Q_OBJECT
public:
    explicit TableHeader(class TableGrid& grid, QWidget* parent = nullptr);
    void refresh();
    void place();
    HeaderCell* nameCell() const { return m_name; }
    HeaderCell* cell(const QString& key) const { return m_cells.value(key); }
    AddColumnButton* addButton() const { return m_add; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TableGrid& m_grid;
    HeaderCell* m_name = nullptr;
    QHash<QString, HeaderCell*> m_cells;
    AddColumnButton* m_add = nullptr;
};

// The table layout of a folder: a pinned header row over one row per file
// and a "New" line, scrolling both ways. It keeps only the live widths of
// columns being resized and the one cell being edited; everything else comes
// from the pane, the property store and the host's inputs. An edit made in a
// row of a multiple selection applies to the whole selection.
class TableGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int headerHeight = 34;
    static constexpr int rowHeight = 34;
    static constexpr int bottomSpace = 60;
    static constexpr double nameMinimum = 160;
    static constexpr double propertyMinimum = 80;
    static constexpr double widthMaximum = 800;

    using NewItem = std::function<void(const QHash<QString, PropertyValue>&)>;

    // A cell: the row's url and the column's key.
    struct CellID {
        QString url;
        QString key;
        bool operator==(const CellID&) const = default;
    };
    // The cell being edited and the files its edit applies to, as they were
    // when the edit began.
    struct Editing {
        CellID id;
        QStringList targets;
    };

    TableGrid(FileList& browser, NewItem newItem, QWidget* parent = nullptr);
    ~TableGrid() override;

    void setInputs(const FileProperties::FolderColumns& settings, const QList<PropertyColumn>& columns,
                   const QList<FileItem>& items);
    FileList& browser() const { return m_browser; }
    PaneState& pane() const;
    const FileProperties::FolderColumns& settings() const { return m_settings; }
    const QList<PropertyColumn>& columns() const { return m_columns; }
    const QList<FileItem>& items() const { return m_items; }

    // A column's width: its live width while resized, else the stored one.
    double width(const QString& key) const;
    // Clamped to 160 … 800 for the Name column (""), 80 … 800 for the others.
    static double clamp(const QString& key, double width);
    // The resize handler of a column: a proposed width and whether the drag ended.
    std::function<void(std::optional<double>, bool)> resize(const QString& key);
    // The x of a column's left edge in the table (before scrolling); "" is the Name column.
    double columnLeft(const QString& key) const;
    double contentWidth() const;
    // The horizontal scroll offset.
    int offset() const;

    // The files an edit in the row of `url` applies to.
    QStringList targets(const QString& url) const;

    const std::optional<Editing>& editing() const { return m_editing; }
    void beginEditing(const CellID& id);
    // Ends the edit of `id`; nothing when another cell is being edited.
    void endEditing(const CellID& id);

    // Shows the file alone selected in the preview panel.
    void openInPreview(const FileItem& item);
    void newItem();

    TableHeader* header() const { return m_header; }
    VirtualList* list() const { return m_list; }
    QScrollBar* horizontalBar() const { return m_hbar; }
    // Those of `items` (the grid's rows in order) whose rows are in view;
    // before the grid is shown, those from the top of the scroll position
    // that would fill the screen.
    QList<FileItem> itemsInView(const QList<FileItem>& items) const;
    // The same for a grid not shown yet, scrolled to `position`: a screen's
    // height of rows (the screen `on` is on).
    static QList<FileItem> itemsOnFirstScreen(const QList<FileItem>& items, const QWidget* on, qreal position = 0);
    // The row widget of the item at `index` (items().size() is the "New" line); null when not built.
    TableRow* row(int index) const;

signals:
    // Widths or the horizontal offset changed: rows and header place their cells again.
    void geometryChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QList<FileItem> itemsIn(const QList<FileItem>& items, const QRectF& view);
    void placeParts();
    void updateScrollRange();
    void refreshRows();
    void revealCursor();
    void updateMultiple();

    FileList& m_browser;
    NewItem m_newItem;
    FileProperties::FolderColumns m_settings;
    QList<PropertyColumn> m_columns;
    QList<FileItem> m_items;
    QHash<QString, int> m_index;
    QSet<QString> m_multiple;
    QHash<QString, double> m_dragging;
    std::optional<Editing> m_editing;
    TableHeader* m_header = nullptr;
    VirtualList* m_list = nullptr;
    QScrollBar* m_hbar = nullptr;
};
