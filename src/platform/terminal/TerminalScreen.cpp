#include "platform/terminal/TerminalScreen.h"

#include <vterm.h>

#include <algorithm>
#include <cstring>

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

TerminalColor terminalColor(const VTermColor& color, bool foreground)
{
    TerminalColor result;
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color))
        return result;
    if (VTERM_COLOR_IS_INDEXED(&color)) {
        result.kind = TerminalColor::Kind::indexed;
        result.index = color.indexed.idx;
    } else {
        result.kind = TerminalColor::Kind::rgb;
        result.rgb = qRgb(color.rgb.red, color.rgb.green, color.rgb.blue);
    }
    return result;
}

VTermColor vtermColor(const TerminalColor& color, bool foreground)
{
    VTermColor result;
    switch (color.kind) {
    case TerminalColor::Kind::standard:
        vterm_color_rgb(&result, 0, 0, 0);
        result.type |= foreground ? VTERM_COLOR_DEFAULT_FG : VTERM_COLOR_DEFAULT_BG;
        break;
    case TerminalColor::Kind::indexed:
        vterm_color_indexed(&result, color.index);
        break;
    case TerminalColor::Kind::rgb:
        vterm_color_rgb(&result, quint8(qRed(color.rgb)), quint8(qGreen(color.rgb)), quint8(qBlue(color.rgb)));
        break;
    }
    return result;
}

TerminalCell terminalCell(const VTermScreenCell& cell)
{
    TerminalCell result;
    if (cell.chars[0] == char32_t(-1)) {
        result.width = 0;   // the right half of a wide character
    } else {
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i)
            result.characters[size_t(i)] = cell.chars[i];
        result.width = quint8(std::max<int>(cell.width, 1));
    }
    result.foreground = terminalColor(cell.fg, true);
    result.background = terminalColor(cell.bg, false);
    result.underline = quint8(cell.attrs.underline);
    result.bold = cell.attrs.bold;
    result.italic = cell.attrs.italic;
    result.reverse = cell.attrs.reverse;
    result.strike = cell.attrs.strike;
    result.blink = cell.attrs.blink;
    return result;
}

VTermScreenCell vtermCell(const TerminalCell& cell)
{
    VTermScreenCell result;
    std::memset(&result, 0, sizeof result);
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && i < TerminalCell::maximumCharacters; ++i)
        result.chars[i] = cell.characters[size_t(i)];
    result.width = char(std::max<int>(cell.width, 1));
    result.fg = vtermColor(cell.foreground, true);
    result.bg = vtermColor(cell.background, false);
    result.attrs.underline = cell.underline & 3;
    result.attrs.bold = cell.bold;
    result.attrs.italic = cell.italic;
    result.attrs.reverse = cell.reverse;
    result.attrs.strike = cell.strike;
    result.attrs.blink = cell.blink;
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
    for (int i = 0; i < 216; ++i)
        palette[size_t(16 + i)] = qRgb(levels[i / 36], levels[(i / 6) % 6], levels[i % 6]);
    for (int i = 0; i < 24; ++i)
        palette[size_t(232 + i)] = qRgb(8 + 10 * i, 8 + 10 * i, 8 + 10 * i);
    return palette;
}

} // namespace

struct TerminalScreenCallbacks {
    static int damage(VTermRect, void* user)
    {
        static_cast<TerminalScreen*>(user)->m_changed = true;
        return 1;
    }
    static int moverect(VTermRect, VTermRect, void* user)
    {
        static_cast<TerminalScreen*>(user)->m_changed = true;
        return 1;
    }
    static int settermprop(VTermProp property, VTermValue* value, void* user)
    {
        static_cast<TerminalScreen*>(user)->setProperty(property, value);
        return 1;
    }
    static int bell(void*) { return 1; }
    static int resize(int, int, void*) { return 1; }
    static int pushline(int columns, const VTermScreenCell* cells, void* user)
    {
        static_cast<TerminalScreen*>(user)->pushLine(columns, cells);
        return 1;
    }
    static int popline(int columns, VTermScreenCell* cells, void* user)
    {
        return static_cast<TerminalScreen*>(user)->popLine(columns, cells) ? 1 : 0;
    }
    static void output(const char* bytes, size_t size, void* user)
    {
        auto* screen = static_cast<TerminalScreen*>(user);
        if (screen->onOutput)
            screen->onOutput(bytes, size);
    }
    // The cursor's place is read from the state when asked for (see write()),
    // not told on every character the program prints.
    static constexpr VTermScreenCallbacks table{damage, moverect, nullptr, settermprop, bell, resize, pushline, popline};
};

