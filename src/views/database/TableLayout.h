#pragma once

#include "services/properties/FileProperties.h"
#include "services/properties/PropertyColumn.h"
#include "support/concurrency/CancelFlag.h"
#include "support/concurrency/CoalescedCall.h"

#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

class BoardView;
class CalendarView;
class DatabaseBar;
class GalleryView;
class FileList;
class FilterChips;
class TableGrid;

// A folder shown as a small database: the database bar, the row of filter
// chips and the layout the folder's settings choose: the table grid, the
// board, the gallery or the calendar. On
// every change of the pane or the property store it reads the settings,
// builds the shown property columns from the pane's items and narrows the
// items by the folder's filters, and hands these to the bar and the layout.
// It keeps the items' property values loaded, re-sorts a pane sorted by a
// property when values change, and creates new notes.
class TableLayout : public QWidget {
    Q_OBJECT
public:
    explicit TableLayout(FileList& browser, QWidget* parent = nullptr);
    ~TableLayout() override;

    // Creates "Untitled.md" (or the next free name) with `values` and starts its inline rename.
    void newNote(const QHash<QString, PropertyValue>& values);

    bool isFiltering() const { return m_isFiltering; }
    void setFiltering(bool filtering);

    const FileProperties::FolderColumns& settings() const { return m_settings; }
    const QList<PropertyColumn>& columns() const { return m_columns; }
    const QList<FileItem>& items() const { return m_items; }
    // The key of the last load of values ("path|loading|count").
    const QString& loadKey() const { return m_loadKey; }

    DatabaseBar* bar() const { return m_bar; }
    FilterChips* chips() const { return m_chips; }
    // The layout shown; the others are null.
    TableGrid* grid() const { return m_grid; }
    BoardView* board() const { return m_board; }
    GalleryView* gallery() const { return m_gallery; }
    CalendarView* calendar() const { return m_calendar; }

    // Reads everything again now (it otherwise waits for the next turn).
    void refresh();

    // How long a table waits for the values of its rows in view before it is
    // first drawn: a few frames; a slower disk brings them a moment later.
    static constexpr std::chrono::milliseconds firstScreenWait{50};

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Layout { table, board, gallery, calendar };
    // "board", "gallery" and "calendar" choose those; anything else the table.
    static Layout layoutFor(const std::optional<QString>& layout);
    void showLayout(Layout layout);
    void scheduleRefresh();
    // The folder's settings and its items through the filters.
    void readFolder();
    // Shows what `readFolder` read: the layout, the load, the columns.
    void showFolder();
    // A table's rows in view (of what `readFolder` read) start reading as it
    // is made, while the bar and the grid are built; the first load takes
    // them as its first part.
    void startRowsInView();
    // Starts loading the pane's values when its files changed; whether values came in at once.
    bool loadValues();
    void revisionChanged();

    FileList& m_browser;
    bool m_isFiltering = false;
    FileProperties::FolderColumns m_settings;
    QList<PropertyColumn> m_columns;
    QList<FileItem> m_items;
    QString m_loadKey;
    CancelFlag m_load;
    FileProperties::FirstPart m_rowsInView;
    CoalescedCall m_refresh{this, [this] { refresh(); }};
    DatabaseBar* m_bar = nullptr;
    FilterChips* m_chips = nullptr;
    std::function<void(const QHash<QString, PropertyValue>&)> m_newItem;
    Layout m_layout = Layout::table;
    QWidget* m_layoutView = nullptr;
    TableGrid* m_grid = nullptr;
    BoardView* m_board = nullptr;
    GalleryView* m_gallery = nullptr;
    CalendarView* m_calendar = nullptr;
};
