/*
 * Shows a pane's items as a grid of icon tiles, optionally split into sections with date headings.
 * The pane holds the items, selection, cursor and icon size; its signals either run
 * refreshSections, when the arrangement may change, or just reload the tiles, when only their look
 * does. In the other direction the grid reports its column count to the pane. Actions on a tile go
 * out through the optional callbacks of m_browser.
 */
#include "views/filelist/layouts/GridLayout.h"

#include "model/pane/PaneState.h"
#include "services/fileops/Clipboard.h"
#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"
#include "views/filelist/layouts/ListLayout.h"
#include "views/filelist/rows/GridTile.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

QFont gridHeaderFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize() - 2, QFont::Medium);
}

// headerHeight adds the top and bottom insets to the font height and paintHeader takes them off
// again, so both have to use the same values.
constexpr qreal gridHeaderTop = 12;
constexpr qreal gridHeaderBottom = 4;
constexpr qreal gridHeaderSide = 10;

} // namespace

GridLayout::GridLayout(std::shared_ptr<PaneState> pane, Browser browser, QWidget* parent)
    : TiledView(parent), m_pane(std::move(pane)), m_browser(std::move(browser))
{
    PaneState* model = m_pane.get();
    connect(model, &PaneState::itemsChanged, this, &GridLayout::refreshSections);
    connect(model, &PaneState::headingsChanged, this, &GridLayout::refreshSections);
    connect(model, &PaneState::groupByDateChanged, this, &GridLayout::refreshSections);
    connect(model, &PaneState::iconSizeChanged, this, &GridLayout::refreshSections);
    connect(model, &PaneState::selectionChanged, this, &TiledView::reload);
    connect(model, &PaneState::renamingChanged, this, &TiledView::reload);
    // Connected after the reload for the same signal, and direct connections run in the order they
    // were made, so the tiles are updated before the scroll.
    connect(model, &PaneState::renamingChanged, this, &GridLayout::revealRenaming);
    connect(model, &PaneState::cursorChanged, this, &GridLayout::revealCursor);
    connect(&Clipboard::shared(), &Clipboard::cutURLsChanged, this, &TiledView::reload);
    // A new width changes only the number of columns. Tile width depends on the icon size alone,
    // so the estimated heights stay valid and relayout is enough.
    connect(this, &TiledView::viewportWidthChanged, this, [this](int width) {
        m_width = width;
        relayout();
    });
    m_browser.wireTiledView(*this, m_pane);
    ControlStyle::followTheme(this, [this] { refreshSections(); });
    refreshSections();
}

GridLayout::~GridLayout() = default;

int GridLayout::columnCount(double width, double iconSize)
{
    // A row of n cells needs n cell widths but only n - 1 gaps, so one spacing is added to the
    // width before dividing by cell plus gap. A cell is the icon size plus 36, so a 64-point icon
    // takes 100 points. A view too narrow for one cell, or a quotient that is not finite, still
    // gives one column.
    const double columns = std::trunc((width - 2 * padding + spacing) / (iconSize + 36 + spacing));
    return std::isfinite(columns) ? std::max(1, int(columns)) : 1;
}

QList<TiledView::Section> GridLayout::sections(int itemCount, bool groupByDate, const Arrangement::Headings& headings)
{
    if (!groupByDate || headings.isEmpty())
        return {Section{QString(), 0, itemCount}};
    QList<Section> sections;
    for (auto it = headings.cbegin(); it != headings.cend(); ++it) {
        const int start = it.key();
        if (start >= itemCount || start < 0)
            continue;   // never published by the pane; left out
        // The end is exclusive and clamped to the list: with 10 items, a heading at 8 that counts
        // 5 gives 8 to 10. A negative count becomes an empty section.
        sections.append(Section{it->title, start, std::min(start + std::max(0, it->count), itemCount)});
    }
    return sections;
}

qreal GridLayout::headerHeight() const
{
    return gridHeaderTop + QFontMetricsF(gridHeaderFont()).height() + gridHeaderBottom;
}

