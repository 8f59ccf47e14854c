/*
 * Keeps a terminal's cells and scroll-back in step with what libvterm parses. Bytes given to
 * write() run through libvterm, which calls back through TerminalScreenCallbacks before write()
 * returns; the callbacks change the rows, the pen and the properties. Lines that scroll off the
 * top of the main screen are packed by pushRow() and come back through popRow() when the grid
 * grows. cell(), readLine() and text() read both stores, with negative line numbers for the
 * scroll-back. Keys, pastes and mouse events go the other way and come out through onOutput.
 * Changes set m_changed, which takeChanged() reads and clears.
 */
#include "platform/terminal/TerminalScreen.h"

#include <vterm.h>

#include <algorithm>
#include <cstring>

// Joins the cell's characters up to the first zero, so "e" with a combining acute gives two. A
// blank cell gives an empty string, not a space; TerminalScreen::text() puts the space in itself.
QString TerminalCell::text() const
{
    QString result;
    for (char32_t c : characters) {
        if (c == 0)
            break;
        result.append(QString::fromUcs4(&c, 1));
    }
    return result;
}

namespace {

// A look's first word: the attributes.
constexpr quint32 boldBit = 1u << 0;
constexpr int underlineShift = 1;   // two bits
constexpr quint32 italicBit = 1u << 3;
constexpr quint32 blinkBit = 1u << 4;
constexpr quint32 reverseBit = 1u << 5;
constexpr quint32 strikeBit = 1u << 6;
constexpr int fontShift = 7;   // four bits
constexpr quint32 protectedBit = 1u << 11;
// This bit decides whether a row's cluster entry counts. Overwriting or erasing a cell clears the
// bit and may leave the entry behind, so test the bit before looking a cluster up in a grid row.
constexpr quint32 clusterBit = 1u << 12;   // the cell holds several characters (see GridRow::clusters)

// A look's colour words: 0 the default, else the kind in the low byte
// (1 indexed, 2 true colour) and the index or the red, green and blue above.
constexpr quint32 indexedKind = 1;
constexpr quint32 rgbKind = 2;

// Marks a cell covered by the wide character to its left. The value lies far above U+10FFFF, so no
// real character can be taken for it.
constexpr char32_t rightHalf = char32_t(-1);

// Packs a libvterm colour into one word, so that looks can be compared and stored cheaply. Index 4
// becomes 0x00000401; red 255, green 128, blue 0 becomes 0x0080FF02.
quint32 colorWord(const VTermColor& color, bool foreground)
{
    // Tested first, because a default colour in libvterm also carries an indexed or RGB type and
    // would otherwise be stored as that fixed colour.
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color))
        return 0;
    if (VTERM_COLOR_IS_INDEXED(&color))
        return indexedKind | quint32(color.indexed.idx) << 8;
    return rgbKind | quint32(color.rgb.red) << 8 | quint32(color.rgb.green) << 16 | quint32(color.rgb.blue) << 24;
}

// The reverse of colorWord(). Word 0 falls through to the default branch and leaves the result as
// constructed.
TerminalColor terminalColor(quint32 word)
{
    TerminalColor result;
    switch (word & 0xFF) {
    case indexedKind:
        result.kind = TerminalColor::Kind::indexed;
        result.index = quint8(word >> 8);
        break;
    case rgbKind:
        result.kind = TerminalColor::Kind::rgb;
        result.rgb = qRgb(int((word >> 8) & 0xFF), int((word >> 16) & 0xFF), int(word >> 24));
        break;
    default:
        break;
    }
    return result;
}

// A cell as the views read it: `first` its first character, `cluster` all of
// them when it holds several, `wide` when the next cell holds its right half.
TerminalCell terminalCell(char32_t first, const char32_t* cluster, bool wide, const TerminalStoredLine::Look& look)
{
    TerminalCell result;
    if (first == rightHalf) {
        // A right half has width 0 and takes no character, which lets text() skip it; its colours
        // and attributes are still filled in below.
        result.width = 0;
    } else {
        if (cluster)
            std::copy(cluster, cluster + TerminalCell::maximumCharacters, result.characters.begin());
        else
            result.characters[0] = first;
        result.width = wide ? 2 : 1;
    }
    // The font, protected and cluster bits stay behind: the cell handed to the views carries none
    // of them.
    const quint32 attributes = look[0];
    result.foreground = terminalColor(look[1]);
    result.background = terminalColor(look[2]);
    result.underline = quint8((attributes >> underlineShift) & 3);
    result.bold = attributes & boldBit;
    result.italic = attributes & italicBit;
    result.reverse = attributes & reverseBit;
    result.strike = attributes & strikeBit;
    result.blink = attributes & blinkBit;
    return result;
}

