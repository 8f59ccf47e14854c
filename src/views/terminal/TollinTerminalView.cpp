/*
 * Paints a session's terminal screen and passes keyboard, mouse, wheel and input method events on
 * to it. Output arrives as the emulator's signals, which adjust the scroll position and request a
 * repaint; painting then reads the rows it needs straight from the screen. Three line numbers are
 * in use: a widget row counts from the top of the view, a screen line is negative in the
 * scrollback, and a selection line adds the count of lines scrolled off, so that it stays with its
 * text as output arrives. Mouse events go either to the running program or to the selection,
 * decided anew for each event.
 */
#include "views/terminal/TollinTerminalView.h"

#include "platform/terminal/TerminalEmulator.h"
#include "services/terminal/TerminalSession.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleHints>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr std::chrono::milliseconds cursorBlinkInterval{530};
constexpr int wheelLinesPerNotch = 3;
constexpr int wheelNotch = 120;

// Translates Qt's flags into the screen's bit set. Shift, Alt and Control are carried over; other
// modifiers are dropped here.
int screenModifiers(Qt::KeyboardModifiers modifiers)
{
    int result = TerminalScreen::none;
    if (modifiers & Qt::ShiftModifier)
        result |= TerminalScreen::shift;
    if (modifiers & Qt::AltModifier)
        result |= TerminalScreen::alt;
    if (modifiers & Qt::ControlModifier)
        result |= TerminalScreen::control;
    return result;
}

// Maps keys that have no text of their own meaning to the shell. An empty result tells
// keyPressEvent to treat the key as a character.
std::optional<TerminalScreen::Key> screenKey(int key, Qt::KeyboardModifiers modifiers)
{
    using Key = TerminalScreen::Key;
    switch (key) {
    case Qt::Key_Return: return Key::enter;
    // Qt reports the keypad's Enter under its own key code; the keypad modifier decides whether
    // the program sees it as such.
    case Qt::Key_Enter: return modifiers & Qt::KeypadModifier ? Key::keypadEnter : Key::enter;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return Key::tab;
    case Qt::Key_Backspace: return Key::backspace;
    case Qt::Key_Escape: return Key::escape;
    case Qt::Key_Up: return Key::up;
    case Qt::Key_Down: return Key::down;
    case Qt::Key_Left: return Key::left;
    case Qt::Key_Right: return Key::right;
    case Qt::Key_Insert: return Key::insert;
    case Qt::Key_Delete: return Key::deleteKey;
    case Qt::Key_Home: return Key::home;
    case Qt::Key_End: return Key::end;
    case Qt::Key_PageUp: return Key::pageUp;
    case Qt::Key_PageDown: return Key::pageDown;
    default: break;
    }
    // All function keys share one value. The caller works out the number and passes it beside the
    // key.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return Key::function;
    return std::nullopt;
}

// Characters that end a word for double-click selection.
bool isWordCharacter(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    if (c.isLetterOrNumber())
        return true;
    // These let a double click take a whole path or address: "user@host:~/src" counts as one word.
    return QStringLiteral("-_./~+:@%").contains(c);
}

// Cells whose glyphs sit on the grid when drawn as one run of text.
bool joinsRun(const TerminalCell& cell)
{
    // Accepts a single character from U+0020 to U+02FF in a single-width cell. "é" as U+00E9 joins
    // a run; "e" followed by a combining accent, or a wide character, does not. The upper bound
    // also limits the index into the glyph cache, so the two must change together.
    return cell.width == 1 && cell.characters[0] >= 0x20 && cell.characters[0] < 0x0300 && cell.characters[1] == 0;
}

} // namespace