void GridLayout::relayout()
{
    const double iconSize = m_pane->iconSize();
    Metrics metrics;
    metrics.columns = columnCount(m_width, iconSize);
    metrics.cellWidth = iconSize + 36;
    // Rows take the height of their tallest tile; the cell height only stands for a row before it is measured.
    metrics.cellHeight = GridTile::maximumHeight(iconSize);
    metrics.spacing = spacing;
    metrics.padding = padding;
    metrics.headerHeight = headerHeight();
    metrics.bottomInset = bottomInset;
    setMetrics(metrics);
    // Written only on a difference, so repeated layout passes with the same count do not touch the
    // pane.
    if (m_pane->gridColumns() != metrics.columns)
        m_pane->setGridColumns(metrics.columns);
}

// The heights come first because itemHeight reads them once layout begins. They are a snapshot of
// the pane's items, so whatever changes the items or the icon size has to come through here, not
// through relayout alone.
void GridLayout::refreshSections()
{
    const double iconSize = m_pane->iconSize();
    m_heights = GridTile::estimatedHeights(m_pane->items(), iconSize, iconSize + 36);
    relayout();
    setSections(sections(int(m_pane->items().size()), m_pane->groupByDate(), m_pane->headings()));
    reload();
}

void GridLayout::showEvent(QShowEvent* event)
{
    TiledView::showEvent(event);
    // Sets the pane's count on every show, without waiting for a layout pass to find a difference.
    m_pane->setGridColumns(metrics().columns);
}

void GridLayout::revealCursor()
{
    const auto& cursor = m_pane->cursor();
    if (!cursor)
        return;
    reload();
    const int index = firstIndexOf(*cursor);
    // A cursor that matches no listed item gives a negative index and leaves the scroll position
    // as it is.
    if (index >= 0)
        scrollToIndex(index);
}

// The item being renamed is scrolled into view, so that its tile is made and
// shows the field even when the item lay outside the view.
void GridLayout::revealRenaming()
{
    const std::optional<QString>& renaming = m_pane->renaming();
    if (!renaming)
        return;
    const int index = firstIndexOf(*renaming);
    if (index >= 0)
        scrollToIndex(index);
}

qreal GridLayout::itemHeight(int index) const
{
    // An index without an estimate falls back to the maximum tile height that relayout put in the
    // metrics.
    return m_heights.value(index, metrics().cellHeight);
}

int GridLayout::itemCount() const
{
    return int(m_pane->items().size());
}

QString GridLayout::identity(int index) const
{
    return m_pane->items().at(index).url;
}

QWidget* GridLayout::createCell(int index)
{
    auto* tile = new GridTile({}, viewport());
    updateCell(tile, index);
    return tile;
}

void GridLayout::updateCell(QWidget* cell, int index)
{
    const FileItem& item = m_pane->items().at(index);
    const double iconSize = m_pane->iconSize();
    GridTile::Fields fields;
    fields.item = item;
    fields.iconSize = iconSize;
    fields.width = iconSize + 36;
    fields.isSelected = m_pane->selection().contains(item.url);
    // Without an isFocused callback the tile is drawn as unfocused.
    fields.isFocused = m_browser.isFocused && m_browser.isFocused();
    // When nothing is being renamed the optional is empty and equals no url, so no tile shows the
    // field.
    fields.isRenaming = m_pane->renaming() == item.url;
    fields.isCut = Clipboard::shared().cutURLs().contains(item.url);
    // The item is captured by value: the reference above points into the pane's list, which may
    // have changed by the time the name is committed.
    fields.onRename = [this, item](std::optional<QString> name) {
        if (m_browser.rename)
            m_browser.rename(item, std::move(name));
    };
    fields.onDrop = [this, item](const QStringList& urls) {
        if (m_browser.drop)
            m_browser.drop(item, urls);
    };
    if (m_browser.spring)
        fields.onSpring = m_browser.spring(item);
    static_cast<GridTile*>(cell)->setFields(std::move(fields));
    // Called on each update and not only on creation, because a cell can be given a different item
    // later.
    if (m_browser.bindItem)
        m_browser.bindItem(cell, item);
}

void GridLayout::paintHeader(QPainter& painter, const QRectF& rect, const Section& section)
{
    DateGroupHeader::paintHeading(
        painter, rect.adjusted(gridHeaderSide, gridHeaderTop, -gridHeaderSide, -gridHeaderBottom), section.title,
        section.end - section.start);
}
