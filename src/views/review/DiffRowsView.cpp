/*
 * Paints the rows of a diff as one scrolling column of wrapped text, with a selection that can run
 * across rows and be copied. relayout turns the rows into a list of top positions, and painting,
 * hit testing and scrolling all work from that list. Text layouts are made by layoutOf when first
 * needed and dropped when the rows, the fonts or the width change, or when too many pile up. A
 * selection is an anchor and a caret, each a row and an offset into that row's shownText, so
 * whatever draws, measures or copies text has to go through shownText as well.
 */
#include "views/review/DiffRowsView.h"

#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/ReviewText.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace {

using DiffKind = DiffText::Kind;

constexpr qreal diffRowInset = 14;
constexpr qreal diffRowHeight = 18;
constexpr qreal diffFileSpaceAbove = 14;
// Used for a file row at index 0 only, where diffListSpace already keeps the text off the top
// edge.
constexpr qreal diffFirstFileSpaceAbove = 2;
constexpr qreal diffFileSpaceBelow = 4;
constexpr qreal diffListSpace = 8;
constexpr qreal diffTintOpacity = 0.08;
// Beyond this many laid-out rows, those out of sight are let go.
constexpr size_t diffKeptLayouts = 600;

QColor diffAddedText()
{
    return QColor::fromRgbF(0.4f, 0.8f, 0.5f);
}

QColor diffRemovedText()
{
    return QColor::fromRgbF(0.92f, 0.45f, 0.45f);
}

// Body rows use the monospaced font and keep their text as it is; file and note rows have fonts of
// their own and are reduced to a single line of text.
bool isBodyKind(DiffKind kind)
{
    return kind != DiffKind::file && kind != DiffKind::note;
}

QColor diffTextColor(DiffKind kind)
{
    switch (kind) {
    case DiffKind::file:
        return Theme::text;
    case DiffKind::note:
    case DiffKind::hunk:
        return Theme::textTertiary;
    case DiffKind::added:
        return diffAddedText();
    case DiffKind::removed:
        return diffRemovedText();
    case DiffKind::context:
        return Theme::textSecondary;
    }
    return Theme::textSecondary;
}

// No value means the row is left unfilled and what lies behind the view shows through.
std::optional<QColor> diffBackground(DiffKind kind)
{
    switch (kind) {
    case DiffKind::hunk:
        return QColor(Theme::hover);
    // Faded tints of the lists' green and the desktop's light red, the same in both appearances.
    case DiffKind::added:
        return ControlStyle::faded(ReviewColors::green(), diffTintOpacity);
    case DiffKind::removed:
        return ControlStyle::faded(ControlStyle::systemRed(false), diffTintOpacity);
    default:
        return std::nullopt;
    }
}

// Printable ASCII only: each character as wide as any other in a fixed-pitch font.
bool isPlainAscii(QStringView text)
{
    // Tabs and other control characters fall outside the range, so a text that passes can be
    // measured by counting its characters.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

} // namespace

DiffRowsView::DiffRowsView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::ClickFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(int(diffRowHeight));
    // Sets the fonts and, through relayout, gives m_tops its closing entry, so contentHeight and
    // the scroll range work before any rows arrive.
    restyle();
}

DiffRowsView::~DiffRowsView() = default;

void DiffRowsView::setRows(QList<DiffText::Row> rows)
{
    m_rows = std::move(rows);
    // Places point into the old rows, so the selection and a drag in progress end here before the
    // new rows are measured.
    m_anchor = m_caret = {};
    m_selecting = false;
    relayout();
    verticalScrollBar()->setValue(0);
}

void DiffRowsView::restyle()
{
    const double size = ControlStyle::themeFontSize();
    // The desktop's monospaced family at the same size as the other texts.
    m_mono = ControlStyle::font(size - 1);
    m_mono.setFamilies(QFontDatabase::systemFont(QFontDatabase::FixedFont).families());
    m_mono.setStyleHint(QFont::Monospace);
    m_fileFont = ControlStyle::font(size, QFont::Medium);
    m_noteFont = ControlStyle::font(size - 1);
    const QFontMetricsF mono(m_mono);
    m_monoHeight = mono.height();
    // An advance of 0 means the font is not known to be fixed-pitch. The narrow and the wide
    // letter are compared as well as the font's own claim, because textHeight multiplies this
    // number instead of measuring.
    m_monoAdvance = QFontInfo(m_mono).fixedPitch() && mono.horizontalAdvance(u'i') == mono.horizontalAdvance(u'W')
                        ? mono.horizontalAdvance(u'W')
                        : 0;
    m_monoWidest = mono.maxWidth();
    relayout();
}

const QFont& DiffRowsView::fontOf(DiffText::Kind kind) const
{
    return kind == DiffKind::file ? m_fileFont : kind == DiffKind::note ? m_noteFont : m_mono;
}