std::array<QRgb, 256> xtermPalette()
{
    // The xterm defaults for the 16 standard colours until a theme sets them.
    static const QRgb standard[16] = {
        qRgb(0, 0, 0),       qRgb(205, 0, 0),    qRgb(0, 205, 0),    qRgb(205, 205, 0),
        qRgb(0, 0, 238),     qRgb(205, 0, 205),  qRgb(0, 205, 205),  qRgb(229, 229, 229),
        qRgb(127, 127, 127), qRgb(255, 0, 0),    qRgb(0, 255, 0),    qRgb(255, 255, 0),
        qRgb(92, 92, 255),   qRgb(255, 0, 255),  qRgb(0, 255, 255),  qRgb(255, 255, 255),
    };
    std::array<QRgb, 256> palette{};
    std::copy(std::begin(standard), std::end(standard), palette.begin());
    static const int levels[6] = {0, 95, 135, 175, 215, 255};
    // The 6 × 6 × 6 colour cube, with blue changing fastest. Colour 196 is i = 180, so the levels
    // are 5, 0 and 0, which is pure red (255, 0, 0).
    for (int i = 0; i < 216; ++i)
        palette[size_t(16 + i)] = qRgb(levels[i / 36], levels[(i / 6) % 6], levels[i % 6]);
    // The grey ramp runs from 8 at colour 232 to 238 at colour 255.
    for (int i = 0; i < 24; ++i)
        palette[size_t(232 + i)] = qRgb(8 + 10 * i, 8 + 10 * i, 8 + 10 * i);
    return palette;
}

using StoredLine = TerminalStoredLine;
using Cluster = TerminalStoredLine::Cluster;

// Finds a column's cluster by binary search, so the list must be sorted by column. The pointer
// leads into the vector and is good only until the vector changes; null means no entry.
const Cluster* clusterAt(const std::vector<Cluster>& clusters, int column)
{
    const auto found = std::lower_bound(clusters.begin(), clusters.end(), column,
                                        [](const Cluster& c, int at) { return c.column < at; });
    return found != clusters.end() && found->column == column ? &*found : nullptr;
}

// Replaces the column's entry or inserts one at its sorted place, so a column has at most one
// entry and clusterAt() keeps working.
void setCluster(std::vector<Cluster>& clusters, int column, const std::array<char32_t, TerminalCell::maximumCharacters>& characters)
{
    const auto found = std::lower_bound(clusters.begin(), clusters.end(), column,
                                        [](const Cluster& c, int at) { return c.column < at; });
    if (found != clusters.end() && found->column == column)
        found->characters = characters;
    else
        clusters.insert(found, Cluster{column, characters});
}

} // namespace

// Bridges libvterm's C callbacks to the screen: `user` is the TerminalScreen registered in its
// constructor. Returning 1 tells libvterm that the event was handled; for scrollrect this also
// keeps it from doing the scroll again through moverect and erase.
struct TerminalScreenCallbacks {
    static int putglyph(VTermGlyphInfo* info, VTermPos position, void* user)
    {
        static_cast<TerminalScreen*>(user)->putGlyph(info, position.row, position.col);
        return 1;
    }
    static int scrollrect(VTermRect rect, int downward, int rightward, void* user)
    {
        static_cast<TerminalScreen*>(user)->scrollRect(rect.start_row, rect.end_row, rect.start_col, rect.end_col,
                                                       downward, rightward);
        return 1;
    }
    static int moverect(VTermRect to, VTermRect from, void* user)
    {
        static_cast<TerminalScreen*>(user)->moveRect(to.start_row, to.end_row, to.start_col, to.end_col, from.start_row,
                                                     from.start_col);
        return 1;
    }
    static int erase(VTermRect rect, int selective, void* user)
    {
        static_cast<TerminalScreen*>(user)->erase(rect.start_row, rect.end_row, rect.start_col, rect.end_col, selective);
        return 1;
    }
    static int initpen(void* user)
    {
        static_cast<TerminalScreen*>(user)->m_pen = {};
        return 1;
    }
    static int setpenattr(VTermAttr attribute, VTermValue* value, void* user)
    {
        static_cast<TerminalScreen*>(user)->setPenAttribute(attribute, value);
        return 1;
    }
    static int settermprop(VTermProp property, VTermValue* value, void* user)
    {
        return static_cast<TerminalScreen*>(user)->setProperty(property, value) ? 1 : 0;
    }
    static int bell(void*) { return 1; }
    static int resize(int rows, int columns, VTermPos* delta, void* user)
    {
        static_cast<TerminalScreen*>(user)->resizeGrid(rows, columns, delta);
        return 1;
    }
    static void output(const char* bytes, size_t size, void* user)
    {
        auto* screen = static_cast<TerminalScreen*>(user);
        // No handler is set while the constructor resets the state, and an owner may clear it
        // before its own end, so output without a handler is dropped.
        if (screen->onOutput)
            screen->onOutput(bytes, size);
    }
    // The cursor's place is read from the state when asked for (see write()),
    // not told on every character the program prints.
    static constexpr VTermStateCallbacks table{putglyph, nullptr,     scrollrect, moverect, erase, initpen,
                                               setpenattr, settermprop, bell,     resize,   nullptr};
};

