#include "views/database/TableGrid.h"

#include "model/pane/PaneState.h"
#include "model/window/WindowState.h"
#include "services/fileops/Clipboard.h"
#include "services/properties/PropertyNames.h"
#include "services/themes/Theme.h"
#include "support/UndoManager.h"
#include "views/controls/style/ControlStyle.h"
#include "views/database/AddColumnButton.h"
#include "views/database/HeaderCell.h"
#include "views/database/NamePopup.h"
#include "views/database/PropertyPopup.h"
#include "views/database/TableRow.h"
#include "views/filelist/FileList.h"
#include "views/filelist/layouts/VirtualList.h"

#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

// MARK: - Header row

TableHeader::TableHeader(TableGrid& grid, QWidget* parent)
    : QWidget(parent)
    , m_grid(grid)
{
    setFixedHeight(TableGrid::headerHeight);
    PaneState& pane = grid.pane();
    m_name = new HeaderCell(QStringLiteral("Name"), QStringLiteral("textformat"),
                            [&pane](std::function<void()> close) -> QWidget* { return new NamePopup(pane, std::move(close)); },
                            this);
    m_name->setOnResize(grid.resize(QString()));
    m_add = new AddColumnButton(pane.url(), true, this);
    ControlStyle::followTheme(this);
}

void TableHeader::refresh()
{
    PaneState& pane = m_grid.pane();
    const std::optional<QString>& propertySort = pane.propertySort();
    m_name->setState(m_grid.width(QString()), !propertySort && pane.sortKey() == SortKey::name, pane.sortAscending());

    QSet<QString> keys;
    for (const PropertyColumn& column : m_grid.columns()) {
        keys.insert(column.key);
        HeaderCell* cell = m_cells.value(column.key);
        if (!cell) {
            const QString key = column.key;
            QPointer<TableGrid> grid(&m_grid);
            cell = new HeaderCell(key, PropertyTypes::symbol(column.type),
                                  [grid, key](std::function<void()> close) -> QWidget* {
                                      if (!grid)
                                          return nullptr;
                                      PropertyColumn current{key, PropertyType::text, {}, {}};
                                      for (const PropertyColumn& c : grid->columns())
                                          if (c.key == key)
                                              current = c;
                                      return new PropertyPopup(grid->pane(), current,
                                                               grid->browser().window().undoManager.data(), std::move(close));
                                  },
                                  this);
            cell->setOnResize(m_grid.resize(key));
            cell->show();
            m_cells.insert(key, cell);
        }
        cell->setSymbol(PropertyTypes::symbol(column.type));
        cell->setState(m_grid.width(column.key), propertySort == column.key, pane.sortAscending());
        if (auto* popup = qobject_cast<PropertyPopup*>(cell->popupView()))
            popup->setColumn(column);
    }
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (keys.contains(it.key())) {
            ++it;
            continue;
        }
        // The header of a renamed, hidden or deleted property goes with its menu.
        it.value()->hide();
        it.value()->deleteLater();
        it = m_cells.erase(it);
    }
    m_add->setFolder(pane.url());
    m_add->setFirst(m_grid.columns().isEmpty());
    place();
}

void TableHeader::place()
{
    const int offset = m_grid.offset();
    int x = -offset;
    m_name->setGeometry(x, 0, int(m_grid.width(QString())), TableGrid::headerHeight);
    x += int(m_grid.width(QString()));
    for (const PropertyColumn& column : m_grid.columns()) {
        const int width = int(m_grid.width(column.key));
        if (HeaderCell* cell = m_cells.value(column.key))
            cell->setGeometry(x, 0, width, TableGrid::headerHeight);
        x += width;
    }
    const QSize add = m_add->sizeHint();
    m_add->setGeometry(x, 0, add.width(), TableGrid::headerHeight);
    update();
}

void TableHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::background.color());
    painter.fillRect(QRect(0, height() - 1, width(), 1), Theme::border.color());
}

// MARK: - Grid