QString DiffRowsView::shownText(const DiffText::Row& row)
{
    // A file's name (and a renamed file's old one) by the rule of every name.
    if (!isBodyKind(row.kind))
        return ControlStyle::singleLine(row.text);
    // An empty body row becomes one space, which gives it a character to highlight when it is
    // selected.
    return row.text.isEmpty() ? QStringLiteral(" ") : row.text;
}

qreal DiffRowsView::textWidth() const
{
    // Never below 1, so lines still get a positive width while the viewport is narrower than its
    // two insets.
    return std::max<qreal>(1, viewport()->width() - 2 * diffRowInset);
}

// Returns the row's layout, building it on first use. The reference holds until m_layouts is
// cleared, which relayout does and paintEvent may do before it starts drawing, so don't keep it
// across either.
QTextLayout& DiffRowsView::layoutOf(qsizetype row)
{
    std::unique_ptr<QTextLayout>& slot = m_layouts[row];
    if (slot)
        return *slot;
    slot = std::make_unique<QTextLayout>(shownText(m_rows[row]), fontOf(m_rows[row].kind));
    QTextOption option;
    // Breaks inside a word when the word alone is wider than the view; there is no horizontal
    // scroll bar to reach text that runs over.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    slot->setTextOption(option);
    slot->setCacheEnabled(true);
    slot->beginLayout();
    qreal y = 0;
    for (QTextLine line = slot->createLine(); line.isValid(); line = slot->createLine()) {
        line.setLineWidth(textWidth());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    slot->endLayout();
    return *slot;
}

// Tries to prove that a body row fits on one line before paying for a layout, since relayout asks
// this for every row of the diff. File and note rows, and body rows that may wrap, are laid out.
qreal DiffRowsView::textHeight(qsizetype row)
{
    const DiffText::Row& shown = m_rows[row];
    if (isBodyKind(shown.kind)) {
        // A line that surely fits is one line high without being laid out.
        const qreal room = textWidth() - 2;
        const QString text = shownText(shown);
        // With an advance of 8 and a text width of 572, the room is 570: 71 characters take 568
        // and count as one line, while 72 take 576 and go on to the layout. The 2 pixels held back
        // keep borderline rows out of the shortcut.
        if (m_monoAdvance > 0 && isPlainAscii(text)) {
            if (qreal(text.size()) * m_monoAdvance <= room)
                return m_monoHeight;
        } else if (isPlainAscii(text) && qreal(text.size()) * m_monoWidest <= room) {
            // No character is wider than the font's widest: a short line
            // fits without being measured, whatever the font.
            return m_monoHeight;
        } else if (!text.contains(u'\t') && QFontMetricsF(m_mono).horizontalAdvance(text) <= room) {
            return m_monoHeight;
        }
    }
    return layoutOf(row).boundingRect().height();
}

qreal DiffRowsView::rowHeight(qsizetype row) const
{
    // Works for the last row too, because m_tops has one entry more than there are rows.
    return m_tops[row + 1] - m_tops[row];
}

qreal DiffRowsView::textTop(qsizetype row)
{
    const DiffKind kind = m_rows[row].kind;
    if (kind == DiffKind::file)
        return m_tops[row] + (row == 0 ? diffFirstFileSpaceAbove : diffFileSpaceAbove);
    // Centres the text in its row: text 15 high in a row of 18 starts 1.5 below the row's top.
    // This lays the row out if it wasn't yet, unlike the branch for file rows.
    const qreal text = layoutOf(row).boundingRect().height();
    return m_tops[row] + std::max<qreal>(0, (rowHeight(row) - text) / 2);
}

void DiffRowsView::relayout()
{
    // Cached layouts were wrapped for the old width and fonts, so they must go before any row is
    // measured.
    m_layouts.clear();
    m_laidOutWidth = viewport()->width();
    m_tops.resize(m_rows.size() + 1);
    // Each row's top is the sum of all heights before it. A first file row with text 16 high has
    // its top at 8, and the next row starts at 8 + 2 + 16 + 4 = 30; if that is a one-line body row
    // of 18, the one after starts at 48.
    qreal y = diffListSpace;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        m_tops[i] = y;
        const qreal text = textHeight(i);
        if (m_rows[i].kind == DiffKind::file)
            y += (i == 0 ? diffFirstFileSpaceAbove : diffFileSpaceAbove) + text + diffFileSpaceBelow;
        else
            y += std::max(diffRowHeight, std::ceil(text));
    }
    m_tops[m_rows.size()] = y;
    // Rows measured above hold layouts; those far out of sight are not kept.
    if (m_layouts.size() > diffKeptLayouts)
        m_layouts.clear();
    // The range is set after the tops are complete: a scroll bar that appears or goes can change
    // the viewport's width, and resizeEvent then calls relayout again.
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, contentHeight() - viewport()->height()));
    viewport()->update();
}