TerminalScreen::TerminalScreen(int rows, int columns)
    : m_rows(std::max(rows, 1))
    , m_columns(std::max(columns, 1))
    , m_palette(xtermPalette())
{
    // The grids must have their full size before the state is set up below, since the reset calls
    // back into this object to erase and to set the pen.
    for (Grid& grid : m_grids) {
        grid.resize(size_t(m_rows));
        for (GridRow& row : grid)
            clearRow(row);
    }
    m_vterm = vterm_new(m_rows, m_columns);
    vterm_set_utf8(m_vterm, 1);
    vterm_output_set_callback(m_vterm, &TerminalScreenCallbacks::output, this);
    m_state = vterm_obtain_state(m_vterm);
    // Registered before the reset, so that the reset's first pen, properties and erasure arrive
    // here and both sides start out equal.
    vterm_state_set_callbacks(m_state, &TerminalScreenCallbacks::table, this);
    vterm_state_reset(m_state, 1);
}

TerminalScreen::~TerminalScreen()
{
    vterm_free(m_vterm);
}

void TerminalScreen::write(const char* bytes, size_t size)
{
    if (size == 0)
        return;
    // libvterm is given no cursor callback, so a batch that only moves the cursor is noticed by
    // comparing its place before and after. A cursor that moves and returns within one batch does
    // not count as a change.
    VTermPos before;
    vterm_state_get_cursorpos(m_state, &before);
    vterm_input_write(m_vterm, bytes, size);
    VTermPos after;
    vterm_state_get_cursorpos(m_state, &after);
    if (after.row != before.row || after.col != before.col)
        m_changed = true;
}

// Shape, blinking and visibility come from m_cursor, as setProperty() left them; the place is
// asked from libvterm at each call.
TerminalScreen::Cursor TerminalScreen::cursor() const
{
    Cursor cursor = m_cursor;
    VTermPos position;
    vterm_state_get_cursorpos(m_state, &position);
    cursor.row = position.row;
    cursor.column = position.col;
    return cursor;
}

// Returns the flag and clears it in one step, so a second call without a change in between gives
// false and a batch of output leads to one repaint.
bool TerminalScreen::takeChanged()
{
    return std::exchange(m_changed, false);
}

void TerminalScreen::resize(int rows, int columns)
{
    rows = std::max(rows, 1);
    columns = std::max(columns, 1);
    if (rows == m_rows && columns == m_columns)
        return;
    // The state tells the grid (resizeGrid), which keeps the cursor's line in view.
    vterm_set_size(m_vterm, rows, columns);
    m_changed = true;
}

// With the first word 0, a blank is neither underlined nor reversed, and it has lost its protected
// and cluster bits. That last point lets erase() blank single cells without touching the row's
// cluster list.
TerminalScreen::Look TerminalScreen::blankLook() const
{
    // Erased cells take the pen's colours only.
    return {0, m_pen[1], m_pen[2]};
}

// Gives the row exactly m_columns cells, whatever it held before, so m_columns must already have
// its new value when rows are made during a resize.
void TerminalScreen::clearRow(GridRow& row)
{
    row.cells.assign(size_t(m_columns), GridCell{0, blankLook()});
    row.clusters.clear();
}

void TerminalScreen::putGlyph(const void* glyph, int row, int column)
{
    const auto* info = static_cast<const VTermGlyphInfo*>(glyph);
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return;
    GridRow& line = grid()[size_t(row)];
    GridCell& cell = line.cells[size_t(column)];
    cell.first = info->chars[0];
    // Taking the pen's look also drops the cluster bit of the character that stood here, so its
    // old entry no longer counts.
    cell.look = m_pen;
    if (info->protected_cell)
        cell.look[0] |= protectedBit;
    if (info->chars[0] != 0 && info->chars[1] != 0) {
        // A character with combining marks: all of them beside the grid.
        std::array<char32_t, TerminalCell::maximumCharacters> characters{};
        // Stops at the first zero or when the array is full; further combining marks are dropped.
        for (int i = 0; i < TerminalCell::maximumCharacters && info->chars[i]; ++i)
            characters[size_t(i)] = info->chars[i];
        setCluster(line.clusters, column, characters);
        cell.look[0] |= clusterBit;
    }
    // A character of width 2 at column 10 puts the right-half mark in column 11. At the last
    // column there is no room for the mark and none is written.
    for (int right = 1; right < info->width && column + right < m_columns; ++right)
        line.cells[size_t(column + right)] = GridCell{rightHalf, m_pen};
    m_changed = true;
}

