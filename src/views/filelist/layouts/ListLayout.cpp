/*
 * Puts a column header over a virtualised list and keeps both in step with one pane. Rows are
 * filled from cell(), which gathers what a row shows from the pane, the browser and the clipboard,
 * and their change signals lead to a refresh that asks for the cells again. Width makes a round
 * trip, from the resize into the browser and back through its signal, so that header and rows
 * choose their columns from one number. The drop row lives in the browser too, and its change
 * repaints the rows and starts or stops the spring-loading of a folder.
 */
#include "views/filelist/layouts/ListLayout.h"

#include "model/pane/PaneState.h"
#include "model/window/WindowState.h"
#include "services/fileops/Clipboard.h"
#include "services/themes/Theme.h"
#include "services/themes/ThemeStore.h"
#include "support/Paths.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/layout/SpringLoader.h"
#include "views/controls/style/ControlStyle.h"
#include "views/filelist/layouts/VirtualList.h"
#include "views/filelist/rows/FileRow.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

// Column header

namespace {

constexpr int columnHeaderPadding = 18; // the row cell's 8 and the row's 10
constexpr int columnHeaderSpacing = 10;
constexpr int chevronSpacing = 3;
constexpr double chevronFontSize = 8;

// Two below the theme's font size. Measuring, painting and the group headings all take this font,
// so measured widths fit the drawn text.
QFont columnTitleFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize() - 2, QFont::Medium);
}

} // namespace

ColumnHeader::ColumnHeader(PaneState& pane, QWidget* parent)
    : QWidget(parent)
    , m_pane(pane)
{
    setFixedHeight(fixedHeight);
    setFocusPolicy(Qt::NoFocus);
    ControlStyle::followTheme(this);
}

void ColumnHeader::setColumns(const ListColumns& columns)
{
    // Many widths give the same columns (600 and 640 both show the two), so most steps of a resize
    // end here without a repaint.
    if (columns == m_columns)
        return;
    m_columns = columns;
    update();
}

QString ColumnHeader::title(SortKey key)
{
    switch (key) {
    case SortKey::name:
        return tr("Name");
    case SortKey::modified:
        return tr("Modified");
    case SortKey::size:
        return tr("Size");
    case SortKey::kind:
        return tr("Kind");
    }
    return {};
}

// Works out a title's text, state and place together. Painting and the click test both ask here,
// so a title takes clicks where it is drawn.
ColumnHeader::Title ColumnHeader::column(SortKey key) const
{
    Title title;
    title.text = ColumnHeader::title(key);
    // Grouping by date overrides the pane's own sort: Modified is then the active title, with a
    // descending chevron, whatever sortKey() and sortAscending() say.
    title.isActive = m_pane.groupByDate() ? key == SortKey::modified : key == m_pane.sortKey();
    title.isAscending = m_pane.groupByDate() ? false : m_pane.sortAscending();

    const QFontMetrics metrics(columnTitleFont());
    const int chevron = title.isActive ? chevronSpacing + int(ControlStyle::symbolSide(chevronFontSize)) : 0;
    // The 1 and chevronSpacing recur in paintEvent, where the chevron is centred; change both sums
    // together, or the chevron drifts out of the clickable rect.
    const int labelWidth = metrics.horizontalAdvance(title.text) + 1 + chevron;
    // The lowest pixel belongs to the border line, so the fixed height of 28 leaves 27 for the
    // titles.
    const int h = QWidget::height() - 1;
    // Columns are laid from the right edge inwards: at width 600 the size column ends at 582 and
    // the modified column ends one spacing to the left of it. Without a size column, modified
    // would end at 582 itself.
    int end = width() - columnHeaderPadding;
    QRect sizeFrame;
    QRect modifiedFrame;
    if (m_columns.showsSize) {
        sizeFrame = QRect(end - FileRow::sizeWidth, 0, FileRow::sizeWidth, h);
        end -= FileRow::sizeWidth + columnHeaderSpacing;
    }
    if (m_columns.showsModified)
        modifiedFrame = QRect(end - FileRow::modifiedWidth, 0, FileRow::modifiedWidth, h);
    const int nameLeft = columnHeaderPadding + FileRow::iconSize + columnHeaderSpacing;
    switch (key) {
    case SortKey::name:
        title.rect = QRect(nameLeft, 0, labelWidth, h);
        break;
    case SortKey::modified:
        // A hidden column has an empty frame and leaves the title's rect empty, so it is neither
        // painted nor hit by a click.
        if (!modifiedFrame.isEmpty())
            title.rect = QRect(modifiedFrame.left(), 0, std::min(labelWidth, modifiedFrame.width()), h);
        break;
    case SortKey::size:
        // The title is right-aligned in its column. QRect::right() is the last pixel inside, hence
        // the + 1: a frame from 500 with width 80 has right() 579, and a label of 40 starts at 580
        // − 40 = 540.
        if (!sizeFrame.isEmpty())
            title.rect = QRect(sizeFrame.right() + 1 - std::min(labelWidth, sizeFrame.width()), 0,
                               std::min(labelWidth, sizeFrame.width()), h);
        break;
    // There is no kind column, so the rect stays empty; a pane sorted by kind without date groups
    // shows no active title.
    case SortKey::kind:
        break;
    }
    return title;
}

void ColumnHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(0, QWidget::height() - 1, width(), 1), Theme::border.color());
    painter.setFont(columnTitleFont());
    const QFontMetrics metrics(painter.font());
    for (SortKey key : {SortKey::name, SortKey::modified, SortKey::size}) {
        const Title title = column(key);
        if (title.rect.isEmpty())
            continue;
        const QColor color = title.isActive ? Theme::textSecondary.color() : Theme::textTertiary.color();
        painter.setPen(color);
        painter.drawText(title.rect, Qt::AlignLeft | Qt::AlignVCenter, title.text);
        if (title.isActive) {
            const qreal side = ControlStyle::symbolSide(chevronFontSize);
            const QPointF centre(title.rect.left() + metrics.horizontalAdvance(title.text) + 1 + chevronSpacing + side / 2,
                                 title.rect.center().y() + 0.5);
            ControlStyle::drawSymbol(painter, title.isAscending ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"),
                                     centre, chevronFontSize, color);
        }
    }
}

void ColumnHeader::mousePressEvent(QMouseEvent* event)
{
    // Accepting keeps the press from passing on to the parent widget; the sorting itself waits for
    // the release.
    event->accept();
}

void ColumnHeader::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    for (SortKey key : {SortKey::name, SortKey::modified, SortKey::size}) {
        // The title under the release point decides, so letting go outside every title sorts
        // nothing.
        if (column(key).rect.contains(event->position().toPoint())) {
            m_pane.sort(key);
            return;
        }
    }
}

// Date-group header

DateGroupHeader::DateGroupHeader(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void DateGroupHeader::setHeading(const QString& title, int count)
{
    if (title == m_title && count == m_count)
        return;
    m_title = title;
    m_count = count;
    update();
}

void DateGroupHeader::paintHeading(QPainter& painter, const QRectF& text, const QString& title, int count)
{
    painter.setFont(columnTitleFont());
    const QFontMetricsF metrics(painter.font());
    painter.setPen(Theme::textSecondary.color());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, title);
    const qreal countLeft = text.left() + metrics.horizontalAdvance(title) + 6;
    painter.setPen(Theme::textTertiary.color());
    // A title wider than the space pushes countLeft past the right edge; the width is then held at
    // 0 instead of going negative.
    painter.drawText(QRectF(countLeft, text.top(), std::max<qreal>(0, text.right() - countLeft), text.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, QLocale().toString(count));
}

void DateGroupHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Inside the list's 8-point inset: 10 points aside, 12 above and 4 below.
    paintHeading(painter, QRectF(rect()).adjusted(8 + 10, 12, -(8 + 10), -4), m_title, m_count);
}

// The layout

