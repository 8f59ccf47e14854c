#pragma once

#include "platform/terminal/PseudoTerminal.h"
#include "platform/terminal/TerminalScreen.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QSize>
#include <QSizeF>
#include <array>
#include <memory>
#include <optional>

// A terminal: a child process on a pseudo-terminal and the screen its output
// draws. This is what the terminal view shows and what the session works
// with: the child process, the bytes the user's input produces (the typed
// input, which keeps `lineHasInput`), the font and colours, and the frame
// that sets the grid's columns and rows. Holds no widget, so the window
// model keeps terminals without a display. Main thread.
class TerminalEmulator : public QObject {
    Q_OBJECT
public:
    // The frame a terminal starts with, in device-independent pixels, until a view lays it out.
    static constexpr QSize initialFrame{640, 240};
    // Frames smaller than this are ignored.
    static constexpr QSize minimumFrame{80, 40};

    explicit TerminalEmulator(QObject* parent = nullptr);
    ~TerminalEmulator() override;

    // Starts the child (see `PseudoTerminal::start`) on a terminal of the current grid.
    bool startProcess(const QString& executable, const QStringList& arguments, const QStringList& environment,
                      const std::optional<QString>& argumentZero, const QString& workingDirectory);
    // The child process while it runs; null before the start and after the end.
    PseudoTerminal* process() const;

    // Whether the last bytes the user sent left text on the command line.
    bool lineHasInput() const { return m_lineHasInput; }
    // The handler of typed input: every byte that the user's keys and pastes
    // (and the terminal's answers to the program) produce passes here on its
    // way to the child. The last byte decides `lineHasInput`.
    void sendInput(const QByteArray& bytes);

    // Bytes the child wrote, drawn on the screen (the terminal's read path).
    void receive(const QByteArray& bytes);

    TerminalScreen& screen() { return m_screen; }
    const TerminalScreen& screen() const { return m_screen; }

    // The frame the terminal is shown in; a frame below `minimumFrame` in
    // either direction is ignored and the grid keeps its columns and rows.
    QSize frameSize() const { return m_frame; }
    void setFrameSize(const QSize& size);
    // The size of one cell of the font, in device-independent pixels.
    QSizeF cellSize() const { return m_cellSize; }

    const QFont& font() const { return m_font; }
    void setFont(const QFont& font);
    const QColor& foregroundColor() const { return m_foreground; }
    void setForegroundColor(const QColor& color);
    const QColor& backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& color);
    const QColor& caretColor() const { return m_caret; }
    void setCaretColor(const QColor& color);
    const QColor& selectedTextBackgroundColor() const { return m_selection; }
    void setSelectedTextBackgroundColor(const QColor& color);
    // The 16 standard colours, with 16-bit channels.
    const std::array<QRgba64, 16>& standardColors() const { return m_standardColors; }
    void installColors(const std::array<QRgba64, 16>& colors);

    // A cell colour resolved against the palette and the default colours.
    QColor resolve(const TerminalColor& color, bool foreground) const;

signals:
    // The screen changed (emitted once per batch of output).
    void screenChanged();
    // The font or a colour changed.
    void appearanceChanged();
    // The grid's columns or rows changed.
    void gridChanged();
    // The child process has ended; its wait status when it was collected.
    void processTerminated(std::optional<int> status);

private:
    void updateGrid();

    TerminalScreen m_screen;
    std::unique_ptr<PseudoTerminal> m_process;
    bool m_lineHasInput = false;
    QSize m_frame = initialFrame;
    QSizeF m_cellSize;
    QFont m_font;
    QColor m_foreground{Qt::white};
    QColor m_background{Qt::black};
    QColor m_caret{Qt::white};
    QColor m_selection{255, 255, 255, 77};
    std::array<QRgba64, 16> m_standardColors{};
};