// Blanks rows `top` to `bottom` and columns `left` to `right`, the end values excluded, after
// cutting the area to the grid. A selective erase spares protected cells.
void TerminalScreen::erase(int top, int bottom, int left, int right, bool selective)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, m_rows);
    left = std::max(left, 0);
    right = std::min(right, m_columns);
    const GridCell blank{0, blankLook()};
    Grid& cells = grid();
    for (int row = top; row < bottom; ++row) {
        GridRow& line = cells[size_t(row)];
        // Only a full, unselective erase leaves no living cluster in the row, so only here may the
        // whole list be emptied.
        if (!selective && left == 0 && right == m_columns) {
            std::fill(line.cells.begin(), line.cells.end(), blank);
            line.clusters.clear();
            continue;
        }
        for (int column = left; column < right; ++column) {
            GridCell& cell = line.cells[size_t(column)];
            if (!selective || !(cell.look[0] & protectedBit))
                cell = blank;
        }
    }
    m_changed = true;
}

void TerminalScreen::moveRect(int top, int bottom, int left, int right, int fromTop, int fromLeft)
{
    // Through a copy, so that the areas may overlap.
    struct Moved {
        GridCell cell;
        std::array<char32_t, TerminalCell::maximumCharacters> cluster{};
    };
    Grid& cells = grid();
    const int height = bottom - top;
    const int width = right - left;
    // An area that doesn't fit the grid, at its source or its target, is ignored as a whole rather
    // than cut, since cutting one side would shift the cells against each other.
    if (height <= 0 || width <= 0 || top < 0 || left < 0 || bottom > m_rows || right > m_columns || fromTop < 0
        || fromLeft < 0 || fromTop + height > m_rows || fromLeft + width > m_columns)
        return;
    std::vector<Moved> moved(size_t(height) * size_t(width));
    for (int row = 0; row < height; ++row) {
        const GridRow& source = cells[size_t(fromTop + row)];
        for (int column = 0; column < width; ++column) {
            Moved& m = moved[size_t(row * width + column)];
            m.cell = source.cells[size_t(fromLeft + column)];
            // Clusters lie beside the cells under their column number, so they are picked up here
            // and filed again under the new column when the copy is written back.
            if (m.cell.look[0] & clusterBit)
                if (const Cluster* cluster = clusterAt(source.clusters, fromLeft + column))
                    m.cluster = cluster->characters;
        }
    }
    for (int row = 0; row < height; ++row) {
        GridRow& target = cells[size_t(top + row)];
        for (int column = 0; column < width; ++column) {
            const Moved& m = moved[size_t(row * width + column)];
            target.cells[size_t(left + column)] = m.cell;
            if (m.cell.look[0] & clusterBit)
                setCluster(target.clusters, left + column, m.cluster);
        }
    }
    m_changed = true;
}

// Moves the area's content up by `downward` rows and left by `rightward` columns; negative values
// move it down and right. The cells left free are blanked in the pen's colours.
void TerminalScreen::scrollRect(int top, int bottom, int left, int right, int downward, int rightward)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, m_rows);
    left = std::max(left, 0);
    right = std::min(right, m_columns);
    const int height = bottom - top;
    const int width = right - left;
    if (height <= 0 || width <= 0)
        return;
    if (std::abs(downward) >= height || std::abs(rightward) >= width) {
        // More than the area: it is just erased.
        erase(top, bottom, left, right, false);
        return;
    }
    Grid& cells = grid();
    if (rightward == 0 && left == 0 && right == m_columns) {
        // Whole lines move, by moving the rows themselves; the lines that
        // leave the top of the main screen go to the scroll-back.
        if (downward > 0 && top == 0 && !m_alternate)
            for (int row = 0; row < downward; ++row)
                pushRow(cells[size_t(row)]);
        // The scroll-back copies come first, because the same rows are reused as the blank ones.
        // With 24 rows and a shift of 3, rows 0 to 2 are stored, rows 3 to 23 become 0 to 20, and
        // rows 21 to 23 are cleared.
        const auto first = cells.begin() + top;
        const auto last = cells.begin() + bottom;
        if (downward > 0) {
            std::rotate(first, first + downward, last);
            for (auto row = last - downward; row != last; ++row)
                clearRow(*row);
        } else {
            // Here `downward` is negative. For rows 5 to 19 and a shift of -2, the last two rows
            // come round to 5 and 6 and are cleared, while the old rows 5 to 17 become 7 to 19.
            std::rotate(first, last + downward, last);
            for (auto row = first; row != first - downward; ++row)
                clearRow(*row);
        }
        m_changed = true;
        return;
    }
    // Part of the width: the cells move.
    const int toTop = downward >= 0 ? top : top - downward;
    // One side of the move starts at the area's edge and the other is set in by the shift. For
    // columns 10 to 79 and `rightward` -3, the 67 cells from column 10 go to column 13, and
    // columns 10 to 12 are erased afterwards.
    const int fromTop = downward >= 0 ? top + downward : top;
    const int toLeft = rightward >= 0 ? left : left - rightward;
    const int fromLeft = rightward >= 0 ? left + rightward : left;
    moveRect(toTop, toTop + height - std::abs(downward), toLeft, toLeft + width - std::abs(rightward), fromTop, fromLeft);
    if (downward > 0)
        erase(bottom - downward, bottom, left, right, false);
    else if (downward < 0)
        erase(top, top - downward, left, right, false);
    if (rightward > 0)
        erase(top, bottom, right - rightward, right, false);
    else if (rightward < 0)
        erase(top, bottom, left, left - rightward, false);
}

