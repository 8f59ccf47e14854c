/*
 * Shows a pane as a horizontal strip of columns: the folders above the current one, the pane's own
 * items, then a peek at the item under the cursor. The pane is the shared state: a click in a side
 * column navigates it, and its signals then bring the strip up to date. A new folder or a change
 * of hidden files runs rebuild(), while cursor, selection and item changes only renew the peek.
 * The middle column is made once and put back into the layout on each rebuild, and both kinds of
 * update end in fitHeights().
 */
#include "views/filelist/layouts/ColumnsLayout.h"

#include "model/pane/PaneState.h"
#include "services/fileops/Clipboard.h"
#include "services/themes/Theme.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/filelist/layouts/FileDetails.h"
#include "views/filelist/layouts/FolderColumn.h"
#include "views/filelist/rows/ColumnRow.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace {

// The 1-point line between columns.
class ColumnDivider : public QWidget {
public:
    explicit ColumnDivider(QWidget* parent) : QWidget(parent)
    {
        setFixedWidth(1);
        ControlStyle::followTheme(this);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Theme::border.color()); }
};

// The pane's own items as column rows, with the file list's item behaviour.
class CurrentColumn : public TiledView {
public:
    CurrentColumn(std::shared_ptr<PaneState> pane, const ColumnsLayout::Browser& browser, QWidget* parent)
        : TiledView(parent), m_pane(std::move(pane)), m_browser(browser)
    {
        setFixedWidth(ColumnsLayout::columnWidth);
        applyMetrics();
        ControlStyle::followTheme(this, [this] { applyMetrics(); });
        PaneState* model = m_pane.get();
        connect(model, &PaneState::itemsChanged, this, &CurrentColumn::refresh);
        connect(model, &PaneState::selectionChanged, this, &TiledView::reload);
        connect(model, &PaneState::renamingChanged, this, &TiledView::reload);
        connect(&Clipboard::shared(), &Clipboard::cutURLsChanged, this, &TiledView::reload);
        connect(model, &PaneState::cursorChanged, this, [this] {
            reload();
            m_followsCursor = true;
            revealCursor();
        });
        // A column made for a pane that already has a cursor shows it once it
        // has its height, and keeps it shown as it resizes until scrolled.
        connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_followsCursor = false; });
        m_browser.wireTiledView(*this, m_pane);
        if (m_browser.makeEmptyState)
            m_emptyState = m_browser.makeEmptyState(this);
        refresh();
    }

    void refresh()
    {
        // One untitled section covers every item, so its count has to be renewed along with the
        // items before the cells are reloaded.
        setSections({Section{QString(), 0, int(m_pane->items().size())}});
        reload();
    }

protected:
    int itemCount() const override { return int(m_pane->items().size()); }
    QString identity(int index) const override { return m_pane->items().at(index).url; }
    QWidget* createCell(int index) override
    {
        auto* row = new ColumnRow({}, viewport());
        updateCell(row, index);
        return row;
    }
    void updateCell(QWidget* cell, int index) override
    {
        const FileItem& item = m_pane->items().at(index);
        ColumnRow::Fields fields;
        fields.item = item;
        fields.isSelected = m_pane->selection().contains(item.url);
        fields.isActive = m_browser.isFocused && m_browser.isFocused();
        fields.isRenaming = m_pane->renaming() == item.url;
        fields.isCut = Clipboard::shared().cutURLs().contains(item.url);
        // The callbacks copy the item and the host's functions instead of the index, which can
        // point to another item after the list changes.
        fields.onRename = [browser = m_browser, item](std::optional<QString> name) {
            if (browser.rename)
                browser.rename(item, std::move(name));
        };
        fields.onDrop = [browser = m_browser, item](const QStringList& urls) {
            if (browser.drop)
                browser.drop(item, urls);
        };
        if (m_browser.spring)
            fields.onSpring = m_browser.spring(item);
        auto* row = static_cast<ColumnRow*>(cell);
        row->setFields(std::move(fields));
        row->setFixedWidth(int(metrics().cellWidth));
        if (m_browser.bindItem)
            m_browser.bindItem(row, item);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        TiledView::resizeEvent(event);
        if (m_emptyState)
            m_emptyState->setGeometry(rect());
        if (m_followsCursor)
            revealCursor();
    }