TerminalScreen::TerminalScreen(int rows, int columns)
    : m_rows(std::max(rows, 1))
    , m_columns(std::max(columns, 1))
    , m_palette(xtermPalette())
{
    m_vterm = vterm_new(m_rows, m_columns);
    vterm_set_utf8(m_vterm, 1);
    vterm_output_set_callback(m_vterm, &TerminalScreenCallbacks::output, this);
    m_state = vterm_obtain_state(m_vterm);
    m_screen = vterm_obtain_screen(m_vterm);
    vterm_screen_set_callbacks(m_screen, &TerminalScreenCallbacks::table, this);
    vterm_screen_set_damage_merge(m_screen, VTERM_DAMAGE_SCROLL);
    vterm_screen_enable_altscreen(m_screen, 1);
    vterm_screen_reset(m_screen, 1);
}

TerminalScreen::~TerminalScreen()
{
    vterm_free(m_vterm);
}

void TerminalScreen::write(const char* bytes, size_t size)
{
    if (size == 0)
        return;
    VTermPos before;
    vterm_state_get_cursorpos(m_state, &before);
    vterm_input_write(m_vterm, bytes, size);
    vterm_screen_flush_damage(m_screen);
    VTermPos after;
    vterm_state_get_cursorpos(m_state, &after);
    if (after.row != before.row || after.col != before.col)
        m_changed = true;
}

TerminalScreen::Cursor TerminalScreen::cursor() const
{
    Cursor cursor = m_cursor;
    VTermPos position;
    vterm_state_get_cursorpos(m_state, &position);
    cursor.row = position.row;
    cursor.column = position.col;
    return cursor;
}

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
    m_rows = rows;
    m_columns = columns;
    vterm_set_size(m_vterm, rows, columns);
    vterm_screen_flush_damage(m_screen);
    m_changed = true;
}

namespace {

using StoredLine = TerminalStoredLine;

static_assert(sizeof(VTermScreenCellAttrs) == 4 && sizeof(VTermColor) == 4,
              "a stored look holds a cell's attributes and two colours");
static_assert(VTERM_MAX_CHARS_PER_CELL == TerminalCell::maximumCharacters);

// The look of a cell: its attributes and colours as libvterm's bytes.
StoredLine::Look lookOf(const VTermScreenCell& cell)
{
    StoredLine::Look look;
    std::memcpy(&look[0], &cell.attrs, 4);
    std::memcpy(&look[1], &cell.fg, 4);
    std::memcpy(&look[2], &cell.bg, 4);
    return look;
}

int storedLength(const StoredLine& line)
{
    return int(line.characters.size());
}

// Cell `column` of a stored line, its look taken from `run` (the run that covers it).
VTermScreenCell storedCell(const StoredLine& line, int column, const StoredLine::Run& run)
{
    VTermScreenCell cell;
    std::memset(&cell, 0, sizeof cell);
    cell.chars[0] = line.characters[size_t(column)];
    if (!line.clusters.empty()) {
        const auto cluster = std::lower_bound(line.clusters.begin(), line.clusters.end(), column,
                                              [](const StoredLine::Cluster& c, int at) { return c.column < at; });
        if (cluster != line.clusters.end() && cluster->column == column)
            std::copy(cluster->characters.begin(), cluster->characters.end(), cell.chars);
    }
    // libvterm's rule: a cell is wide when the next one holds its right half.
    cell.width = column + 1 < storedLength(line) && line.characters[size_t(column) + 1] == char32_t(-1) ? 2 : 1;
    std::memcpy(&cell.attrs, &run.look[0], 4);
    std::memcpy(&cell.fg, &run.look[1], 4);
    std::memcpy(&cell.bg, &run.look[2], 4);
    return cell;
}

VTermScreenCell storedCell(const StoredLine& line, int column)
{
    const auto after = std::upper_bound(line.runs.begin(), line.runs.end(), column,
                                        [](int at, const StoredLine::Run& run) { return at < run.from; });
    return storedCell(line, column, *(after - 1));
}

// Calls `each(column, cell)` for the first `length` cells of a stored line, in order.
template <typename Each>
void eachStoredCell(const StoredLine& line, int length, Each each)
{
    size_t run = 0;
    for (int column = 0; column < length; ++column) {
        while (run + 1 < line.runs.size() && line.runs[run + 1].from <= column)
            ++run;
        each(column, storedCell(line, column, line.runs[run]));
    }
}

} // namespace