// Changes only the pen; cells take it up when putGlyph() next writes them, and blanks take its
// colours. Attributes without a case here are ignored.
void TerminalScreen::setPenAttribute(int attribute, const void* value)
{
    const auto* v = static_cast<const VTermValue*>(value);
    quint32& attributes = m_pen[0];
    const auto setBit = [&](quint32 bit, bool on) { attributes = on ? attributes | bit : attributes & ~bit; };
    switch (VTermAttr(attribute)) {
    case VTERM_ATTR_BOLD: setBit(boldBit, v->boolean); break;
    case VTERM_ATTR_UNDERLINE:
        // The two-bit field is emptied before the new value goes in, or the old style would mix
        // with it: going from 1 to 2 would otherwise give 3.
        attributes = (attributes & ~(3u << underlineShift)) | (quint32(v->number & 3) << underlineShift);
        break;
    case VTERM_ATTR_ITALIC: setBit(italicBit, v->boolean); break;
    case VTERM_ATTR_BLINK: setBit(blinkBit, v->boolean); break;
    case VTERM_ATTR_REVERSE: setBit(reverseBit, v->boolean); break;
    case VTERM_ATTR_STRIKE: setBit(strikeBit, v->boolean); break;
    case VTERM_ATTR_FONT:
        attributes = (attributes & ~(15u << fontShift)) | (quint32(v->number & 15) << fontShift);
        break;
    case VTERM_ATTR_FOREGROUND: m_pen[1] = colorWord(v->color, true); break;
    case VTERM_ATTR_BACKGROUND: m_pen[2] = colorWord(v->color, false); break;
    default: break;
    }
}

// Packs a grid row into a stored line: its characters, one run for each stretch of equal looks,
// and the clusters still in use. Ten cells of which the first four are bold give two runs, from
// columns 0 and 4.
void TerminalScreen::pushRow(const GridRow& row)
{
    const std::vector<GridCell>& source = row.cells;
    // Trailing blank cells on the default background are not kept.
    int length = int(source.size());
    // A reversed blank is kept, because it shows the foreground colour as its background. A row
    // holding just "ls" on the default background is stored as two characters, and an empty row as
    // none.
    while (length > 0 && source[size_t(length - 1)].first == 0 && source[size_t(length - 1)].look[2] == 0
           && !(source[size_t(length - 1)].look[0] & reverseBit))
        --length;
    StoredLine line;
    if (m_scrollback.size() >= size_t(scrollbackLimit)) {
        // The oldest line goes; its buffers take the new one.
        line = std::move(m_scrollback.front());
        m_scrollback.pop_front();
        line.runs.clear();
        line.clusters.clear();
    }
    line.characters.resize(size_t(length));
    // These bits are left out so that they don't split runs. The line's cluster list replaces the
    // cluster bit, and protection is not kept in the scroll-back.
    constexpr quint32 lookBits = ~(clusterBit | protectedBit);
    for (int column = 0; column < length; ++column) {
        const GridCell& cell = source[size_t(column)];
        line.characters[size_t(column)] = cell.first;
        const quint32 attributes = cell.look[0] & lookBits;
        // Compared word by word: a call to memcmp per cell costs more than the copy.
        if (line.runs.empty() || line.runs.back().look[0] != attributes || line.runs.back().look[1] != cell.look[1]
            || line.runs.back().look[2] != cell.look[2])
            line.runs.push_back({column, {attributes, cell.look[1], cell.look[2]}});
    }
    // Entries whose cell has lost its cluster bit are left over from overwritten characters and
    // stop here. The order by column is kept, which clusterAt() needs.
    for (const Cluster& cluster : row.clusters)
        if (cluster.column < length && (source[size_t(cluster.column)].look[0] & clusterBit))
            line.clusters.push_back(cluster);
    m_scrollback.push_back(std::move(line));
    // Unlike the scroll-back's size, this goes on growing once the limit is reached, and popRow()
    // takes it back by one.
    ++m_scrolledOff;
    m_changed = true;
}