int DiffRowsView::contentHeight() const
{
    return m_rows.isEmpty() ? 0 : int(std::ceil(m_tops.constLast() + diffListSpace));
}

qsizetype DiffRowsView::rowAt(qreal y) const
{
    // The last row whose top is at or above y.
    const auto end = m_tops.cbegin() + m_rows.size();
    // The closing entry is left out of the search, so a y below the content gives the last row and
    // a y above it gives row 0. With tops 8 and 30, y = 35 gives row 1. Without rows the result is
    // still 0, which is no valid row, so callers check for that first.
    const auto above = std::upper_bound(m_tops.cbegin(), end, y);
    return std::max<qsizetype>(0, (above - m_tops.cbegin()) - 1);
}

void DiffRowsView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Row heights depend on the width alone, so a change of height only needs a new page step and
    // range.
    if (viewport()->width() != m_laidOutWidth) {
        relayout();
        return;
    }
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, contentHeight() - viewport()->height()));
}

// The caret may lie before the anchor after an upward drag; callers get the earlier place first.
std::pair<DiffRowsView::Place, DiffRowsView::Place> DiffRowsView::orderedSelection() const
{
    return m_anchor <= m_caret ? std::pair(m_anchor, m_caret) : std::pair(m_caret, m_anchor);
}