TollinTerminalView::TollinTerminalView(TerminalSession& session, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
{
    // A session has at most one view: an existing one is deleted before this one registers itself.
    // Use of() to get the current view without replacing it.
    delete session.view.data();
    session.view = this;
    setFocusPolicy(Qt::StrongFocus);
    // Promises Qt that every exposed pixel is painted, which paintEvent keeps by filling the
    // event's rectangle first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Programs that take the mouse are also told of moves without a button held, and Qt sends
    // those only with tracking on.
    setMouseTracking(true);
    setCursor(Qt::IBeamCursor);
    resize(TerminalEmulator::initialFrame);

    m_repaint.setSingleShot(true);
    m_repaint.setInterval(frameInterval);
    connect(&m_repaint, &QTimer::timeout, this, [this] {
        // Changes that came during the interval end in one update here; if there were none, the
        // timer simply stops.
        if (std::exchange(m_repaintWanted, false))
            update();
    });
    m_blink.setInterval(cursorBlinkInterval);
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_blinkOn = !m_blinkOn;
        // The phase keeps flipping for a steady cursor too, but only a blinking one costs a
        // repaint.
        if (terminal().screen().cursor().blink)
            update();
    });

    TerminalEmulator& emulator = terminal();
    // Starting from the current count makes the first change add only lines that scroll off from
    // now on.
    m_lastScrolledOff = emulator.screen().linesScrolledOff();
    connect(&emulator, &TerminalEmulator::screenChanged, this, &TollinTerminalView::screenChanged);
    connect(&emulator, &TerminalEmulator::gridChanged, this, &TollinTerminalView::screenChanged);
    connect(&emulator, &TerminalEmulator::appearanceChanged, this, [this] {
        updateFonts();
        update();
    });
    connect(&session, &TerminalSession::focusRequested, this, &TollinTerminalView::takeFocusRequest);
    updateFonts();
}

TollinTerminalView::~TollinTerminalView() = default;

// A new view has no parent; the caller places it. The constructor records it in the session, so
// the next call returns the same one.
TollinTerminalView* TollinTerminalView::of(TerminalSession& session)
{
    if (auto* view = qobject_cast<TollinTerminalView*>(session.view.data()))
        return view;
    return new TollinTerminalView(session);
}

TerminalEmulator& TollinTerminalView::terminal() const
{
    return m_session.terminal();
}

QSize TollinTerminalView::sizeHint() const
{
    return TerminalEmulator::initialFrame;
}

void TollinTerminalView::updateFonts()
{
    m_regular = terminal().font();
    // Kerning would shift letters off the cell grid when text is drawn as a string.
    m_regular.setKerning(false);
    m_bold = m_regular;
    m_bold.setWeight(QFont::Bold);
    m_italic = m_regular;
    m_italic.setItalic(true);
    m_boldItalic = m_bold;
    m_boldItalic.setItalic(true);
    m_ascent = QFontMetricsF(m_regular).ascent();
    // The order is the style index used for the caches and in paintEvent: bold adds 1 and italic
    // adds 2, so 3 is bold italic.
    const std::array<const QFont*, 4> fonts{&m_regular, &m_bold, &m_italic, &m_boldItalic};
    for (size_t style = 0; style < fonts.size(); ++style) {
        m_rawFonts[style] = QRawFont::fromFont(*fonts[style]);
        // Glyph indexes are valid for one font only, so the cache is emptied with each change of
        // font.
        m_glyphs[style].fill(unknownGlyph);
    }
}

void TollinTerminalView::takeFocusRequest()
{
    // Only a view placed in a window takes focus.
    if (parentWidget())
        setFocus(Qt::OtherFocusReason);
}

// The offset counts lines back from the live screen, so it has to grow by as many lines as were
// pushed off. At offset 10, three new lines make it 13 and the same text stays in view. Once it
// reaches the scrollback's size it stops there. An offset of 0 is left alone and follows the
// output.
void TollinTerminalView::screenChanged()
{
    const TerminalScreen& screen = terminal().screen();
    const qint64 scrolledOff = screen.linesScrolledOff();
    const qint64 added = scrolledOff - m_lastScrolledOff;
    m_lastScrolledOff = scrolledOff;
    // A view scrolled back stays on the lines it shows while new ones arrive.
    if (m_scrollOffset > 0)
        m_scrollOffset = int(std::clamp<qint64>(m_scrollOffset + added, 0, screen.scrollbackCount()));
    scheduleRepaint();
}