// Moves the newest stored line into `row` and removes it from the scroll-back. False means there
// was none, and `row` is then untouched. A line longer than the present width is cut, and the part
// cut off is lost.
bool TerminalScreen::popRow(GridRow& row)
{
    if (m_scrollback.empty())
        return false;
    const StoredLine& line = m_scrollback.back();
    clearRow(row);
    const int length = std::min(int(line.characters.size()), m_columns);
    size_t run = 0;
    for (int column = 0; column < length; ++column) {
        // Columns only rise, so the run index only moves forward. The first run starts at column
        // 0, so each character has a run.
        while (run + 1 < line.runs.size() && line.runs[run + 1].from <= column)
            ++run;
        row.cells[size_t(column)] = GridCell{line.characters[size_t(column)], line.runs[run].look};
    }
    for (const Cluster& cluster : line.clusters)
        if (cluster.column < length) {
            row.clusters.push_back(cluster);
            // pushRow() took the cluster bit off; without it gridCell() would show only the first
            // character of the cluster.
            row.cells[size_t(cluster.column)].look[0] |= clusterBit;
        }
    m_scrollback.pop_back();
    --m_scrolledOff;
    m_changed = true;
    return true;
}

// Called by libvterm from within vterm_set_size(). It fits both grids to the new size, moves lines
// to or from the scroll-back, and reports through `delta` how many rows the cursor's line moved,
// so that libvterm moves the cursor with it.
void TerminalScreen::resizeGrid(int rows, int columns, void* delta)
{
    auto* cursorDelta = static_cast<VTermPos*>(delta);
    const int oldRows = m_rows;
    if (!m_alternate && rows < oldRows) {
        // Fewer rows: the lines above the cursor's, down to the last that holds
        // text, leave the top for the scroll-back.
        VTermPos cursor;
        vterm_state_get_cursorpos(m_state, &cursor);
        const Grid& cells = grid();
        int row = oldRows - 1;
        // Searches upwards from the bottom for a row that must stay, but no further than the new
        // height. Blank rows below it are simply dropped.
        for (; row >= rows; --row) {
            const auto& line = cells[size_t(row)].cells;
            if (cursor.row == row || std::any_of(line.begin(), line.end(), [](const GridCell& c) { return c.first != 0; }))
                break;
        }
        const int firstBlankRow = row + 1;
        // Going from 24 to 20 rows with the cursor in row 23 gives firstBlankRow 24: four lines go
        // to the scroll-back and the cursor moves up by four. With text and cursor both above row
        // 20 the value is 20 and nothing scrolls.
        if (firstBlankRow > rows) {
            scrollRect(0, oldRows, 0, m_columns, firstBlankRow - rows, 0);
            cursorDelta->row -= firstBlankRow - rows;
        }
    }

    const int oldColumns = m_columns;
    // Set between the two halves: the scroll above works on the old size, while clearRow() and
    // popRow() below rely on the new width.
    m_rows = rows;
    m_columns = columns;
    const GridCell blank{0, blankLook()};
    for (Grid& grid : m_grids) {
        const size_t kept = size_t(std::min(rows, oldRows));
        grid.resize(size_t(rows));
        for (size_t row = 0; row < grid.size(); ++row) {
            GridRow& line = grid[row];
            if (row >= kept) {
                clearRow(line);
                continue;
            }
            line.cells.resize(size_t(columns), blank);
            // The cells of these clusters have been cut off, so their entries go too.
            if (columns < oldColumns)
                std::erase_if(line.clusters, [&](const Cluster& c) { return c.column >= columns; });
        }
    }

    if (!m_alternate && rows > oldRows) {
        // More rows: lines come back from the scroll-back above the others.
        Grid& cells = grid();
        // From 20 to 24 rows with ten stored lines, four return and the cursor moves down by four.
        // When the scroll-back runs out sooner, the rest of the new rows stay blank at the bottom.
        for (int added = rows - oldRows; added > 0; --added) {
            GridRow line;
            if (!popRow(line))
                break;
            // The last row, still one of the blank ones just added, comes round to the front and
            // is replaced by the returned line, so no text is pushed out below.
            std::rotate(cells.begin(), cells.end() - 1, cells.end());
            cells.front() = std::move(line);
            ++cursorDelta->row;
        }
    }
    m_changed = true;
}

// Takes over the properties that the views or the mouse methods need. True is returned on every
// path, since libvterm leaves a property unchanged when its callback refuses it.
bool TerminalScreen::setProperty(int property, const void* value)
{
    const auto* v = static_cast<const VTermValue*>(value);
    switch (VTermProp(property)) {
    case VTERM_PROP_CURSORVISIBLE:
        m_cursor.visible = v->boolean;
        break;
    case VTERM_PROP_CURSORBLINK:
        m_cursor.blink = v->boolean;
        break;
    case VTERM_PROP_CURSORSHAPE:
        m_cursor.shape = v->number == VTERM_PROP_CURSORSHAPE_UNDERLINE ? CursorShape::underline
                         : v->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT ? CursorShape::bar
                                                                        : CursorShape::block;
        break;
    case VTERM_PROP_ALTSCREEN:
        // The state erases the alternate screen as it enters it.
        m_alternate = v->boolean;
        break;
    case VTERM_PROP_REVERSE:
        m_reverseVideo = v->boolean;
        break;
    case VTERM_PROP_MOUSE:
        m_mouseMode = v->number == VTERM_PROP_MOUSE_CLICK  ? MouseMode::click
                      : v->number == VTERM_PROP_MOUSE_DRAG ? MouseMode::drag
                      : v->number == VTERM_PROP_MOUSE_MOVE ? MouseMode::move
                                                           : MouseMode::none;
        break;
    case VTERM_PROP_TITLE:
        m_title = QString::fromUtf8(v->string ? v->string : "");
        break;
    default:
        // Other properties are accepted without marking the screen as changed.
        return true;
    }
    m_changed = true;
    return true;
}