private:
    // Scrolls the cursor's row into view by the least amount, clear of the
    // room at the bottom that a selection bar lies over, as the list does.
    void revealCursor()
    {
        const auto& cursor = m_pane->cursor();
        const int index = cursor ? firstIndexOf(*cursor) : -1;
        const QRectF row = index >= 0 ? cellRect(index) : QRectF();
        // No cursor, or one that is not among the items, leaves the scroll position alone.
        if (row.isNull())
            return;
        const qreal top = verticalScrollBar()->value();
        // With a viewport 600 high and an inset of 56, 544 is usable. At scroll value 100 a row
        // ending at 700 lies below 644, so the value becomes 700 - 544 = 156. A row starting above
        // the top is brought into view with the padding left over it. Rounding goes outwards so
        // that no part of the row is cut off.
        const qreal shown = viewport()->height() - metrics().bottomInset;
        if (row.top() < top)
            verticalScrollBar()->setValue(int(std::floor(row.top() - metrics().padding)));
        else if (row.bottom() > top + shown)
            verticalScrollBar()->setValue(int(std::ceil(row.bottom() - shown)));
    }

    void applyMetrics()
    {
        Metrics metrics;
        metrics.columns = 1;
        // Twice the padding of 6 is taken off, so the row fits between both margins.
        metrics.cellWidth = ColumnsLayout::columnWidth - 12;
        metrics.cellHeight = ColumnRow::rowHeight();
        metrics.spacing = 1;
        metrics.padding = 6;
        metrics.bottomInset = 56;
        setMetrics(metrics);
    }

    std::shared_ptr<PaneState> m_pane;
    ColumnsLayout::Browser m_browser;
    QWidget* m_emptyState = nullptr;
    // Starts true so that the first resize reveals the cursor. Scrolling by the user clears it,
    // but revealCursor() does not, because setValue() sends no actionTriggered; the next cursor
    // change sets it again.
    bool m_followsCursor = true;
};

// Both sides of a folder comparison go through this, so "/a/b/../c/" and "/a/c" count as the same
// folder.
QString columnsNormalFolder(const QString& path)
{
    return PaneState::normalizedURL(QDir::cleanPath(path));
}

} // namespace

ColumnsLayout::ColumnsLayout(std::shared_ptr<PaneState> pane, Browser browser, QWidget* parent)
    : QScrollArea(parent), m_pane(std::move(pane)), m_browser(std::move(browser))
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);   // the file list keeps the keyboard
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The strip keeps its own width, set by its layout, instead of being squeezed into the
    // viewport; that is what gives the area something to scroll.
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    m_strip = new QWidget;
    m_layout = Layouts::row(m_strip);
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
    setWidget(m_strip);
    m_strip->setAutoFillBackground(false);   // set by setWidget; the pane's background shows through
    m_current = new CurrentColumn(m_pane, m_browser, m_strip);
    m_currentDivider = divider();

    PaneState* model = m_pane.get();
    connect(model, &PaneState::urlChanged, this, [this] {
        rebuild();
        scrollToEnd();
    });
    connect(model, &PaneState::showHiddenChanged, this, &ColumnsLayout::rebuild);
    connect(model, &PaneState::cursorChanged, this, [this] {
        rebuildPeek();
        scrollToEnd();
    });
    connect(model, &PaneState::selectionChanged, this, &ColumnsLayout::rebuildPeek);
    connect(model, &PaneState::itemsChanged, this, &ColumnsLayout::rebuildPeek);
    rebuild();
}

ColumnsLayout::~ColumnsLayout() = default;

// Walks upwards and prepends, giving the outermost folder first and leaving out `url` itself. With
// home "/home/u", "/home/u/docs/work" gives "/home/u", "/home/u/docs". Outside home the walk goes
// up to the root, so "/usr/lib" gives "/", "/usr". Home and "/" themselves give an empty list.
QList<QString> ColumnsLayout::ancestors(const QString& url, const QString& home)
{
    const QString normalHome = columnsNormalFolder(home);
    QString walking = columnsNormalFolder(url);
    QList<QString> list;
    if (walking == normalHome)
        return list;
    while (walking != QLatin1String("/")) {
        const qsizetype slash = walking.lastIndexOf(u'/');
        // For "/usr" the slash is at 0 and left(0) would be empty, so the root is put in directly
        // and the loop can end.
        walking = columnsNormalFolder(slash <= 0 ? QStringLiteral("/") : walking.left(slash));
        list.prepend(walking);
        if (walking == normalHome)
            break;
    }
    return list;
}

std::optional<FileItem> ColumnsLayout::cursorItem() const
{
    const auto& cursor = m_pane->cursor();
    // A cursor on an unselected item counts as none, so clearing the selection empties the peek.
    if (!cursor || !m_pane->selection().contains(*cursor))
        return std::nullopt;
    return m_pane->item(cursor);
}

QList<FolderColumn*> ColumnsLayout::ancestorColumns() const
{
    QList<FolderColumn*> columns;
    for (const auto& column : m_ancestors)
        if (column)
            columns.append(column);
    return columns;
}

TiledView* ColumnsLayout::currentColumn() const
{
    return m_current;
}

void ColumnsLayout::focusChanged()
{
    // The rows read isFocused when they are filled, so a focus change shows only after a reload.
    m_current->reload();
}

QWidget* ColumnsLayout::divider()
{
    return new ColumnDivider(m_strip);
}

void ColumnsLayout::openFromColumn(const QString& folder, const FileItem& item)
{
    // Navigates first, so that the item is activated in a pane already sent to its folder.
    m_pane->navigate(folder, {item.url});
    m_pane->activateItems({item});
}

