#pragma once

#include "records/FileItem.h"
#include "views/filelist/LayoutBrowser.h"
#include "views/filelist/layouts/TiledView.h"

#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <functional>
#include <memory>
#include <optional>

class FileDetails;
class FolderColumn;
class PaneState;
class QHBoxLayout;

// The Miller-columns view of a pane that shows a folder: one strip of
// columns, left to right, for each ancestor folder (from the home folder
// when the walk up meets it, else from "/"), the current column of the
// pane's own items, and the peek column of what lies under the cursor (a
// folder's entries, a file's details, or empty space), with 1-point
// dividers. The strip scrolls horizontally and brings its right end into
// view when first shown and whenever the pane's folder or cursor changes.
// The current column scrolls the cursor's row into view when the cursor
// moves and when the column is first sized (a switch to columns), and keeps
// it there through resizes until the column is scrolled by hand.
// Clicks in the ancestor and peek columns move the pane to that column's
// folder with the clicked item selected. It keeps no state of its own.
class ColumnsLayout : public QScrollArea {
    Q_OBJECT

public:
    using Browser = LayoutBrowser;

    ColumnsLayout(std::shared_ptr<PaneState> pane, Browser browser, QWidget* parent = nullptr);
    ~ColumnsLayout() override;

    // The folders left of the current column, root-most first (paths only).
    static QList<QString> ancestors(const QString& url, const QString& home);
    // The item under the cursor while it is also selected.
    std::optional<FileItem> cursorItem() const;

    // The columns now in the strip (tests).
    QList<FolderColumn*> ancestorColumns() const;
    TiledView* currentColumn() const;
    QWidget* peek() const { return m_peek; }

    // Redraws the rows whose focus look depends on the list's focus.
    void focusChanged();

    static constexpr int columnWidth = 250;
    static constexpr int detailsWidth = 300;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void rebuildPeek();
    void scrollToEnd();
    void fitHeights();
    QWidget* divider();
    void openFromColumn(const QString& folder, const FileItem& item);

    std::shared_ptr<PaneState> m_pane;
    Browser m_browser;
    QWidget* m_strip = nullptr;
    QHBoxLayout* m_layout = nullptr;
    QList<QPointer<FolderColumn>> m_ancestors;
    QList<QWidget*> m_dividers;
    TiledView* m_current = nullptr;
    QWidget* m_currentDivider = nullptr;
    QWidget* m_peek = nullptr;
    enum class PeekKind { empty, folder, details };
    PeekKind m_peekKind = PeekKind::empty;
};