// The column must lie in the row; cell() and readLine() see to that. Whether a character is wide
// isn't stored with it but read from the right-half mark in the next cell.
TerminalCell TerminalScreen::gridCell(const GridRow& row, int column) const
{
    const GridCell& cell = row.cells[size_t(column)];
    const Cluster* cluster = (cell.look[0] & clusterBit) ? clusterAt(row.clusters, column) : nullptr;
    const bool wide = column + 1 < m_columns && row.cells[size_t(column) + 1].first == rightHalf;
    return terminalCell(cell.first, cluster ? cluster->characters.data() : nullptr, wide, cell.look);
}

namespace {

// Cell `column` of a stored line, its look taken from `run` (the run that covers it).
TerminalCell storedCell(const StoredLine& line, int column, const StoredLine::Run& run)
{
    // No cluster bit to test here: pushRow() stores only entries that are in use.
    const Cluster* cluster = line.clusters.empty() ? nullptr : clusterAt(line.clusters, column);
    const bool wide = column + 1 < int(line.characters.size()) && line.characters[size_t(column) + 1] == rightHalf;
    return terminalCell(line.characters[size_t(column)], cluster ? cluster->characters.data() : nullptr, wide, run.look);
}

} // namespace

// Lines from 0 count down the grid, and negative ones count back through the scroll-back: with 100
// stored lines, -1 is the newest (index 99), -100 the oldest, and -101 gives an empty cell.
// Columns past a stored line's trimmed end are empty too.
TerminalCell TerminalScreen::cell(int line, int column) const
{
    if (line < 0) {
        const int index = int(m_scrollback.size()) + line;
        if (index < 0)
            return {};
        const StoredLine& stored = m_scrollback[size_t(index)];
        if (column < 0 || column >= int(stored.characters.size()))
            return {};
        // Finds the first run that starts after the column; the one before it covers the column.
        // With runs from 0 and 4, column 2 finds the run at 4 and steps back to 0. There is always
        // one to step back to, because the first run starts at 0.
        const auto after = std::upper_bound(stored.runs.begin(), stored.runs.end(), column,
                                            [](int at, const StoredLine::Run& run) { return at < run.from; });
        return storedCell(stored, column, *(after - 1));
    }
    if (line >= m_rows || column < 0 || column >= m_columns)
        return {};
    return gridCell(grid()[size_t(line)], column);
}

// Fills `cells` with exactly m_columns cells, reusing the caller's vector. It gives what cell()
// gives for each column, but walks a stored line's runs once instead of searching them for every
// cell.
void TerminalScreen::readLine(int line, std::vector<TerminalCell>& cells) const
{
    cells.resize(size_t(m_columns));
    if (line < 0) {
        const int index = int(m_scrollback.size()) + line;
        const StoredLine* stored = index >= 0 ? &m_scrollback[size_t(index)] : nullptr;
        // Stored lines keep the length they had when they left the grid, so they may be shorter or
        // longer than the present width.
        const int length = stored ? std::min(int(stored->characters.size()), m_columns) : 0;
        size_t run = 0;
        for (int column = 0; column < length; ++column) {
            while (run + 1 < stored->runs.size() && stored->runs[run + 1].from <= column)
                ++run;
            cells[size_t(column)] = storedCell(*stored, column, stored->runs[run]);
        }
        std::fill(cells.begin() + length, cells.end(), TerminalCell{});
        return;
    }
    if (line >= m_rows) {
        std::fill(cells.begin(), cells.end(), TerminalCell{});
        return;
    }
    const GridRow& row = grid()[size_t(line)];
    for (int column = 0; column < m_columns; ++column)
        cells[size_t(column)] = gridCell(row, column);
}

// Gives the text of columns `from` up to but not including `to`; a negative `to` means the end of
// the line. Blank cells between characters become spaces and trailing spaces are removed, whether
// typed or blank: "a", blank, "b", blank reads "a b".
QString TerminalScreen::text(int line, int from, int to) const
{
    if (line < -int(m_scrollback.size()) || line >= m_rows)
        return {};
    const int end = to < 0 ? m_columns : std::min(to, m_columns);
    const int lineEnd
        = line < 0 ? std::min(end, int(m_scrollback[size_t(int(m_scrollback.size()) + line)].characters.size())) : end;
    QString result;
    for (int column = std::max(from, 0); column < lineEnd; ++column) {
        const TerminalCell c = cell(line, column);
        if (c.width == 0)
            continue;
        result.append(c.characters[0] == 0 ? QStringLiteral(" ") : c.text());
    }
    while (result.endsWith(u' '))
        result.chop(1);
    return result;
}