void ColumnsLayout::rebuild()
{
    const QList<QString> folders = ancestors(m_pane->url(), QDir::homePath());
    // Columns that stay keep their listing; the others go.
    QHash<QString, FolderColumn*> kept;
    // Going from "/home/u/docs/work" to "/home/u/docs", the "/home/u" column is taken out of this
    // table and used again, while the "/home/u/docs" column is left in it and removed below.
    for (const auto& column : std::as_const(m_ancestors))
        if (column)
            kept.insert(column->folder(), column);
    for (QWidget* line : std::as_const(m_dividers))
        line->deleteLater();
    m_dividers.clear();
    while (m_layout->count() > 0)
        m_layout->takeAt(0);
    QList<QPointer<FolderColumn>> columns;
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const QString folder = folders[i];
        const QString next = i + 1 < folders.size() ? folders[i + 1] : m_pane->url();
        FolderColumn* column = kept.take(folder);
        auto onSelect = [this, folder](const FileItem& item) {
            if (m_browser.focus)
                m_browser.focus();
            m_pane->navigate(folder, {item.url});
        };
        auto onOpen = [this, folder](const FileItem& item) { openFromColumn(folder, item); };
        if (column) {
            column->setActions(onSelect, onOpen);
            column->setFolder(folder, next, m_pane->showHidden());
        } else {
            column = new FolderColumn(folder, next, m_pane->showHidden(), onSelect, onOpen, m_strip);
        }
        columns.append(column);
        m_layout->addWidget(column);
        QWidget* line = divider();
        m_dividers.append(line);
        m_layout->addWidget(line);
    }
    // Deletion is deferred because this can run from a click inside one of these columns.
    for (FolderColumn* gone : std::as_const(kept))
        gone->deleteLater();
    m_ancestors = columns;
    m_layout->addWidget(m_current);
    m_layout->addWidget(m_currentDivider);
    rebuildPeek();
    // Shown before the last fitHeights(), since a layout leaves hidden widgets out of its size.
    for (const auto& column : std::as_const(m_ancestors))
        column->show();
    fitHeights();
}

void ColumnsLayout::rebuildPeek()
{
    const std::optional<FileItem> item = cursorItem();
    const PeekKind kind = !item ? PeekKind::empty : item->isFolder ? PeekKind::folder : PeekKind::details;
    // The widget is replaced only when the kind changes; moving from folder to folder reuses the
    // column and sets its new folder below. This also keeps the static_casts further down valid,
    // because m_peek then matches `kind`.
    if (m_peek && kind != m_peekKind) {
        // Taken out now, as deleteLater() alone would leave the old widget in the strip until the
        // event loop runs.
        m_layout->removeWidget(m_peek);
        m_peek->deleteLater();
        m_peek = nullptr;
    }
    m_peekKind = kind;
    if (!m_peek) {
        switch (kind) {
        case PeekKind::empty:
            // A blank column holds the width, so the strip still has room for a peek when nothing
            // is selected.
            m_peek = new QWidget(m_strip);
            m_peek->setFixedWidth(columnWidth);
            break;
        case PeekKind::folder:
            m_peek = new FolderColumn(item->destination, std::nullopt, m_pane->showHidden(), {}, {}, m_strip);
            break;
        case PeekKind::details:
            m_peek = new FileDetails(*item, m_strip);
            break;
        }
    }
    // A rebuild of the strip takes every column out of the layout; the peek comes last.
    if (m_layout->indexOf(m_peek) < 0)
        m_layout->addWidget(m_peek);
    if (kind == PeekKind::folder) {
        auto* column = static_cast<FolderColumn*>(m_peek);
        const QString folder = item->destination;
        // Set on every pass because the handlers capture the folder, which can differ when the
        // column is reused.
        column->setActions(
            [this, folder](const FileItem& clicked) {
                if (m_browser.focus)
                    m_browser.focus();
                m_pane->navigate(folder, {clicked.url});
            },
            [this, folder](const FileItem& clicked) { openFromColumn(folder, clicked); });
        column->setFolder(folder, std::nullopt, m_pane->showHidden());
    } else if (kind == PeekKind::details) {
        static_cast<FileDetails*>(m_peek)->setItem(*item);
    }
    m_peek->show();
    fitHeights();
}

void ColumnsLayout::fitHeights()
{
    // At least 1, as the viewport can have no height before it is laid out.
    const int height = std::max(1, viewport()->height());
    for (int i = 0; i < m_layout->count(); ++i)
        if (QWidget* widget = m_layout->itemAt(i)->widget())
            widget->setFixedHeight(height);
    m_strip->adjustSize();
}

void ColumnsLayout::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    fitHeights();
}

void ColumnsLayout::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    scrollToEnd();
}

void ColumnsLayout::scrollToEnd()
{
    // After the strip has taken its new width.
    QTimer::singleShot(0, this, [this] {
        // The scroll range follows the strip's width, so maximum() is right only after this
        // adjustment.
        m_strip->adjustSize();
        horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
    });
}