TableGrid::TableGrid(FileList& browser, NewItem newItem, QWidget* parent)
    : QWidget(parent)
    , m_browser(browser)
    , m_newItem(std::move(newItem))
{
    m_header = new TableHeader(*this, this);
    m_list = new VirtualList(this);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setRowHeight(rowHeight);
    m_list->setPadding(0);
    m_list->setBottomInset(bottomSpace);
    m_list->setRowBuilder([this](QWidget* slot) -> QWidget* { return new TableRow(*this, slot); },
                          [](QWidget* row, int index) { static_cast<TableRow*>(row)->bind(index); },
                          [](QWidget* row) { static_cast<TableRow*>(row)->release(); });
    new FileList::ScrollerChrome(browser, m_list);
    // The room the columns have is the viewport's: it takes its final size
    // when the list is laid out and shown, and narrows when the vertical
    // scroll bar comes.
    m_list->viewport()->installEventFilter(this);
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_hbar->setSingleStep(20);
    connect(m_hbar, &QScrollBar::valueChanged, this, [this] {
        m_header->place();
        emit geometryChanged();
    });

    PaneState& pane = this->pane();
    connect(&pane, &PaneState::selectionChanged, this, [this] {
        updateMultiple();
        refreshRows();
    });
    connect(&pane, &PaneState::renamingChanged, this, &TableGrid::refreshRows);
    connect(&pane, &PaneState::cursorChanged, this, &TableGrid::revealCursor);
    for (auto signal : {&PaneState::sortKeyChanged, &PaneState::sortAscendingChanged, &PaneState::propertySortChanged})
        connect(&pane, signal, m_header, &TableHeader::refresh);
    connect(&Clipboard::shared(), &Clipboard::cutURLsChanged, this, &TableGrid::refreshRows);
    connect(&browser, &FileList::isFocusedChanged, this, &TableGrid::refreshRows);
    connect(&FileProperties::shared(), &FileProperties::revisionChanged, this, &TableGrid::refreshRows);
    ControlStyle::followTheme(this, [this] {
        m_header->refresh();
        refreshRows();
    });
    m_header->refresh();
}

TableGrid::~TableGrid() = default;

PaneState& TableGrid::pane() const
{
    return *m_browser.pane();
}

void TableGrid::setInputs(const FileProperties::FolderColumns& settings, const QList<PropertyColumn>& columns,
                          const QList<FileItem>& items)
{
    m_settings = settings;
    m_columns = columns;
    m_items = items;
    // The rows by url are only needed to reveal the cursor: built then.
    m_index.clear();
    updateMultiple();
    m_header->refresh();
    updateScrollRange();
    // One more row: the "New" line.
    if (m_list->count() != items.size() + 1)
        m_list->setCount(int(items.size()) + 1);
    refreshRows();
}

double TableGrid::width(const QString& key) const
{
    const auto live = m_dragging.constFind(key);
    if (live != m_dragging.constEnd())
        return *live;
    return m_settings.width(key);
}

double TableGrid::clamp(const QString& key, double width)
{
    const double lower = key.isEmpty() ? nameMinimum : propertyMinimum;
    return std::min(widthMaximum, std::max(lower, width));
}

std::function<void(std::optional<double>, bool)> TableGrid::resize(const QString& key)
{
    return [self = QPointer<TableGrid>(this), key](std::optional<double> proposed, bool ended) {
        if (!self || !proposed)
            return;
        const double width = clamp(key, *proposed);
        if (!ended) {
            self->m_dragging.insert(key, width);
        } else {
            self->m_dragging.remove(key);
            self->m_settings.widths = self->m_settings.widths.value_or(QHash<QString, double>());
            self->m_settings.widths->insert(key, width);
            FileProperties::shared().update(self->pane().url(), [&](FileProperties::FolderColumns& settings) {
                if (!settings.widths)
                    settings.widths.emplace();
                settings.widths->insert(key, width);
            });
        }
        self->updateScrollRange();
        self->m_header->place();
        emit self->geometryChanged();
    };
}

double TableGrid::columnLeft(const QString& key) const
{
    double x = 0;
    if (key.isEmpty())
        return x;
    x += width(QString());
    for (const PropertyColumn& column : m_columns) {
        if (column.key == key)
            return x;
        x += width(column.key);
    }
    return x;
}