void TollinTerminalView::scheduleRepaint()
{
    // At most one repaint a frame, however much output arrives.
    m_repaintWanted = true;
    // The first change after a quiet time is painted without delay and starts the interval; those
    // that follow only leave the flag set for the timer.
    if (!m_repaint.isActive()) {
        m_repaintWanted = false;
        update();
        m_repaint.start();
    }
}

// Positive values go back in the history. The result is clamped, so from offset 2 a scroll of -3
// ends at 0, the live screen. The alternate screen has a limit of 0 and does not scroll.
void TollinTerminalView::scrollBy(int lines)
{
    const TerminalScreen& screen = terminal().screen();
    const int limit = screen.isAlternateScreen() ? 0 : screen.scrollbackCount();
    const int offset = std::clamp(m_scrollOffset + lines, 0, limit);
    if (offset == m_scrollOffset)
        return;
    m_scrollOffset = offset;
    update();
}

int TollinTerminalView::lineOfRow(int row) const
{
    const TerminalScreen& screen = terminal().screen();
    return screen.isAlternateScreen() ? row : row - m_scrollOffset;
}

QString TollinTerminalView::visibleText(int row) const
{
    return terminal().screen().text(lineOfRow(row));
}

bool TollinTerminalView::isSelected(qint64 line, int column) const
{
    if (!m_anchor || !m_head || *m_anchor == *m_head)
        return false;
    const Point start = std::min(*m_anchor, *m_head);
    const Point end = std::max(*m_anchor, *m_head);
    const Point here{line, column};
    return start <= here && here < end;
}

// Looks the glyph up in the font once per style and character. 0 means that the font has none, and
// that answer is cached too. The character must satisfy joinsRun, since it is used as an index
// without a check.
quint32 TollinTerminalView::glyphFor(int style, char32_t character)
{
    // Only characters that join runs are cached (below U+0300).
    quint32& glyph = m_glyphs[size_t(style)][size_t(character)];
    if (glyph == unknownGlyph) {
        const QChar c(char16_t(character & 0xFFFF));
        quint32 index = 0;
        int count = 1;
        if (!m_rawFonts[size_t(style)].isValid() || !m_rawFonts[size_t(style)].glyphIndexesForChars(&c, 1, &index, &count)
            || count != 1)
            index = 0;
        glyph = index;
    }
    return glyph;
}

