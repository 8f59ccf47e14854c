#pragma once

#include "records/SortKey.h"
#include "views/filelist/FileList.h"
#include "views/filelist/layouts/ListColumns.h"

#include <QColor>
#include <QWidget>

class QPainter;
class PaneState;
class SpringLoader;
class VirtualList;

// The one-line header over the list: "Name", "Modified" and "Size", each a
// title that sorts the pane by its key; the active title carries a chevron.
class ColumnHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int fixedHeight = 28;

    // How one title looks now.
    struct Title {
        QString text;
        bool isActive = false;
        bool isAscending = false;
        QRect rect;   // where it stands and takes clicks; empty when hidden
    };

    ColumnHeader(PaneState& pane, QWidget* parent = nullptr);

    void setColumns(const ListColumns& columns);
    const ListColumns& columns() const { return m_columns; }
    Title column(SortKey key) const;
    static QString title(SortKey key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    PaneState& m_pane;
    ListColumns m_columns;
};

// The header row of one date group: its title and how many items it holds.
class DateGroupHeader : public QWidget {
    Q_OBJECT
public:
    explicit DateGroupHeader(QWidget* parent = nullptr);
    void setHeading(const QString& title, int count);
    // Paints a group's title and count inside `text` (the header less its
    // insets); the icon grid draws its group headers with it too.
    static void paintHeading(QPainter& painter, const QRectF& text, const QString& title, int count);
    const QString& title() const { return m_title; }
    int count() const { return m_count; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    int m_count = 0;
};

// The list view mode of a pane: the column header over a virtualised list of
// rows with date-group headers. It measures its width to choose the columns,
// builds one row cell per built row from the pane, takes drops on rows and
// spring-loads folder rows under a drag.
class ListLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr double headerHeight = 34;
    static constexpr double padding = 4;
    static constexpr double bottomInset = 56;

    ListLayout(FileList& browser, QWidget* parent = nullptr);
    ~ListLayout() override;

    ColumnHeader* columnHeader() const { return m_header; }
    VirtualList* list() const { return m_list; }
    ListColumns columns() const;
    // The cell of row i as the layout builds it now.
    FileList::ListRowCell cell(int index) const;
    // Where dropped files go for the row under the drop.
    QString dropDestination(std::optional<int> row) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showRows();
    void refresh();
    void revealCursor();
    void revealRenaming();
    void dropRowChanged();
    void applyTheme();

    FileList& m_browser;
    PaneState& m_pane;
    ColumnHeader* m_header = nullptr;
    VirtualList* m_list = nullptr;
    SpringLoader* m_springLoader = nullptr;
    std::optional<int> m_springRow;
};
