#include "views/database/TableLayout.h"

#include "model/pane/PaneState.h"
#include "model/window/WindowState.h"
#include "services/fileops/FileOperations.h"
#include "services/themes/Theme.h"
#include "support/UndoManager.h"
#include "support/concurrency/TaskOwner.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/database/BoardView.h"
#include "views/database/CalendarView.h"
#include "views/database/DatabaseBar.h"
#include "views/database/GalleryView.h"
#include "views/database/TableGrid.h"
#include "views/filelist/FileList.h"
#include "views/filters/FilterButton.h"
#include "views/filters/FilterChips.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

TableLayout::TableLayout(FileList& browser, QWidget* parent)
    : QWidget(parent)
    , m_browser(browser)
{
    readFolder();
    startRowsInView();
    PaneState& pane = *browser.pane();
    const auto newItem = [self = QPointer<TableLayout>(this)](const QHash<QString, PropertyValue>& values) {
        if (self)
            self->newNote(values);
    };
    auto* stack = Layouts::column(this);
    m_bar = new DatabaseBar(pane,
                            Binding<bool>{[this] { return m_isFiltering; }, [this](const bool& open) { setFiltering(open); }},
                            newItem, this);
    stack->addWidget(m_bar);
    m_chips = new FilterChips(pane, {}, [this] { setFiltering(true); }, this);
    stack->addWidget(m_chips);
    m_newItem = newItem;

    for (auto signal : {&PaneState::urlChanged, &PaneState::itemsChanged, &PaneState::isLoadingChanged,
                        &PaneState::unsortedItemsChanged})
        connect(&pane, signal, this, &TableLayout::scheduleRefresh);
    FileProperties& store = FileProperties::shared();
    connect(&store, &FileProperties::foldersChanged, this, &TableLayout::scheduleRefresh);
    connect(&store, &FileProperties::valuesChanged, this, &TableLayout::scheduleRefresh);
    connect(&store, &FileProperties::revisionChanged, this, &TableLayout::revisionChanged);
    ControlStyle::followTheme(this);
    showFolder();
}

TableLayout::~TableLayout()
{
    m_load.cancel();
}

void TableLayout::setFiltering(bool filtering)
{
    if (filtering == m_isFiltering)
        return;
    m_isFiltering = filtering;
    m_bar->filterButton()->refresh();
}

void TableLayout::scheduleRefresh()
{
    m_refresh.schedule();
}

void TableLayout::refresh()
{
    readFolder();
    showFolder();
}

void TableLayout::readFolder()
{
    const PaneState& pane = *m_browser.pane();
    const FileProperties& store = FileProperties::shared();
    m_settings = store.columns(pane.url());
    m_items = store.filtered(pane.items(), pane.url());
}

void TableLayout::showFolder()
{
    m_refresh.cancel();
    PaneState& pane = *m_browser.pane();
    FileProperties& store = FileProperties::shared();
    const QString folder = pane.url();
    showLayout(layoutFor(m_settings.layout));
    // A new load may take in the values of the rows in view at once: the
    // columns and the filters then see them.
    if (loadValues()) {
        m_refresh.cancel();
        m_items = store.filtered(pane.items(), folder);
    }
    // Types and options take every listed file into account, also those the
    // filters hide. A folder whose values are partly loaded (a first screen)
    // is looked up from the values' side, through the pane's rows.
    const FileProperties::Cached cached = store.cached(pane.items(), [&pane](const QString& url) {
        return std::optional<qsizetype>(pane.positions().row(url));
    });
    m_columns = PropertyColumn::make(m_settings.shown, folder, cached, store);
    m_bar->setInputs(m_settings, m_columns);
    m_chips->setColumns(m_columns);
    if (m_grid)
        m_grid->setInputs(m_settings, m_columns, m_items);
    if (m_board)
        m_board->setInputs(m_settings, m_columns, m_items);
    if (m_gallery)
        m_gallery->setInputs(m_columns, m_items);
    if (m_calendar)
        m_calendar->setInputs(m_settings, m_columns, m_items);
}