ListLayout::ListLayout(FileList& browser, QWidget* parent)
    : QWidget(parent)
    , m_browser(browser)
    , m_pane(*browser.pane())
{
    setFocusPolicy(Qt::NoFocus);
    // The pane is held by reference here and in the header, so browser.pane() must not be null and
    // the pane must outlive both widgets.
    m_header = new ColumnHeader(m_pane, this);
    m_list = new VirtualList(this);
    auto* stack = Layouts::column(this);
    stack->addWidget(m_header);
    stack->addWidget(m_list, 1);

    m_list->setHeaderHeight(headerHeight);
    m_list->setPadding(padding);
    m_list->setBottomInset(bottomInset);
    // The first function makes the row, and the other two cast to FileRow on the strength of that;
    // change the type in all three together.
    m_list->setRowBuilder([](QWidget* slot) -> QWidget* { return new FileRow(slot); },
                          [this](QWidget* row, int index) { static_cast<FileRow*>(row)->setCell(cell(index)); },
                          [](QWidget* row) { static_cast<FileRow*>(row)->release(); });
    m_list->setHeaderBuilder([](QWidget* slot) -> QWidget* { return new DateGroupHeader(slot); },
                             [this](QWidget* header, int index) {
                                 // The index is the item row that a group starts at, as showRows
                                 // passes the keys of headings(). A row without a heading gets an
                                 // empty title instead of a read past the end of the map.
                                 const auto found = m_pane.headings().constFind(index);
                                 auto* view = static_cast<DateGroupHeader*>(header);
                                 if (found == m_pane.headings().cend())
                                     view->setHeading({}, 0);
                                 else
                                     view->setHeading(found->title, found->count);
                             });
    // The list reads and writes the drop row through the browser, so a drag over the list comes
    // back as dropRowChanged.
    m_list->setDropTarget(Binding<std::optional<int>>{[this] { return m_browser.dropRow(); },
                                                      [this](const std::optional<int>& row) { m_browser.setDropRow(row); }});
    m_list->setOnDrop([this](std::optional<int> row, const QList<QString>& urls) {
        m_browser.window().drop(urls, dropDestination(row), m_pane);
    });
    new FileList::ScrollerChrome(browser, m_list);
    // The loader starts without a folder to open; dropRowChanged gives it one when a drag reaches
    // a folder row.
    m_springLoader = springLoads(this, {});

    // Items and headings change which rows exist, so these two set the rows anew; the signals tied
    // to refresh only change how existing rows look.
    connect(&m_pane, &PaneState::itemsChanged, this, &ListLayout::showRows);
    connect(&m_pane, &PaneState::headingsChanged, this, &ListLayout::showRows);
    connect(&m_pane, &PaneState::selectionChanged, this, &ListLayout::refresh);
    connect(&m_pane, &PaneState::renamingChanged, this, &ListLayout::refresh);
    // Slots run in the order they were connected, so the rows already know the new renaming state
    // when the item is scrolled into view.
    connect(&m_pane, &PaneState::renamingChanged, this, &ListLayout::revealRenaming);
    connect(&m_pane, &PaneState::listingChanged, this, &ListLayout::refresh);
    connect(&m_pane, &PaneState::cursorChanged, this, &ListLayout::revealCursor);
    // These three decide which title is active and which way its chevron points, so a repaint of
    // the header is enough.
    for (auto signal : {&PaneState::sortKeyChanged, &PaneState::sortAscendingChanged, &PaneState::groupByDateChanged})
        connect(&m_pane, signal, m_header, qOverload<>(&QWidget::update));
    connect(&Clipboard::shared(), &Clipboard::cutURLsChanged, this, &ListLayout::refresh);
    connect(&browser, &FileList::isFocusedChanged, this, &ListLayout::refresh);
    connect(&browser, &FileList::listWidthChanged, this, [this] {
        // The header is set before the rows are refreshed, and both read columns(), so they switch
        // on the same width.
        m_header->setColumns(columns());
        refresh();
    });
    connect(&browser, &FileList::dropRowChanged, this, &ListLayout::dropRowChanged);
    ControlStyle::followTheme(this, [this] { applyTheme(); });

    // The connections above cover later changes only; these calls put in the present state.
    m_header->setColumns(columns());
    applyTheme();
    showRows();
}

