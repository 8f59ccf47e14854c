#pragma once

#include <QByteArray>
#include <QRgb>
#include <QString>
#include <array>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

struct VTerm;
struct VTermState;

// One colour of a cell: the terminal's default, an index into the 256-colour
// palette, or a true colour.
struct TerminalColor {
    enum class Kind : quint8 { standard, indexed, rgb };
    Kind kind = Kind::standard;
    quint8 index = 0;
    QRgb rgb = 0;

    bool operator==(const TerminalColor&) const = default;
};

// One cell of the grid or of a scroll-back line. `width` is 2 for the first
// cell of a wide character and 0 for the cell it covers.
struct TerminalCell {
    static constexpr int maximumCharacters = 6;
    std::array<char32_t, maximumCharacters> characters{};   // zero-terminated unless full
    TerminalColor foreground;
    TerminalColor background;
    quint8 width = 1;
    quint8 underline = 0;   // 0 none, 1 single, 2 double, 3 curly
    bool bold = false;
    bool italic = false;
    bool reverse = false;
    bool strike = false;
    bool blink = false;

    bool isBlank() const { return characters[0] == 0 || characters[0] == U' '; }
    QString text() const;
};

// A scroll-back line, kept small so that the lines stream through the
// cache as they scroll off: the first character of each cell (trailing
// blanks dropped), the cells' looks (attributes and colours) as runs from a
// column on, and the rare cells of several characters beside. Converted only
// when read.
struct TerminalStoredLine {
    // Attribute bits, then the foreground and the background as libvterm's colour bytes.
    using Look = std::array<quint32, 3>;
    struct Run {
        int from = 0;
        Look look{};
    };
    struct Cluster {
        int column = 0;
        std::array<char32_t, TerminalCell::maximumCharacters> characters{};
    };
    std::vector<char32_t> characters;
    std::vector<Run> runs;
    std::vector<Cluster> clusters;
};

// The screen of a terminal over libvterm's parser and state: escape sequences
// in, a grid of cells and the scroll-back out, and the bytes that keys, pastes, mouse events and
// answers to the program's queries produce. Lines are numbered from the
// oldest scroll-back line (-scrollbackCount()) to the last row (rows() - 1).
// The grid is our own (a character and a look per cell, rows that scroll by
// moving, not copying), so a line that scrolls off goes straight into the
// compact scroll-back. Pure object; one thread at a time.
class TerminalScreen {
public:
    static constexpr int scrollbackLimit = 10000;

    enum class Key {
        enter, tab, backspace, escape, up, down, left, right, insert, deleteKey, home, end, pageUp, pageDown,
        function,   // with a number 1…
        keypadEnter,
    };
    enum Modifier { none = 0, shift = 1, alt = 2, control = 4 };
    enum class CursorShape { block, underline, bar };
    enum class MouseMode { none, click, drag, move };

    struct Cursor {
        int row = 0;
        int column = 0;
        bool visible = true;
        bool blink = true;
        CursorShape shape = CursorShape::block;
    };

    TerminalScreen(int rows, int columns);
    ~TerminalScreen();
    TerminalScreen(const TerminalScreen&) = delete;
    TerminalScreen& operator=(const TerminalScreen&) = delete;

    // Bytes the program wrote.
    void write(const char* bytes, size_t size);
    void write(const QByteArray& bytes) { write(bytes.constData(), size_t(bytes.size())); }

    // Receives the bytes the terminal sends back to the program.
    std::function<void(const char*, size_t)> onOutput;

    // Whether anything visible changed since the last call; clears the mark.
    bool takeChanged();

    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    // New rows and columns; rows that leave the top go to the scroll-back and
    // come back from it when the screen grows.
    void resize(int rows, int columns);

    int scrollbackCount() const { return int(m_scrollback.size()); }
    // How many lines have ever entered the scroll-back (to keep a view still while it grows).
    qint64 linesScrolledOff() const { return m_scrolledOff; }
    TerminalCell cell(int line, int column) const;
    // Every cell of a line, `columns()` of them (blank where a scroll-back line ends).
    void readLine(int line, std::vector<TerminalCell>& cells) const;
    // The text of a line from `from` to `to` (exclusive), trailing blanks dropped.
    QString text(int line, int from = 0, int to = -1) const;

    Cursor cursor() const;
    bool isAlternateScreen() const { return m_alternate; }
    MouseMode mouseMode() const { return m_mouseMode; }
    bool isReverseVideo() const { return m_reverseVideo; }
    // The title the program set; read, and otherwise unused.
    const QString& title() const { return m_title; }

    // The 16 standard colours; the 240 others are xterm's cube and grey ramp.
    void setStandardColors(const std::array<QRgb, 16>& colors);
    QRgb paletteColor(int index) const { return m_palette[size_t(index & 0xFF)]; }

    void key(Key key, int modifiers, int functionNumber = 0);
    void character(char32_t character, int modifiers);
    // Pasted text; bracketed when the program asked for it.
    void paste(const QString& text);
    void mouseMove(int row, int column, int modifiers);
    void mouseButton(int button, bool pressed, int modifiers);
    void focus(bool in);

private:
    using Look = TerminalStoredLine::Look;
    // A cell of the grid: its first character (0 blank, -1 the right half of
    // a wide character) and its look.
    struct GridCell {
        char32_t first = 0;
        Look look{};
    };
    struct GridRow {
        std::vector<GridCell> cells;
        std::vector<TerminalStoredLine::Cluster> clusters;   // by column, for cells marked as clusters
    };
    using Grid = std::vector<GridRow>;

    Grid& grid() { return m_grids[m_alternate ? 1 : 0]; }
    const Grid& grid() const { return m_grids[m_alternate ? 1 : 0]; }
    Look blankLook() const;
    void clearRow(GridRow& row);
    TerminalCell gridCell(const GridRow& row, int column) const;
    void pushRow(const GridRow& row);
    bool popRow(GridRow& row);

    void putGlyph(const void* info, int row, int column);
    void scrollRect(int top, int bottom, int left, int right, int downward, int rightward);
    void moveRect(int top, int bottom, int left, int right, int fromTop, int fromLeft);
    void erase(int top, int bottom, int left, int right, bool selective);
    void setPenAttribute(int attribute, const void* value);
    bool setProperty(int property, const void* value);
    void resizeGrid(int rows, int columns, void* delta);

    friend struct TerminalScreenCallbacks;

    VTerm* m_vterm = nullptr;
    VTermState* m_state = nullptr;
    int m_rows = 0;
    int m_columns = 0;
    std::array<Grid, 2> m_grids;   // the main screen and the alternate one
    Look m_pen{};
    std::deque<TerminalStoredLine> m_scrollback;
    qint64 m_scrolledOff = 0;
    bool m_changed = true;
    Cursor m_cursor;
    bool m_alternate = false;
    bool m_reverseVideo = false;
    MouseMode m_mouseMode = MouseMode::none;
    QString m_title;
    std::array<QRgb, 256> m_palette{};
};