void DiffRowsView::paintEvent(QPaintEvent* event)
{
    if (m_rows.isEmpty())
        return;
    // Layouts gather as the user scrolls. They are dropped here, before the loop takes a reference
    // to any, and the rows in view are built again below.
    if (m_layouts.size() > diffKeptLayouts)
        m_layouts.clear();
    QPainter painter(viewport());
    const qreal scroll = verticalScrollBar()->value();
    const QRect exposed = event->rect();
    const auto [from, to] = orderedSelection();
    const QPalette& colours = palette();
    QTextCharFormat selectedFormat;
    // Without the keyboard focus the selection takes the palette's inactive colours.
    selectedFormat.setBackground(colours.brush(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
    selectedFormat.setForeground(colours.brush(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::HighlightedText));
    const qreal width = viewport()->width();
    // Starts at the first row touched by the exposed area and stops at the first below it, so the
    // cost depends on what is visible and not on the diff's length.
    for (qsizetype row = rowAt(exposed.top() + scroll); row < m_rows.size(); ++row) {
        const qreal top = m_tops[row] - scroll;
        if (top > exposed.bottom())
            break;
        const DiffKind kind = m_rows[row].kind;
        if (const std::optional<QColor> tint = diffBackground(kind))
            painter.fillRect(QRectF(0, top, width, rowHeight(row)), *tint);
        QTextLayout& layout = layoutOf(row);
        QList<QTextLayout::FormatRange> selections;
        if (from != to && from.row <= row && row <= to.row) {
            // A selection from row 2, offset 5 to row 4, offset 3 covers row 2 from 5 to its end,
            // all of row 3 and the first 3 characters of row 4.
            const qsizetype start = row == from.row ? from.offset : 0;
            const qsizetype end = row == to.row ? to.offset : layout.text().size();
            if (end > start)
                selections.append({int(start), int(end - start), selectedFormat});
        }
        painter.setPen(diffTextColor(kind));
        layout.draw(&painter, QPointF(diffRowInset, textTop(row) - scroll), selections);
    }
}

// Turns a viewport point into a row and offset. Points above the first row give the very start and
// points below the last row's text its end, so a drag past either edge takes in everything up to
// there.
DiffRowsView::Place DiffRowsView::placeAt(const QPoint& point)
{
    if (m_rows.isEmpty())
        return {};
    const qreal y = point.y() + verticalScrollBar()->value();
    if (y < m_tops.constFirst())
        return {0, 0};
    const qsizetype row = rowAt(y);
    QTextLayout& layout = layoutOf(row);
    const qreal local = y - textTop(row);
    // Picks the last wrapped line that begins at or above the point; in the space above the text
    // the first line stays chosen.
    QTextLine line = layout.lineAt(0);
    for (int i = 0; i < layout.lineCount(); ++i)
        if (local >= layout.lineAt(i).y())
            line = layout.lineAt(i);
    if (!line.isValid())
        return {row, 0};
    if (row == m_rows.size() - 1 && local > layout.boundingRect().bottom())
        return {row, layout.text().size()};
    return {row, line.xToCursor(point.x() - diffRowInset)};
}

// In viewport coordinates, so the result moves with scrolling; an index outside the rows gives an
// empty rectangle.
QRectF DiffRowsView::rowRect(qsizetype row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return {0, m_tops[row] - verticalScrollBar()->value(), qreal(viewport()->width()), rowHeight(row)};
}

void DiffRowsView::setSelection(Place anchor, Place caret)
{
    // Mouse moves within one character arrive here with equal places and cause no repaint.
    if (anchor == m_anchor && caret == m_caret)
        return;
    m_anchor = anchor;
    m_caret = caret;
    viewport()->update();
}

QString DiffRowsView::selectedText() const
{
    const auto [from, to] = orderedSelection();
    if (from == to || m_rows.isEmpty())
        return {};
    QStringList pieces;
    // Only row ends become line breaks; wrapping adds none. With rows "abc" and "def", a selection
    // from row 0, offset 1 to row 1, offset 2 gives "bc" and "de" on two lines.
    for (qsizetype row = from.row; row <= to.row && row < m_rows.size(); ++row) {
        const QString text = shownText(m_rows[row]);
        const qsizetype start = row == from.row ? from.offset : 0;
        const qsizetype end = row == to.row ? to.offset : text.size();
        pieces.append(text.mid(start, std::max<qsizetype>(0, end - start)));
    }
    return pieces.join(u'\n');
}

QString DiffRowsView::text() const
{
    QStringList lines;
    lines.reserve(m_rows.size());
    for (const DiffText::Row& row : m_rows)
        lines.append(shownText(row));
    return lines.join(u'\n');
}

void DiffRowsView::selectAll()
{
    if (m_rows.isEmpty())
        return;
    setSelection({0, 0}, {m_rows.size() - 1, shownText(m_rows.constLast()).size()});
}

void DiffRowsView::copy() const
{
    const QString text = selectedText();
    // With nothing selected the clipboard keeps what it holds.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

bool DiffRowsView::event(QEvent* event)
{
    // Copy and Select All here come before the menu bar's commands of the same keys.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            // An accepted override makes Qt deliver the key as an ordinary press, which
            // keyPressEvent then handles.
            key->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void DiffRowsView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void DiffRowsView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const Place place = placeAt(event->position().toPoint());
    // With Shift the old anchor stays and only the caret moves, which extends the selection; a
    // plain click puts both at one place and so clears it.
    setSelection(event->modifiers() & Qt::ShiftModifier ? m_anchor : place, place);
    m_selecting = true;
    event->accept();
}

void DiffRowsView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_selecting) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    // Dragging past an edge scrolls that way.
    QScrollBar* bar = verticalScrollBar();
    // The farther the pointer is outside, the bigger the step: 12 pixels above the top scrolls up
    // by 12. The bar moves first because placeAt reads its value to find the row now under the
    // pointer.
    if (point.y() < 0)
        bar->setValue(bar->value() + point.y());
    else if (point.y() > viewport()->height())
        bar->setValue(bar->value() + point.y() - viewport()->height());
    setSelection(m_anchor, placeAt(point));
    event->accept();
}

void DiffRowsView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_selecting) {
        m_selecting = false;
        // On platforms with a separate mouse selection, such as X11, a finished drag fills it and
        // leaves the ordinary clipboard alone.
        if (QClipboard* clipboard = QApplication::clipboard(); clipboard->supportsSelection() && m_anchor != m_caret)
            clipboard->setText(selectedText(), QClipboard::Selection);
        event->accept();
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void DiffRowsView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_rows.isEmpty()) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    // The word under the pointer.
    const Place place = placeAt(event->position().toPoint());
    const QString text = shownText(m_rows[place.row]);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(place.offset);
    // A pointer right at a word's start keeps that offset; otherwise the finder steps back. In
    // "foo bar", offset 5 gives start 4 and end 7, which selects "bar".
    qsizetype start = words.isAtBoundary() && words.boundaryReasons() & QTextBoundaryFinder::StartOfItem
                          ? place.offset
                          : words.toPreviousBoundary();
    // Looking for the start may have moved the finder, so it is put back before the search for the
    // end.
    words.setPosition(place.offset);
    qsizetype end = words.toNextBoundary();
    // The finder answers -1 when there is no boundary on that side; the text's own start or end is
    // used then.
    if (start < 0)
        start = 0;
    if (end < 0)
        end = text.size();
    setSelection({place.row, start}, {place.row, end});
    // Moving the pointer before the button is released must not replace the selected word with a
    // dragged range.
    m_selecting = false;
    event->accept();
}

void DiffRowsView::contextMenuEvent(QContextMenuEvent* event)
{
    // popup returns at once, so the menu has to outlive this call; it deletes itself when closed.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copying = menu->addAction(QStringLiteral("Copy"), this, &DiffRowsView::copy);
    copying->setShortcut(QKeySequence::Copy);
    // Both actions are enabled by the state at the moment the menu opens.
    copying->setEnabled(m_anchor != m_caret);
    QAction* all = menu->addAction(QStringLiteral("Select All"), this, &DiffRowsView::selectAll);
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(!m_rows.isEmpty());
    menu->popup(event->globalPos());
}