ListLayout::~ListLayout() = default;

// Reads the browser's width, not this widget's. At 400, for example, size shows (300 or more) and
// modified does not (below 520).
ListColumns ListLayout::columns() const
{
    return ListColumns::forWidth(m_browser.listWidth());
}

// The index must be a row of the present items, as it isn't checked here. The result is a
// snapshot, so a later change shows only after another refresh.
FileList::ListRowCell ListLayout::cell(int index) const
{
    const FileItem& item = m_pane.items()[index];
    FileList::ListRowCell cell;
    cell.browser = &m_browser;
    cell.item = item;
    cell.columns = columns();
    if (m_pane.listing())
        cell.place = Paths::abbreviatingWithTilde(Paths::parent(item.url));
    cell.isSelected = m_pane.selection().contains(item.url);
    cell.isFocused = m_browser.isFocused();
    cell.isRenaming = m_pane.renaming() == item.url;
    cell.isCut = Clipboard::shared().cutURLs().contains(item.url);
    // A file row under a drag is not marked, in line with dropDestination, which sends such a drop
    // to the pane's own folder.
    cell.isDropTarget = m_browser.dropRow() == index && item.isFolder;
    return cell;
}

// No row, a file's row or a row outside the items (7 when there are 5) all mean the pane itself.
// The range is tested before the item is read.
QString ListLayout::dropDestination(std::optional<int> row) const
{
    const QList<FileItem>& items = m_pane.items();
    if (row && *row >= 0 && *row < items.size() && items[*row].isFolder)
        return items[*row].destination;
    return m_pane.url();
}

void ListLayout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only stores the width; the columns follow when the browser signals listWidthChanged.
    m_browser.setListWidth(width());
}

void ListLayout::showRows()
{
    QList<int> headed = m_pane.headings().keys();
    // The row count and headed rows must be set before the refresh, which fills the rows from the
    // new items, and before the cursor's row is looked up.
    m_list->setRows(int(m_pane.items().size()), headed);
    m_list->refreshRows();
    revealCursor();
}

void ListLayout::refresh()
{
    m_list->refreshRows();
}

void ListLayout::revealCursor()
{
    const std::optional<QString>& cursor = m_pane.cursor();
    // Without a cursor, or with one that has no row among the items, the list is told to reveal
    // nothing.
    m_list->setReveal(cursor ? m_pane.positions().row(*cursor) : std::nullopt);
}

// The item being renamed is scrolled into view, so that its row is made and
// shows the field even when the item lay outside the view.
void ListLayout::revealRenaming()
{
    if (const std::optional<QString>& renaming = m_pane.renaming()) {
        if (const std::optional<int> row = m_pane.positions().row(*renaming))
            m_list->bringIntoView(*row);
    }
}

void ListLayout::dropRowChanged()
{
    // Comes first, before the early returns, because the drop mark has to move whichever kind of
    // row the drag is on.
    refresh();
    const std::optional<int> row = m_browser.dropRow();
    const QList<FileItem>& items = m_pane.items();
    const bool onFolder = row && *row >= 0 && *row < items.size() && items[*row].isFolder;
    if (!onFolder) {
        // Forgetting the row lets a drag that leaves a folder and comes back to it start a new
        // wait.
        m_springRow.reset();
        m_springLoader->setWhen(false);
        return;
    }
    // The same folder row keeps the wait that is already running.
    if (m_springRow == row)
        return;
    // Resting on another folder row starts the wait anew.
    m_springRow = row;
    // Switched off while the folder is exchanged and on again after, so the wait for the former
    // row doesn't carry over to the new one.
    m_springLoader->setWhen(false);
    m_springLoader->setOpen(m_browser.spring(items[*row]));
    m_springLoader->setWhen(true);
}

void ListLayout::applyTheme()
{
    // The row height comes from the theme, so it is set again here, before the rows are refreshed.
    m_list->setRowHeight(ThemeStore::active().rowHeight + 1);
    m_header->update();
    m_list->refreshRows();
}