// The colours are kept twice, in m_palette for drawing and in libvterm's own palette, and both are
// set here so that they agree.
void TerminalScreen::setStandardColors(const std::array<QRgb, 16>& colors)
{
    for (int i = 0; i < 16; ++i) {
        m_palette[size_t(i)] = colors[size_t(i)];
        VTermColor color;
        vterm_color_rgb(&color, quint8(qRed(colors[size_t(i)])), quint8(qGreen(colors[size_t(i)])),
                        quint8(qBlue(colors[size_t(i)])));
        vterm_state_set_palette_color(m_state, i, &color);
    }
    m_changed = true;
}

namespace {

VTermModifier vtermModifiers(int modifiers)
{
    int result = VTERM_MOD_NONE;
    if (modifiers & TerminalScreen::shift)
        result |= VTERM_MOD_SHIFT;
    if (modifiers & TerminalScreen::alt)
        result |= VTERM_MOD_ALT;
    if (modifiers & TerminalScreen::control)
        result |= VTERM_MOD_CTRL;
    return VTermModifier(result);
}

} // namespace

// libvterm turns the key into bytes according to the modes the program has set, such as the one
// for cursor keys, and hands them to the output callback before this returns.
void TerminalScreen::key(Key key, int modifiers, int functionNumber)
{
    VTermKey code = VTERM_KEY_NONE;
    switch (key) {
    case Key::enter: code = VTERM_KEY_ENTER; break;
    case Key::tab: code = VTERM_KEY_TAB; break;
    case Key::backspace: code = VTERM_KEY_BACKSPACE; break;
    case Key::escape: code = VTERM_KEY_ESCAPE; break;
    case Key::up: code = VTERM_KEY_UP; break;
    case Key::down: code = VTERM_KEY_DOWN; break;
    case Key::left: code = VTERM_KEY_LEFT; break;
    case Key::right: code = VTERM_KEY_RIGHT; break;
    case Key::insert: code = VTERM_KEY_INS; break;
    case Key::deleteKey: code = VTERM_KEY_DEL; break;
    case Key::home: code = VTERM_KEY_HOME; break;
    case Key::end: code = VTERM_KEY_END; break;
    case Key::pageUp: code = VTERM_KEY_PAGEUP; break;
    case Key::pageDown: code = VTERM_KEY_PAGEDOWN; break;
    // Kept within 1 to 255, because libvterm's keypad codes follow directly after the function
    // keys.
    case Key::function: code = VTermKey(VTERM_KEY_FUNCTION(std::clamp(functionNumber, 1, 255))); break;
    case Key::keypadEnter: code = VTERM_KEY_KP_ENTER; break;
    }
    vterm_keyboard_key(m_vterm, code, vtermModifiers(modifiers));
}

// Control and Alt are worked into the bytes by libvterm: "c" with control comes out as the single
// byte 0x03.
void TerminalScreen::character(char32_t character, int modifiers)
{
    vterm_keyboard_unichar(m_vterm, character, vtermModifiers(modifiers));
}

void TerminalScreen::paste(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // Line ends are sent as Return, as typed.
    bytes.replace("\r\n", "\r");
    // Must follow the replacement of "\r\n", or each such line end would become two Returns.
    bytes.replace('\n', '\r');
    // A paste can't end the bracketed paste early and have the rest run as typed.
    bytes.replace("\x1b[201~", "");
    // libvterm sends the start and end marks only when the program has turned bracketed paste on.
    // They leave through the same onOutput as the text, so the three parts stay in order.
    vterm_keyboard_start_paste(m_vterm);
    if (onOutput)
        onOutput(bytes.constData(), size_t(bytes.size()));
    vterm_keyboard_end_paste(m_vterm);
}

// libvterm 0.1.4 reports buttons even when no program asked for the mouse.
void TerminalScreen::mouseMove(int row, int column, int modifiers)
{
    if (m_mouseMode == MouseMode::none)
        return;
    vterm_mouse_move(m_vterm, row, column, vtermModifiers(modifiers));
}

void TerminalScreen::mouseButton(int button, bool pressed, int modifiers)
{
    if (m_mouseMode == MouseMode::none)
        return;
    vterm_mouse_button(m_vterm, button, pressed, vtermModifiers(modifiers));
}

// libvterm reports a focus change only to a program that has asked for it, so no check is needed
// here as it is for the mouse.
void TerminalScreen::focus(bool in)
{
    if (in)
        vterm_state_focus_in(m_state);
    else
        vterm_state_focus_out(m_state);
}
