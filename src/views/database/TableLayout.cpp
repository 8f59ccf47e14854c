#include "views/database/TableLayout.h"

#include "model/pane/PaneState.h"
#include "model/window/WindowState.h"
#include "platform/UndoManager.h"
#include "services/fileops/FileOperations.h"
#include "services/themes/Theme.h"
#include "views/controls/ControlStyle.h"
#include "views/database/DatabaseBar.h"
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
    PaneState& pane = *browser.pane();
    const auto newItem = [self = QPointer<TableLayout>(this)](const QHash<QString, PropertyValue>& values) {
        if (self)
            self->newNote(values);
    };
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_bar = new DatabaseBar(pane,
                            Binding<bool>{[this] { return m_isFiltering; }, [this](const bool& open) { setFiltering(open); }},
                            newItem, this);
    stack->addWidget(m_bar);
    m_chips = new FilterChips(pane, {}, [this] { setFiltering(true); }, this);
    stack->addWidget(m_chips);
    m_grid = new TableGrid(browser, newItem, this);
    stack->addWidget(m_grid, 1);

    for (auto signal : {&PaneState::urlChanged, &PaneState::itemsChanged, &PaneState::isLoadingChanged,
                        &PaneState::unsortedItemsChanged})
        connect(&pane, signal, this, &TableLayout::scheduleRefresh);
    FileProperties& store = FileProperties::shared();
    connect(&store, &FileProperties::foldersChanged, this, &TableLayout::scheduleRefresh);
    connect(&store, &FileProperties::valuesChanged, this, &TableLayout::scheduleRefresh);
    connect(&store, &FileProperties::revisionChanged, this, &TableLayout::revisionChanged);
    ControlStyle::followTheme(this);
    refresh();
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
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_refreshPending)
            refresh();
    });
}

void TableLayout::refresh()
{
    m_refreshPending = false;
    PaneState& pane = *m_browser.pane();
    FileProperties& store = FileProperties::shared();
    const QString folder = pane.url();
    m_settings = store.columns(folder);
    m_columns.clear();
    m_columns.reserve(m_settings.shown.size());
    // Types and options take every listed file into account, also those the filters hide.
    for (const QString& key : std::as_const(m_settings.shown))
        m_columns.append(PropertyColumn::make(key, folder, pane.items(), store));
    m_items = store.filtered(pane.items(), folder);
    m_bar->setInputs(m_settings, m_columns);
    m_chips->setColumns(m_columns);
    m_grid->setInputs(m_settings, m_columns, m_items);
    loadValues();
}

void TableLayout::loadValues()
{
    PaneState& pane = *m_browser.pane();
    const QString key = pane.url() + QLatin1Char('|') + (pane.isLoading() ? QStringLiteral("true") : QStringLiteral("false"))
        + QLatin1Char('|') + QString::number(pane.unsortedItems().size());
    if (key == m_loadKey)
        return;
    m_loadKey = key;
    m_load.cancel();
    m_load = CancelFlag();
    // The load that follows the end of loading does the work. It reads every
    // entry the load read: the arranged items may still be on their way.
    if (pane.isLoading())
        return;
    FileProperties::shared().load(pane.unsortedItems(), m_load);
}

void TableLayout::revisionChanged()
{
    PaneState& pane = *m_browser.pane();
    if (pane.propertySort())
        pane.applySort();
}

void TableLayout::newNote(const QHash<QString, PropertyValue>& values)
{
    PaneState& pane = *m_browser.pane();
    UndoManager* undo = m_browser.window().undoManager.data();
    const std::optional<QString> created =
        FileOperations::shared().newFile(pane.url(), QStringLiteral("Untitled.md"), undo);
    if (!created)
        return;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        FileProperties::shared().set(it.key(), it.value(), {*created}, nullptr);
    pane.reveal({*created}, true);
}

void TableLayout::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::background.color());
}