void TerminalScreen::pushLine(int columns, const void* cells)
{
    const auto* source = static_cast<const VTermScreenCell*>(cells);
    // Trailing blank cells on the default background are not kept.
    int length = columns;
    while (length > 0 && source[length - 1].chars[0] == 0 && VTERM_COLOR_IS_DEFAULT_BG(&source[length - 1].bg)
           && !source[length - 1].attrs.reverse)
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
    for (int column = 0; column < length; ++column) {
        const VTermScreenCell& cell = source[column];
        line.characters[size_t(column)] = cell.chars[0];
        if (cell.chars[0] != 0 && cell.chars[0] != uint32_t(-1) && cell.chars[1] != 0) {
            StoredLine::Cluster cluster{column, {}};
            std::copy(std::begin(cell.chars), std::end(cell.chars), cluster.characters.begin());
            line.clusters.push_back(cluster);
        }
        const StoredLine::Look look = lookOf(cell);
        // Compared word by word: a call to memcmp per cell costs more than the copy.
        if (line.runs.empty() || line.runs.back().look[0] != look[0] || line.runs.back().look[1] != look[1]
            || line.runs.back().look[2] != look[2])
            line.runs.push_back({column, look});
    }
    m_scrollback.push_back(std::move(line));
    ++m_scrolledOff;
    m_changed = true;
}

bool TerminalScreen::popLine(int columns, void* cells)
{
    if (m_scrollback.empty())
        return false;
    auto* target = static_cast<VTermScreenCell*>(cells);
    const StoredLine& line = m_scrollback.back();
    const int length = std::min(storedLength(line), columns);
    eachStoredCell(line, length, [&](int column, const VTermScreenCell& cell) { target[column] = cell; });
    const VTermScreenCell blank = vtermCell(TerminalCell{});
    for (int i = length; i < columns; ++i)
        target[i] = blank;
    m_scrollback.pop_back();
    --m_scrolledOff;
    m_changed = true;
    return true;
}

void TerminalScreen::setProperty(int property, const void* value)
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
        return;
    }
    m_changed = true;
}

TerminalCell TerminalScreen::cell(int line, int column) const
{
    if (line < 0) {
        const int index = int(m_scrollback.size()) + line;
        if (index < 0)
            return {};
        const StoredLine& stored = m_scrollback[size_t(index)];
        return column >= 0 && column < storedLength(stored) ? terminalCell(storedCell(stored, column)) : TerminalCell{};
    }
    if (line >= m_rows || column < 0 || column >= m_columns)
        return {};
    VTermScreenCell cell;
    vterm_screen_get_cell(m_screen, VTermPos{line, column}, &cell);
    return terminalCell(cell);
}

void TerminalScreen::readLine(int line, std::vector<TerminalCell>& cells) const
{
    cells.resize(size_t(m_columns));
    if (line < 0) {
        const int index = int(m_scrollback.size()) + line;
        const StoredLine* stored = index >= 0 ? &m_scrollback[size_t(index)] : nullptr;
        const int length = stored ? std::min(storedLength(*stored), m_columns) : 0;
        if (stored)
            eachStoredCell(*stored, length, [&](int column, const VTermScreenCell& cell) {
                cells[size_t(column)] = terminalCell(cell);
            });
        std::fill(cells.begin() + length, cells.end(), TerminalCell{});
        return;
    }
    if (line >= m_rows) {
        std::fill(cells.begin(), cells.end(), TerminalCell{});
        return;
    }
    VTermScreenCell cell;
    for (int column = 0; column < m_columns; ++column) {
        vterm_screen_get_cell(m_screen, VTermPos{line, column}, &cell);
        cells[size_t(column)] = terminalCell(cell);
    }
}

QString TerminalScreen::text(int line, int from, int to) const
{
    if (line < -int(m_scrollback.size()) || line >= m_rows)
        return {};
    const int end = to < 0 ? m_columns : std::min(to, m_columns);
    const int lineEnd = line < 0 ? std::min(end, storedLength(m_scrollback[size_t(int(m_scrollback.size()) + line)])) : end;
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
    case Key::function: code = VTermKey(VTERM_KEY_FUNCTION(std::clamp(functionNumber, 1, 255))); break;
    case Key::keypadEnter: code = VTERM_KEY_KP_ENTER; break;
    }
    vterm_keyboard_key(m_vterm, code, vtermModifiers(modifiers));
}

void TerminalScreen::character(char32_t character, int modifiers)
{
    vterm_keyboard_unichar(m_vterm, character, vtermModifiers(modifiers));
}

void TerminalScreen::paste(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // Line ends are sent as Return, as typed.
    bytes.replace("\r\n", "\r");
    bytes.replace('\n', '\r');
    // A paste can't end the bracketed paste early and have the rest run as typed.
    bytes.replace("\x1b[201~", "");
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

void TerminalScreen::focus(bool in)
{
    if (in)
        vterm_state_focus_in(m_state);
    else
        vterm_state_focus_out(m_state);
}