double TableGrid::contentWidth() const
{
    double x = width(QString());
    for (const PropertyColumn& column : m_columns)
        x += width(column.key);
    return x + m_header->addButton()->sizeHint().width();
}

int TableGrid::offset() const
{
    return m_hbar->value();
}

QStringList TableGrid::targets(const QString& url) const
{
    if (m_multiple.contains(url))
        return QStringList(m_multiple.cbegin(), m_multiple.cend());
    return {url};
}

void TableGrid::updateMultiple()
{
    m_multiple.clear();
    if (pane().selection().size() < 2)
        return;
    for (const FileItem& item : pane().selectedItems())
        m_multiple.insert(item.url);
}

void TableGrid::beginEditing(const CellID& id)
{
    m_editing = Editing{id, targets(id.url)};
    refreshRows();
}

void TableGrid::endEditing(const CellID& id)
{
    // A late report of an earlier cell leaves the cell edited now alone.
    if (!m_editing || !(m_editing->id == id))
        return;
    m_editing.reset();
    refreshRows();
}

void TableGrid::openInPreview(const FileItem& item)
{
    PaneState& pane = this->pane();
    pane.setSelection({item.url});
    pane.setCursor(item.url);
    pane.setAnchor(item.url);
    m_browser.window().setShowPreview(true);
}

void TableGrid::newItem()
{
    if (m_newItem)
        m_newItem({});
}

QList<FileItem> TableGrid::itemsInView(const QList<FileItem>& items) const
{
    const QRectF view = m_list->viewportRect();
    if (!m_list->isVisible() || view.isEmpty())
        return itemsOnFirstScreen(items, this, m_list->position());
    return itemsIn(items, view);
}

QList<FileItem> TableGrid::itemsOnFirstScreen(const QList<FileItem>& items, const QWidget* on, qreal position)
{
    const QScreen* screen = on->screen();
    return itemsIn(items, QRectF(0, position, 1, screen ? screen->availableGeometry().height() : 1000));
}

QList<FileItem> TableGrid::itemsIn(const QList<FileItem>& items, const QRectF& view)
{
    // Rows are all one height, with no padding: the grid may not hold `items` yet.
    const int first = std::clamp(int(view.top() / rowHeight), 0, int(items.size()));
    const int end = std::clamp(int(view.bottom() / rowHeight) + 1, first, int(items.size()));
    return items.mid(first, end - first);
}

TableRow* TableGrid::row(int index) const
{
    return static_cast<TableRow*>(m_list->rowWidget(index));
}

void TableGrid::refreshRows()
{
    m_list->refreshRows();
}

void TableGrid::revealCursor()
{
    const std::optional<QString>& cursor = pane().cursor();
    if (!cursor)
        return;
    if (m_index.isEmpty()) {
        m_index.reserve(m_items.size());
        for (int i = 0; i < m_items.size(); ++i)
            m_index.insert(m_items[i].url, i);
    }
    const auto found = m_index.constFind(*cursor);
    if (found != m_index.constEnd())
        m_list->bringIntoView(*found);
}

void TableGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeParts();
}

bool TableGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        updateScrollRange();
    return QWidget::eventFilter(watched, event);
}

void TableGrid::placeParts()
{
    const int barHeight = m_hbar->isVisibleTo(this) ? m_hbar->sizeHint().height() : 0;
    m_header->setGeometry(0, 0, QWidget::width(), headerHeight);
    m_list->setGeometry(0, headerHeight, QWidget::width(), height() - headerHeight - barHeight);
    m_hbar->setGeometry(0, height() - barHeight, QWidget::width(), barHeight);
    updateScrollRange();
}

void TableGrid::updateScrollRange()
{
    const int extra = std::max(0, int(std::ceil(contentWidth())) - m_list->viewport()->width());
    m_hbar->setRange(0, extra);
    m_hbar->setPageStep(std::max(1, m_list->viewport()->width()));
    const bool wanted = extra > 0;
    if (wanted != m_hbar->isVisibleTo(this)) {
        m_hbar->setVisible(wanted);
        placeParts();
    }
}