void TollinTerminalView::paintEvent(QPaintEvent* event)
{
    ++m_paintCount;
    const TerminalEmulator& emulator = terminal();
    const TerminalScreen& screen = emulator.screen();
    const QSizeF cell = emulator.cellSize();
    const bool reverseVideo = screen.isReverseVideo();
    // In reverse video the screen's two default colours change places, and the area is filled
    // accordingly.
    const QColor defaultBackground = reverseVideo ? emulator.foregroundColor() : emulator.backgroundColor();

    QPainter painter(this);
    painter.fillRect(event->rect(), defaultBackground);
    const double ascent = m_ascent;

    // Backgrounds are drawn row by row; the text of the whole area after
    // them, as one glyph run per font and colour, so that a frame costs a few
    // draw calls however much it shows. Glyphs sit exactly on the grid.
    struct GlyphBatch {
        int style = 0;
        QColor color;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    std::vector<GlyphBatch> batches;
    // Maps a style and colour to a position in the vector rather than to a pointer, because the
    // vector moves its elements as it grows.
    QHash<quint64, size_t> batchOf;
    struct TextItem {
        QPointF at;
        QString text;
        int style = 0;
        QColor color;
    };
    std::vector<TextItem> texts;   // cells the font has no glyph for, wide characters, combined characters
    struct Decoration {
        QRectF area;
        QColor color;
        quint8 underline = 0;
        bool strike = false;
    };
    std::vector<Decoration> decorations;
    const auto styleOf = [](const TerminalCell& c) { return (c.bold ? 1 : 0) | (c.italic ? 2 : 0); };

    // Only rows touched by the exposed area are read. With cells 16 high, an area from y 40 to 79
    // covers rows 2 to 4. The clamps keep the area from reaching past the grid.
    const int firstRow = std::max(0, int(event->rect().top() / cell.height()));
    const int lastRow = std::min(screen.rows() - 1, int(event->rect().bottom() / cell.height()));
    const qint64 base = screen.linesScrolledOff();
    const bool anySelection = m_anchor && m_head && *m_anchor != *m_head;
    // The row buffer is a member so that its storage is reused between rows and paints.
    std::vector<TerminalCell>& rowCells = m_rowCells;
    for (int row = firstRow; row <= lastRow; ++row) {
        const int line = lineOfRow(row);
        const double y = row * cell.height();
        // Each cell of the row is read once.
        screen.readLine(line, rowCells);
        const int columns = int(rowCells.size());
        int column = 0;
        while (column < columns) {
            const TerminalCell& first = rowCells[size_t(column)];
            if (first.width == 0) {
                ++column;
                continue;
            }
            QColor foreground = emulator.resolve(first.foreground, true);
            QColor background = emulator.resolve(first.background, false);
            // The two kinds of reversal cancel out: a reversed cell on a reversed screen shows its
            // own colours again.
            if (first.reverse != reverseVideo)
                std::swap(foreground, background);
            const bool selected = anySelection && isSelected(base + line, column);
            const int style = styleOf(first);

            // A run of cells drawn alike.
            int span = 0;
            // A run ends at the first cell that differs in colour, style, decoration or selection.
            // That makes one background rectangle and one decoration valid for the whole run.
            if (joinsRun(first)) {
                int next = column;
                while (next < columns) {
                    const TerminalCell& c = rowCells[size_t(next)];
                    if (!joinsRun(c) || c.foreground != first.foreground || c.background != first.background
                        || c.bold != first.bold || c.italic != first.italic || c.reverse != first.reverse
                        || c.underline != first.underline || c.strike != first.strike
                        || (anySelection && isSelected(base + line, next) != selected))
                        break;
                    ++next;
                }
                span = next - column;
                // The run's glyphs, unless the font lacks one: then the run is drawn as text.
                bool drawable = true;
                bool visible = false;
                // The whole run is checked before any glyph is added, because it is drawn either
                // entirely as glyphs or entirely as text. Spaces are passed over; a run of nothing
                // but spaces gets its background and decoration and no text.
                for (int at = column; at < next && drawable; ++at) {
                    const char32_t ch = rowCells[size_t(at)].characters[0];
                    if (ch == U' ')
                        continue;
                    visible = true;
                    drawable = glyphFor(style, ch) != 0;
                }
                if (visible && drawable) {
                    // The style sits above the 32 bits of the colour, so different pairs cannot
                    // share a key.
                    const quint64 key = (quint64(style) << 32) | foreground.rgba();
                    auto found = batchOf.constFind(key);
                    if (found == batchOf.cend()) {
                        // The size before the push is the index the new batch is about to get, so
                        // the insertion must come first.
                        found = batchOf.insert(key, batches.size());
                        batches.push_back({style, foreground, {}, {}});
                    }
                    GlyphBatch& batch = batches[*found];
                    for (int at = column; at < next; ++at) {
                        const char32_t ch = rowCells[size_t(at)].characters[0];
                        if (ch == U' ')
                            continue;
                        batch.glyphs.append(glyphFor(style, ch));
                        // Each glyph is placed by its own column, not by the width of the one
                        // before it, so rounding errors do not add up along a line.
                        batch.positions.append(QPointF(at * cell.width(), y + ascent));
                    }
                } else if (visible) {
                    QString text;
                    text.reserve(span);
                    for (int at = column; at < next; ++at)
                        text.append(QChar(char16_t(rowCells[size_t(at)].characters[0])));
                    texts.push_back({QPointF(column * cell.width(), y + ascent), text, style, foreground});
                }
            } else {
                // A wide character covers two columns and is painted as one item. The minimum of 1
                // keeps the loop moving forward.
                span = std::max<int>(first.width, 1);
                if (first.characters[0] != 0) {
                    const QString text = first.text();
                    if (!text.trimmed().isEmpty())
                        texts.push_back({QPointF(column * cell.width(), y + ascent), text, style, foreground});
                }
            }

            const QRectF area(column * cell.width(), y, span * cell.width(), cell.height());
            // The default colour already fills the area, so most blank cells need no drawing of
            // their own.
            if (background != defaultBackground)
                painter.fillRect(area, background);
            // Painted over the cell's background but before any text, which therefore stays
            // readable on top.
            if (selected)
                painter.fillRect(area, emulator.selectedTextBackgroundColor());
            if (first.underline || first.strike)
                decorations.push_back({area, foreground, first.underline, first.strike});
            column += span;
        }
    }

    const std::array<const QFont*, 4> fonts{&m_regular, &m_bold, &m_italic, &m_boldItalic};
    // Text waits until the backgrounds of all rows are done; otherwise the next row's background
    // could cut off the lower parts of letters.
    for (GlyphBatch& batch : batches) {
        QGlyphRun run;
        run.setRawFont(m_rawFonts[size_t(batch.style)]);
        run.setGlyphIndexes(batch.glyphs);
        run.setPositions(batch.positions);
        painter.setPen(batch.color);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    for (const TextItem& item : texts) {
        painter.setFont(*fonts[size_t(item.style)]);
        painter.setPen(item.color);
        painter.drawText(item.at, item.text);
    }
    for (const Decoration& decoration : decorations) {
        const QRectF& area = decoration.area;
        painter.setPen(QPen(decoration.color, 1));
        // Any value but 0 draws a line just below the baseline; 2 adds a second line two points
        // lower.
        if (decoration.underline) {
            const double underlineY = area.top() + ascent + 2;
            painter.drawLine(QPointF(area.left(), underlineY), QPointF(area.right(), underlineY));
            if (decoration.underline == 2)
                painter.drawLine(QPointF(area.left(), underlineY + 2), QPointF(area.right(), underlineY + 2));
        }
        if (decoration.strike) {
            const double strikeY = area.top() + ascent * 0.65;
            painter.drawLine(QPointF(area.left(), strikeY), QPointF(area.right(), strikeY));
        }
    }

    // The cursor, on the live screen.
    const TerminalScreen::Cursor cursor = screen.cursor();
    // Scrolling back pushes the live screen down in the view. On a screen of 24 rows, a cursor in
    // row 20 appears in row 23 at offset 3, and at offset 5 it falls outside and is not drawn.
    const int cursorRow = screen.isAlternateScreen() ? cursor.row : cursor.row + m_scrollOffset;
    // Without focus the blink phase is ignored: the timer is stopped then and may have left it
    // off.
    if (cursor.visible && cursorRow < screen.rows() && (!cursor.blink || m_blinkOn || !hasFocus())) {
        const TerminalCell under = screen.cell(cursor.row, cursor.column);
        const QRectF area(cursor.column * cell.width(), cursorRow * cell.height(),
                          std::max<int>(under.width, 1) * cell.width(), cell.height());
        const QColor caret = emulator.caretColor();
        if (!hasFocus()) {
            painter.setPen(QPen(caret, 1));
            painter.setBrush(Qt::NoBrush);
            // Half a point inwards keeps the one-point outline inside the cell instead of
            // straddling its edge.
            painter.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
        } else if (cursor.shape == TerminalScreen::CursorShape::block) {
            painter.fillRect(area, caret);
            // The block hides the character drawn earlier, so it is drawn again in the background
            // colour.
            painter.setPen(defaultBackground);
            painter.setFont(under.bold ? m_bold : m_regular);
            painter.drawText(QPointF(area.left(), area.top() + ascent), under.text());
        } else if (cursor.shape == TerminalScreen::CursorShape::underline) {
            painter.fillRect(QRectF(area.left(), area.bottom() - 2, area.width(), 2), caret);
        } else {
            painter.fillRect(QRectF(area.left(), area.top(), 2, area.height()), caret);
        }
    }
}

void TollinTerminalView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The emulator needs the view's size to work out its grid, so each resize is passed on.
    terminal().setFrameSize(size());
}

bool TollinTerminalView::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Keys the shell takes come here before any shortcut of the window.
        auto* key = static_cast<QKeyEvent*>(event);
        // Keypad and group switch flags say where a key came from, not which combination is meant,
        // so they do not count in the tests below.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
        const bool control = modifiers & Qt::ControlModifier;
        const bool shift = modifiers & Qt::ShiftModifier;
        const bool ours = control && shift && (key->key() == Qt::Key_C || key->key() == Qt::Key_V);
        // Accepting the override makes Qt deliver the key as a normal press instead of triggering
        // a shortcut. Ctrl+R therefore reaches the shell, while Ctrl+Shift+T and combinations with
        // Meta stay with the window. Copy and paste are the Ctrl+Shift exceptions, handled in
        // keyPressEvent.
        const bool shells = !(modifiers & Qt::MetaModifier) && !(control && shift);
        if (ours || shells) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

bool TollinTerminalView::focusNextPrevChild(bool)
{
    return false;   // Tab goes to the shell
}

// Tries the view's own combinations first, then named keys, then Control with a printable key, and
// last the text of the event. The order matters: the early returns keep copying, pasting and
// paging from being sent to the program or resetting the scroll position.
void TollinTerminalView::keyPressEvent(QKeyEvent* event)
{
    TerminalScreen& screen = terminal().screen();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool control = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const int key = event->key();

    if (control && shift && key == Qt::Key_C) {
        copySelection();
        return;
    }
    if (control && shift && key == Qt::Key_V) {
        pasteClipboard();
        return;
    }
    if (shift && !control && (key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
        // One row less than the screen, so a line of the previous page stays in sight: 23 of 24
        // rows.
        const int page = std::max(1, screen.rows() - 1);
        scrollBy(key == Qt::Key_PageUp ? page : -page);
        return;
    }

    int mods = screenModifiers(modifiers);
    if (const std::optional<TerminalScreen::Key> special = screenKey(key, modifiers)) {
        // Both Tab codes map to the same key; the added flag lets the program tell backward from
        // forward even if the event lacks the Shift modifier.
        if (key == Qt::Key_Backtab)
            mods |= TerminalScreen::shift;
        // The last argument is the function key's number, 5 for F5, and 0 for every other key.
        screen.key(*special, mods, key >= Qt::Key_F1 && key <= Qt::Key_F35 ? key - Qt::Key_F1 + 1 : 0);
    } else if (control && key >= Qt::Key_A && key <= Qt::Key_Z) {
        // The key code is used because the event's text for Control with a letter may already be a
        // control character. Ctrl+C is passed as "c" with the control flag.
        screen.character(char32_t(U'a' + (key - Qt::Key_A)), mods);
    } else if (control && key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde && key != Qt::Key_Shift) {
        screen.character(char32_t(key), mods);
    } else {
        const QString text = event->text();
        // Pressing a modifier alone produces no text. Returning here also leaves a view that is
        // scrolled back where it is.
        if (text.isEmpty())
            return;
        // Converting to UTF-32 keeps a character outside the basic plane in one piece. Control is
        // removed because the text already is what the keyboard layout made of the combination.
        for (const char32_t c : text.toUcs4())
            screen.character(c, mods & ~TerminalScreen::control);
    }
    // Typing brings the live screen back.
    if (m_scrollOffset != 0) {
        m_scrollOffset = 0;
        update();
    }
}

void TollinTerminalView::inputMethodEvent(QInputMethodEvent* event)
{
    // Committed text is final, so it is sent without modifiers even if some are held down.
    for (const char32_t c : event->commitString().toUcs4())
        terminal().screen().character(c, TerminalScreen::none);
    event->accept();
}

// Gives a place between cells for the selection. The column is rounded to the nearest edge: with
// cells 10 wide, x 14 gives column 1 and x 16 gives column 2. It may equal the number of columns,
// meaning behind the last cell. Positions outside the view are clamped to the grid, so a drag may
// leave it.
TollinTerminalView::Point TollinTerminalView::pointAt(const QPointF& position) const
{
    const TerminalScreen& screen = terminal().screen();
    const QSizeF cell = terminal().cellSize();
    const int row = std::clamp(int(position.y() / cell.height()), 0, screen.rows() - 1);
    const int column = std::clamp(int(std::lround(position.x() / cell.width())), 0, screen.columns());
    return {screen.linesScrolledOff() + lineOfRow(row), column};
}

bool TollinTerminalView::reportsMouse(Qt::KeyboardModifiers modifiers) const
{
    // Shift keeps the mouse for selection while a program takes it.
    return terminal().screen().mouseMode() != TerminalScreen::MouseMode::none && !(modifiers & Qt::ShiftModifier);
}

void TollinTerminalView::reportMouse(QMouseEvent* event, bool pressed, bool release)
{
    TerminalScreen& screen = terminal().screen();
    const QSizeF cell = terminal().cellSize();
    const int row = std::clamp(int(event->position().y() / cell.height()), 0, screen.rows() - 1);
    // Here the cell under the pointer is meant, so the column is cut down rather than rounded and
    // stops at the last cell.
    const int column = std::clamp(int(event->position().x() / cell.width()), 0, screen.columns() - 1);
    const int mods = screenModifiers(event->modifiers());
    // The position goes first, because the button call below carries none of its own. A plain move
    // ends after this step.
    screen.mouseMove(row, column, mods);
    if (!pressed && !release)
        return;
    int button = 0;
    switch (event->button()) {
    case Qt::LeftButton: button = 1; break;
    case Qt::MiddleButton: button = 2; break;
    case Qt::RightButton: button = 3; break;
    default: return;
    }
    screen.mouseButton(button, pressed, mods);
}

void TollinTerminalView::mousePressEvent(QMouseEvent* event)
{
    // Focus is taken before the event is divided up, so a click gives the keyboard to the terminal
    // even when a program uses the mouse.
    setFocus(Qt::MouseFocusReason);
    if (reportsMouse(event->modifiers())) {
        reportMouse(event, true, false);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const Point point = pointAt(event->position());
    // Qt has no triple click event, so a press soon after a double click counts as one. The time
    // is then invalidated, so a fourth press starts a new character selection.
    const bool triple = m_lastDoubleClick.isValid()
                        && m_lastDoubleClick.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval();
    m_lastDoubleClick.invalidate();
    m_unit = triple ? SelectionUnit::line : SelectionUnit::character;
    m_anchor = point;
    // Anchor and head are equal after a single click, which counts as no selection; so a click
    // also clears the old one.
    m_head = point;
    m_selecting = true;
    if (triple)
        extendSelection(point);
    update();
}

void TollinTerminalView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (reportsMouse(event->modifiers())) {
        reportMouse(event, true, false);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // Starts the time in which another press selects the whole line.
    m_lastDoubleClick.start();
    m_unit = SelectionUnit::word;
    const Point point = pointAt(event->position());
    m_anchor = point;
    m_selecting = true;
    extendSelection(point);
    update();
}

// Extends the selection to the given point in the current unit. For words and lines both ends are
// written back, rounded outwards to whole units. The anchor must be set before the call.
void TollinTerminalView::extendSelection(const Point& to)
{
    const TerminalScreen& screen = terminal().screen();
    const qint64 base = screen.linesScrolledOff();
    // Selection points count from the first line ever scrolled off, so the base is taken away to
    // get the screen's own line number.
    auto cellText = [&](const Point& p) { return screen.cell(int(p.line - base), p.column).text(); };
    switch (m_unit) {
    case SelectionUnit::character:
        m_head = to;
        return;
    case SelectionUnit::line: {
        const Point start{std::min(m_anchor->line, to.line), 0};
        // The end column is one past the last cell, so the last column is included.
        const Point end{std::max(m_anchor->line, to.line), screen.columns()};
        m_anchor = start;
        m_head = end;
        return;
    }
    case SelectionUnit::word: {
        Point start = std::min(*m_anchor, to);
        Point end = std::max(*m_anchor, to);
        // In "ls src/a.cpp" a double click at column 5 moves the start back to 3 and the end on to
        // 12, which selects "src/a.cpp". The search stays within the line.
        if (isWordCharacter(cellText(start)))
            while (start.column > 0 && isWordCharacter(cellText({start.line, start.column - 1})))
                --start.column;
        if (isWordCharacter(cellText(end))) {
            while (end.column < screen.columns() && isWordCharacter(cellText(end)))
                ++end.column;
        } else {
            // On a character that is not part of a word the end moves on by one cell, so that at
            // least this cell is selected.
            end.column = std::min(end.column + 1, screen.columns());
        }
        m_anchor = start;
        m_head = end;
        return;
    }
    }
}

void TollinTerminalView::mouseMoveEvent(QMouseEvent* event)
{
    if (reportsMouse(event->modifiers())) {
        reportMouse(event, false, false);
        return;
    }
    // A move selects only after a press that began a selection here, and only while the left
    // button is still held.
    if (!m_selecting || !(event->buttons() & Qt::LeftButton))
        return;
    if (m_unit == SelectionUnit::character)
        m_head = pointAt(event->position());
    else
        extendSelection(pointAt(event->position()));
    update();
}

void TollinTerminalView::mouseReleaseEvent(QMouseEvent* event)
{
    if (reportsMouse(event->modifiers())) {
        reportMouse(event, false, true);
        return;
    }
    m_selecting = false;
    const QString text = selectedText();
    // Fills the separate selection clipboard that X11 offers for pasting with the middle button.
    // Platforms without one are skipped, and the normal clipboard changes only through
    // copySelection.
    if (!text.isEmpty() && QGuiApplication::clipboard()->supportsSelection())
        QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
}

void TollinTerminalView::wheelEvent(QWheelEvent* event)
{
    // Qt reports 120 for one step of a common wheel, so 240 gives 2 and -120 gives -1. Positive
    // values scroll back.
    const int notches = event->angleDelta().y() / wheelNotch;
    if (notches == 0)
        return;
    TerminalScreen& screen = terminal().screen();
    if (reportsMouse(event->modifiers())) {
        const QSizeF cell = terminal().cellSize();
        screen.mouseMove(std::clamp(int(event->position().y() / cell.height()), 0, screen.rows() - 1),
                         std::clamp(int(event->position().x() / cell.width()), 0, screen.columns() - 1),
                         screenModifiers(event->modifiers()));
        // To a program the wheel is a pair of buttons, 4 for up and 5 for down, with one press for
        // each notch.
        for (int i = 0; i < std::abs(notches); ++i)
            screen.mouseButton(notches > 0 ? 4 : 5, true, screenModifiers(event->modifiers()));
        return;
    }
    scrollBy(notches * wheelLinesPerNotch);
}

QString TollinTerminalView::selectedText() const
{
    if (!m_anchor || !m_head || *m_anchor == *m_head)
        return {};
    const TerminalScreen& screen = terminal().screen();
    const qint64 base = screen.linesScrolledOff();
    const Point start = std::min(*m_anchor, *m_head);
    const Point end = std::max(*m_anchor, *m_head);
    QStringList lines;
    for (qint64 line = start.line; line <= end.line; ++line) {
        // The first line starts at the selection's column and the last ends at it; lines between
        // are taken in full.
        const int from = line == start.line ? start.column : 0;
        const int to = line == end.line ? end.column : screen.columns();
        const int screenLine = int(line - base);
        if (screenLine < -screen.scrollbackCount() || screenLine >= screen.rows())
            continue;
        lines.append(screen.text(screenLine, from, to));
    }
    return lines.join(u'\n');
}

void TollinTerminalView::copySelection()
{
    const QString text = selectedText();
    // Without a selection the clipboard keeps its content.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void TollinTerminalView::pasteClipboard()
{
    const QString text = QGuiApplication::clipboard()->text();
    // The text goes over in one piece through the screen's paste call rather than as typed
    // characters.
    if (!text.isEmpty())
        terminal().screen().paste(text);
}

void TollinTerminalView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    terminal().screen().focus(true);
    // Starting in the visible phase shows the cursor at once, for a full interval, when the view
    // gains focus.
    m_blinkOn = true;
    m_blink.start();
    update();
}

void TollinTerminalView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    terminal().screen().focus(false);
    m_blink.stop();
    // The repaint replaces the filled cursor with the outline used without focus.
    update();
}
