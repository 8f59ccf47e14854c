#pragma once

#include "platform/terminal/TerminalScreen.h"

#include <QElapsedTimer>
#include <QFont>
#include <QPointer>
#include <QRawFont>
#include <QTimer>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

class TerminalEmulator;
class TerminalSession;

// The terminal view: paints a session's terminal (cell grid, colours and
// attributes, wide characters, the cursor in its shape) and turns keys,
// pastes and the mouse into the terminal's input. Scroll-back with the wheel
// and Shift+Page Up/Down; selection by dragging, double click (word) and
// triple click (line); Ctrl+Shift+C copies and Ctrl+Shift+V pastes; other
// Ctrl and Alt keys go to the shell. Its size sets the grid's columns and
// rows (sizes below 80 × 40 are ignored). Repaints at most once a frame.
class TollinTerminalView : public QWidget {
    Q_OBJECT
public:
    // Becomes the session's view; the session deletes it with itself.
    explicit TollinTerminalView(TerminalSession& session, QWidget* parent = nullptr);
    ~TollinTerminalView() override;

    // The session's view, made on first use.
    static TollinTerminalView* of(TerminalSession& session);

    TerminalEmulator& terminal() const;

    // Lines scrolled back from the bottom (0: the live screen).
    int scrollOffset() const { return m_scrollOffset; }
    void scrollBy(int lines);

    // The selected text, empty without a selection.
    QString selectedText() const;
    void copySelection();
    void pasteClipboard();

    // The text shown in row `row` of the view (with the scroll offset), trailing blanks dropped.
    QString visibleText(int row) const;
    int paintCount() const { return m_paintCount; }

    QSize sizeHint() const override;

    // The interval between repaints.
    static constexpr std::chrono::milliseconds frameInterval{16};

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Point {
        qint64 line = 0;   // counted from the first line that ever scrolled off
        int column = 0;
        auto operator<=>(const Point&) const = default;
    };
    enum class SelectionUnit { character, word, line };

    void screenChanged();
    void scheduleRepaint();
    void takeFocusRequest();
    Point pointAt(const QPointF& position) const;
    // The screen line shown in view row `row`.
    int lineOfRow(int row) const;
    bool reportsMouse(Qt::KeyboardModifiers modifiers) const;
    void reportMouse(QMouseEvent* event, bool pressed, bool release);
    void extendSelection(const Point& to);
    bool isSelected(qint64 line, int column) const;
    void updateFonts();
    // The glyph of a character below U+0300 in the regular (0), bold (1),
    // italic (2) or bold italic (3) font; 0 when the font has none.
    quint32 glyphFor(int style, char32_t character);

    static constexpr quint32 unknownGlyph = 0xFFFFFFFF;
    static constexpr size_t cachedCharacters = 0x300;

    TerminalSession& m_session;
    QFont m_regular, m_bold, m_italic, m_boldItalic;
    double m_ascent = 0;
    std::array<QRawFont, 4> m_rawFonts;
    std::array<std::array<quint32, cachedCharacters>, 4> m_glyphs{};
    std::vector<TerminalCell> m_rowCells;   // the row being painted, kept to spare allocations
    int m_scrollOffset = 0;
    qint64 m_lastScrolledOff = 0;
    int m_paintCount = 0;
    QTimer m_repaint;
    bool m_repaintWanted = false;
    QTimer m_blink;
    bool m_blinkOn = true;

    std::optional<Point> m_anchor;
    std::optional<Point> m_head;
    SelectionUnit m_unit = SelectionUnit::character;
    bool m_selecting = false;
    QElapsedTimer m_lastDoubleClick;
    int m_heldButton = 0;
};
