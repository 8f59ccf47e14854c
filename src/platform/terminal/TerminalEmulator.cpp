/*
 * Joins a child process on a pseudo-terminal to the screen that draws its output. Output arrives
 * through receive(), changes the screen and is announced once per batch; input and the screen's
 * own answers leave through sendInput(). The frame and the font's cell size together decide the
 * grid, which updateGrid() passes first to the screen and then to the child.
 */
#include "platform/terminal/TerminalEmulator.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <cmath>

namespace {

// Without a GUI application (core tests) fonts can't be measured: a nominal cell.
constexpr QSizeF nominalCell{7.0, 15.0};

// Both sides of the result are above zero, which updateGrid() needs because it divides by them.
// The height is rounded up to whole pixels, while the width keeps its fraction.
QSizeF measureCell(const QFont& font)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nominalCell;
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(QLatin1Char('M'));
    const double height = std::ceil(metrics.height());
    if (width <= 0 || height <= 0)
        return nominalCell;
    return {width, height};
}

} // namespace

TerminalEmulator::TerminalEmulator(QObject* parent)
    : QObject(parent)
    , m_screen(24, 80)
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        m_font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_cellSize = measureCell(m_font);
    for (int i = 0; i < 16; ++i) {
        // Each 8-bit channel is spread over 16 bits, so 205 (0xCD) becomes 0xCDCD and 255 becomes
        // 0xFFFF.
        const QRgb rgb = m_screen.paletteColor(i);
        m_standardColors[size_t(i)] = QRgba64::fromRgba(quint8(qRed(rgb)), quint8(qGreen(rgb)), quint8(qBlue(rgb)), 255);
    }
    m_screen.onOutput = [this](const char* bytes, size_t size) { sendInput(QByteArray(bytes, qsizetype(size))); };
    // Needs the cell size set above. With the nominal cell, the 640 × 240 frame replaces the 24 ×
    // 80 grid by 16 rows of 91 columns.
    updateGrid();
}

TerminalEmulator::~TerminalEmulator()
{
    // No output may reach a half-destroyed object.
    m_screen.onOutput = nullptr;
    // The QObject base would drop these connections only after the members are gone.
    if (m_process)
        m_process->disconnect(this);
}

bool TerminalEmulator::startProcess(const QString& executable, const QStringList& arguments,
                                    const QStringList& environment, const std::optional<QString>& argumentZero,
                                    const QString& workingDirectory)
{
    // m_process stays set after the child's end and after a failed start, so an emulator starts a
    // child at most once.
    if (m_process)
        return false;
    m_process = std::make_unique<PseudoTerminal>();
    connect(m_process.get(), &PseudoTerminal::received, this, &TerminalEmulator::receive);
    connect(m_process.get(), &PseudoTerminal::finished, this, &TerminalEmulator::processTerminated);
    if (!m_process->start(executable, arguments, environment, argumentZero, workingDirectory, m_screen.columns(),
                          m_screen.rows())) {
        // No terminal could be made: reported as an end, as a child that can't run is.
        QMetaObject::invokeMethod(this, [this] { emit processTerminated(std::nullopt); }, Qt::QueuedConnection);
        return false;
    }
    // The start above passed only columns and rows; this adds the size in pixels.
    m_process->setWindowSize(m_screen.columns(), m_screen.rows(), m_frame.width(), m_frame.height());
    return true;
}

PseudoTerminal* TerminalEmulator::process() const
{
    return m_process && m_process->isRunning() ? m_process.get() : nullptr;
}

void TerminalEmulator::sendInput(const QByteArray& bytes)
{
    if (!bytes.isEmpty()) {
        const char last = bytes.back();
        // Return, line feed, Ctrl+C (0x03) and Ctrl+U (0x15) leave the line empty: "ls" sets the
        // flag and a following "\r" clears it. The flag changes even when no child runs, though
        // the bytes are then dropped.
        m_lineHasInput = !(last == '\x03' || last == '\n' || last == '\r' || last == '\x15');
    }
    if (PseudoTerminal* child = process())
        child->write(bytes);
}

void TerminalEmulator::receive(const QByteArray& bytes)
{
    m_screen.write(bytes);
    if (m_screen.takeChanged())
        emit screenChanged();
}

void TerminalEmulator::setFrameSize(const QSize& size)
{
    if (size.width() < minimumFrame.width() || size.height() < minimumFrame.height())
        return;
    if (size == m_frame)
        return;
    m_frame = size;
    updateGrid();
}

void TerminalEmulator::updateGrid()
{
    // Partly visible cells don't count: 640 / 7.0 gives 91 columns. At least one row and column
    // remain, however large the font.
    const int columns = std::max(1, int(m_frame.width() / m_cellSize.width()));
    const int rows = std::max(1, int(m_frame.height() / m_cellSize.height()));
    if (columns == m_screen.columns() && rows == m_screen.rows())
        return;
    // The screen takes the new grid before the child hears of it, so what the child redraws in
    // answer meets a grid of the right size.
    m_screen.resize(rows, columns);
    if (m_process)
        m_process->setWindowSize(columns, rows, m_frame.width(), m_frame.height());
    emit gridChanged();
    if (m_screen.takeChanged())
        emit screenChanged();
}

void TerminalEmulator::setFont(const QFont& font)
{
    m_font = font;
    m_cellSize = measureCell(m_font);
    updateGrid();
    emit appearanceChanged();
}

void TerminalEmulator::setForegroundColor(const QColor& color)
{
    m_foreground = color;
    emit appearanceChanged();
}

void TerminalEmulator::setBackgroundColor(const QColor& color)
{
    m_background = color;
    emit appearanceChanged();
}

void TerminalEmulator::setCaretColor(const QColor& color)
{
    m_caret = color;
    emit appearanceChanged();
}

void TerminalEmulator::setSelectedTextBackgroundColor(const QColor& color)
{
    m_selection = color;
    emit appearanceChanged();
}

void TerminalEmulator::installColors(const std::array<QRgba64, 16>& colors)
{
    m_standardColors = colors;
    std::array<QRgb, 16> rgb{};
    // The screen's palette holds 8 bits a channel; the 16-bit values survive only in
    // m_standardColors.
    for (size_t i = 0; i < 16; ++i)
        rgb[i] = colors[i].toArgb32();
    m_screen.setStandardColors(rgb);
    emit appearanceChanged();
}

QColor TerminalEmulator::resolve(const TerminalColor& color, bool foreground) const
{
    switch (color.kind) {
    case TerminalColor::Kind::standard:
        // `foreground` matters only here: a default colour doesn't say which of the two defaults
        // it stands for.
        return foreground ? m_foreground : m_background;
    case TerminalColor::Kind::indexed:
        return QColor::fromRgb(m_screen.paletteColor(color.index));
    case TerminalColor::Kind::rgb:
        return QColor::fromRgb(color.rgb);
    }
    return m_foreground;
}