TableLayout::Layout TableLayout::layoutFor(const std::optional<QString>& layout)
{
    if (layout == QStringLiteral("board"))
        return Layout::board;
    if (layout == QStringLiteral("gallery"))
        return Layout::gallery;
    if (layout == QStringLiteral("calendar"))
        return Layout::calendar;
    return Layout::table;
}

void TableLayout::showLayout(Layout layout)
{
    if (m_layoutView && layout == m_layout)
        return;
    m_layout = layout;
    // A layout's own state (a gallery's width, a calendar's month, an edit) starts afresh.
    if (m_layoutView) {
        m_layoutView->hide();
        m_layoutView->deleteLater();
    }
    m_grid = nullptr;
    m_board = nullptr;
    m_gallery = nullptr;
    m_calendar = nullptr;
    switch (layout) {
    case Layout::table:
        m_layoutView = m_grid = new TableGrid(m_browser, m_newItem, this);
        break;
    case Layout::board:
        m_layoutView = m_board = new BoardView(*m_browser.pane(), m_browser.layoutBrowser(), m_newItem, this);
        connect(&m_browser, &FileList::isFocusedChanged, m_board, &BoardView::refreshStates);
        break;
    case Layout::gallery:
        m_layoutView = m_gallery = new GalleryView(*m_browser.pane(), m_browser.layoutBrowser(), m_newItem, this);
        connect(&m_browser, &FileList::isFocusedChanged, m_gallery, &TiledView::reload);
        break;
    case Layout::calendar:
        m_layoutView = m_calendar = new CalendarView(*m_browser.pane(), m_browser.layoutBrowser(), m_newItem, this);
        connect(&m_browser, &FileList::isFocusedChanged, m_calendar, &CalendarView::refreshStates);
        break;
    }
    static_cast<QVBoxLayout*>(QWidget::layout())->addWidget(m_layoutView, 1);
    m_layoutView->show();
}

bool TableLayout::loadValues()
{
    PaneState& pane = *m_browser.pane();
    const QString key = pane.url() + QLatin1Char('|') + (pane.isLoading() ? QStringLiteral("true") : QStringLiteral("false"))
        + QLatin1Char('|') + QString::number(pane.unsortedItems().size());
    if (key == m_loadKey)
        return false;
    m_loadKey = key;
    // Rows in view started as the table was made were started for this load, with its flag.
    FileProperties::FirstPart first = std::exchange(m_rowsInView, {});
    if (first.isEmpty()) {
        m_load.cancel();
        m_load = CancelFlag();
    }
    // The load that follows the end of loading does the work. It reads every
    // entry the load read: the arranged items may still be on their way.
    if (pane.isLoading())
        return false;
    // The rows in view are read first, the rest follow in parts. A table
    // waits a moment for its rows in view, so that its first screen is drawn
    // with their values.
    FileProperties& store = FileProperties::shared();
    const qint64 revision = store.revision();
    if (first.isEmpty() && m_grid)
        first = store.startFirstPart(m_grid->itemsInView(m_items), m_load);
    store.load(pane.unsortedItems(), m_load, std::move(first), m_grid ? firstScreenWait : std::chrono::milliseconds());
    return store.revision() != revision;
}

void TableLayout::startRowsInView()
{
    if (m_browser.pane()->isLoading() || layoutFor(m_settings.layout) != Layout::table)
        return;
    m_rowsInView = FileProperties::shared().startFirstPart(TableGrid::itemsOnFirstScreen(m_items, this), m_load);
}

void TableLayout::revisionChanged()
{
    PaneState& pane = *m_browser.pane();
    if (pane.propertySort())
        pane.applySort();
}

void TableLayout::newNote(const QHash<QString, PropertyValue>& values)
{
    const std::shared_ptr<PaneState> pane = m_browser.pane();
    UndoManager* undo = m_browser.window().undoManager.data();
    m_browser.window().tasks().follow(FileOperations::shared().newFile(pane->url(), QStringLiteral("Untitled.md"), undo),
                                      [pane, values](const std::optional<QString>& created) {
                                          if (!created)
                                              return;
                                          for (auto it = values.constBegin(); it != values.constEnd(); ++it)
                                              FileProperties::shared().set(it.key(), it.value(), {*created}, nullptr);
                                          pane->reveal({*created}, true);
                                      });
}

void TableLayout::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::background.color());
}
