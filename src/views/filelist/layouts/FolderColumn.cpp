/*
 * Lists one folder through the tiled view, with rows taken from m_items, which is unset until a
 * listing has been stored. Showing the column or calling setFolder compares the wanted load key
 * with m_loadedKey and starts a background read when they differ. The read ends in store, which
 * replaces the rows, rebuilds the single section, updates the empty message and emits loaded.
 * Presses and double-clicks are turned from an index into an item and handed to the callbacks.
 */
#include "views/filelist/layouts/FolderColumn.h"

#include "model/pane/Arrangement.h"
#include "services/folders/DirectoryLoader.h"
#include "services/themes/Theme.h"
#include "support/concurrency/ThreadPools.h"
#include "views/controls/style/ControlStyle.h"
#include "views/filelist/rows/ColumnRow.h"

#include <QLabel>

FolderColumn::FolderColumn(QString folder, std::optional<QString> highlighted, bool showHidden,
                           std::function<void(const FileItem&)> onSelect, std::function<void(const FileItem&)> onOpen,
                           QWidget* parent)
    : TiledView(parent), m_folder(std::move(folder)), m_highlighted(std::move(highlighted)), m_showHidden(showHidden),
      m_onSelect(std::move(onSelect)), m_onOpen(std::move(onOpen))
{
    setFixedWidth(columnWidth);
    m_empty = new QLabel(tr("Empty"), this);
    m_empty->setAlignment(Qt::AlignCenter);
    // The label lies over the viewport, so mouse events have to pass through it to reach the view.
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_empty->hide();
    ControlStyle::followTheme(this, [this] { applyMetrics(); });
    // Needs m_empty, since it sets the label's font and palette as well as the row metrics.
    applyMetrics();
    // The index is checked against the items held at the time of the press, and m_onSelect is read
    // then too, so callbacks replaced through setActions apply without reconnecting.
    connect(this, &TiledView::itemPressed, this, [this](int index, Qt::KeyboardModifiers) {
        if (m_items && index < m_items->size() && m_onSelect)
            m_onSelect(m_items->at(index));
    });
    connect(this, &TiledView::itemDoubleClicked, this, [this](int index) {
        if (m_items && index < m_items->size() && m_onOpen)
            m_onOpen(m_items->at(index));
    });
}

FolderColumn::~FolderColumn() = default;

QString FolderColumn::loadKey(const QString& folder, bool showHidden)
{
    return folder + (showHidden ? QStringLiteral("|true") : QStringLiteral("|false"));
}

void FolderColumn::applyMetrics()
{
    Metrics metrics;
    metrics.columns = 1;
    // One column fills the width between the paddings: 250 - 2 * 6 = 238.
    metrics.cellWidth = columnWidth - 2 * padding;
    metrics.cellHeight = ColumnRow::rowHeight();
    metrics.spacing = rowSpacing;
    metrics.padding = padding;
    setMetrics(metrics);
    m_empty->setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
    QPalette palette = m_empty->palette();
    palette.setColor(QPalette::WindowText, Theme::textTertiary.color());
    m_empty->setPalette(palette);
    update();
}

void FolderColumn::setFolder(const QString& folder, std::optional<QString> highlighted, bool showHidden)
{
    const bool highlightChanged = highlighted != m_highlighted;
    m_folder = folder;
    m_highlighted = std::move(highlighted);
    m_showHidden = showHidden;
    // The highlight is part of each row's fields but not of the load key, so the present rows are
    // redrawn without reading the folder again.
    if (highlightChanged)
        reload();
    // A hidden column only remembers the new folder; showEvent makes the same key comparison and
    // loads it then.
    if (isVisible() && loadKey(m_folder, m_showHidden) != m_loadedKey)
        load();
}

void FolderColumn::setActions(std::function<void(const FileItem&)> onSelect, std::function<void(const FileItem&)> onOpen)
{
    m_onSelect = std::move(onSelect);
    m_onOpen = std::move(onOpen);
}

// Uses nothing but its arguments, which lets load run it on a pool thread.
QList<FileItem> FolderColumn::read(const QString& folder, bool showHidden)
{
    DirectoryLoader::Result result = DirectoryLoader::read(folder, showHidden);
    if (!result)
        return {};   // a folder that cannot be read lists as empty
    return Arrangement::sorted(*result, SortKey::name, true);
}

void FolderColumn::load()
{
    // Recorded when the read starts, not when it ends, so a second show or setFolder with the same
    // key does not start another read meanwhile.
    m_loadedKey = loadKey(m_folder, m_showHidden);
    Async::Generation::Token token = m_generation.next();
    // The folder and hidden flag are copied into the worker's closure, because the members may
    // change on the main thread while it reads.
    Async::run(ThreadPools::Pool::shared, this, std::move(token),
               [folder = m_folder, hidden = m_showHidden] { return read(folder, hidden); },
               [this](QList<FileItem> items) { store(std::move(items)); });
}

void FolderColumn::store(QList<FileItem> items)
{
    // Taken before m_items is overwritten. It is unset on the first load and so differs from any
    // count, even 0, which means the first listing always centres its highlight. Later, going from
    // 12 entries to 12 leaves the scroll position alone, while 12 to 13 centres again.
    const std::optional<qsizetype> previousCount = m_items ? std::optional(m_items->size()) : std::nullopt;
    m_items = std::move(items);
    setSections({Section{QString(), 0, int(m_items->size())}});
    reload();
    m_empty->setVisible(showsEmptyMessage());
    placeMessage();
    if (m_highlighted && previousCount != m_items->size()) {
        for (qsizetype i = 0; i < m_items->size(); ++i)
            if (m_items->at(i).url == *m_highlighted) {
                centreOnIndex(int(i));
                break;
            }
    }
    emit loaded();
}

bool FolderColumn::showsEmptyMessage() const
{
    return m_items && m_items->isEmpty();
}

int FolderColumn::itemCount() const
{
    return m_items ? int(m_items->size()) : 0;
}

QString FolderColumn::identity(int index) const
{
    // Relies on itemCount returning 0 while m_items is unset, so that no index is asked for before
    // a listing exists.
    return m_items->at(index).url;
}

QWidget* FolderColumn::createCell(int index)
{
    auto* row = new ColumnRow({}, viewport());
    updateCell(row, index);
    return row;
}

void FolderColumn::updateCell(QWidget* cell, int index)
{
    auto* row = static_cast<ColumnRow*>(cell);
    ColumnRow::Fields fields;
    fields.item = m_items->at(index);
    fields.isSelected = m_highlighted && *m_highlighted == fields.item.url;
    fields.isActive = false;
    fields.onRename = [](std::optional<QString>) {};
    fields.onDrop = [](const QStringList&) {};
    row->setFields(std::move(fields));
    row->setFixedWidth(int(metrics().cellWidth));
}

void FolderColumn::placeMessage()
{
    // The label is a sibling of the viewport, not its child, so it takes the viewport's geometry
    // in the column's coordinates and has to follow each resize.
    m_empty->setGeometry(viewport()->geometry());
    m_empty->raise();
}

void FolderColumn::resizeEvent(QResizeEvent* event)
{
    TiledView::resizeEvent(event);
    placeMessage();
}

void FolderColumn::showEvent(QShowEvent* event)
{
    TiledView::showEvent(event);
    if (loadKey(m_folder, m_showHidden) != m_loadedKey)
        load();
}
