// The terminal view fed 100 MB of mixed output (text, 16-, 256- and
// true-colour sequences, attributes, line erasing and scrolling) beside
// feeding the same bytes to libvterm alone, in the same chunks.
//
// Our side runs the view's read path (TerminalEmulator::receive) with the
// view shown on the offscreen platform, handing the event loop a turn after
// every 256 KiB as the terminal's reader does. Figures to compare: the wall
// and processor times of BM_TerminalView against BM_Libvterm (libvterm with
// its own screen layer; target: at most 1.2 times);
// `paints_per_second` (at most 60: one paint a frame) and `longest_turn_ms`
// (the longest stretch without an event-loop turn) show the window stays
// responsive. With TOLLIN_BENCH_DIR, its file "terminal-output" is fed instead.
#include "platform/terminal/TerminalEmulator.h"
#include "services/terminal/TerminalSession.h"
#include "views/terminal/TollinTerminalView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <vterm.h>

namespace {

constexpr qsizetype outputSize = 100 * 1024 * 1024;
constexpr qsizetype chunkSize = 64 * 1024;          // one read of the terminal
constexpr qsizetype sliceSize = 256 * 1024;         // reads before the event loop gets a turn
constexpr int rows = 40;
constexpr int columns = 120;

const QByteArray& mixedOutput()
{
    static const QByteArray output = [] {
        const QString folder = qEnvironmentVariable("TOLLIN_BENCH_DIR");
        if (!folder.isEmpty()) {
            QFile file(folder + QStringLiteral("/terminal-output"));
            if (file.open(QIODevice::ReadOnly))
                return file.readAll();
        }
        QRandomGenerator random(42);
        static const char* const words[] = {"build", "src/main.cpp", "warning:", "error", "ok", "test", "passed",
                                            "Linking", "CXX", "object", "0.42s", "[100%]", "drwxr-xr-x", "README.md"};
        QByteArray bytes;
        bytes.reserve(outputSize + 4096);
        int line = 0;
        while (bytes.size() < outputSize) {
            QByteArray text;
            const int kind = line % 10;
            if (kind == 0)
                text += "\x1b[1;32m";
            else if (kind == 3)
                text += "\x1b[38;5;" + QByteArray::number(random.bounded(256)) + "m";
            else if (kind == 6)
                text += "\x1b[38;2;" + QByteArray::number(random.bounded(256)) + ";" + QByteArray::number(random.bounded(256))
                        + ";" + QByteArray::number(random.bounded(256)) + "m";
            else if (kind == 8)
                text += "\x1b[2K\r";   // a progress line redrawn
            const int count = 4 + random.bounded(12);
            for (int i = 0; i < count; ++i) {
                text += words[random.bounded(int(std::size(words)))];
                text += (i % 4 == 3) ? "\x1b[0m " : " ";
            }
            if (kind == 5)
                text += "\x1b[4munderlined\x1b[24m \x1b[7mreverse\x1b[27m 漢字";
            text += "\x1b[0m\r\n";
            bytes += text;
            ++line;
        }
        return bytes;
    }();
    return output;
}

void BM_TerminalView(benchmark::State& state)
{
    const QByteArray& output = mixedOutput();
    // A shell that ends at once leaves the view to the benchmark's bytes alone.
    const QByteArray shell = qgetenv("SHELL");
    qputenv("SHELL", "/bin/true");
    TerminalSession session(QDir::tempPath());
    qputenv("SHELL", shell);
    TollinTerminalView* view = TollinTerminalView::of(session);
    view->resize(int(columns * session.terminal().cellSize().width()) + 1,
                 int(rows * session.terminal().cellSize().height()) + 1);
    view->show();
    QCoreApplication::processEvents();

    double longestTurn = 0;
    int paints = 0;
    double seconds = 0;
    for (auto _ : state) {
        const int paintsBefore = view->paintCount();
        QElapsedTimer total;
        total.start();
        QElapsedTimer turn;
        turn.start();
        for (qsizetype at = 0; at < output.size(); at += chunkSize) {
            session.terminal().receive(QByteArray::fromRawData(output.constData() + at, std::min(chunkSize, output.size() - at)));
            if ((at + chunkSize) % sliceSize == 0) {
                longestTurn = std::max(longestTurn, double(turn.nsecsElapsed()) / 1e6);
                QCoreApplication::processEvents();
                turn.start();
            }
        }
        QCoreApplication::processEvents();
        paints += view->paintCount() - paintsBefore;
        seconds += double(total.nsecsElapsed()) / 1e9;
    }
    state.SetBytesProcessed(state.iterations() * output.size());
    state.counters["paints_per_second"] = seconds > 0 ? paints / seconds : 0;
    state.counters["longest_turn_ms"] = longestTurn;
    state.counters["scrollback_lines"] = session.terminal().screen().scrollbackCount();
}
BENCHMARK(BM_TerminalView)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Libvterm(benchmark::State& state)
{
    const QByteArray& output = mixedOutput();
    VTerm* vterm = vterm_new(rows, columns);
    vterm_set_utf8(vterm, 1);
    VTermScreen* screen = vterm_obtain_screen(vterm);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
    for (auto _ : state) {
        for (qsizetype at = 0; at < output.size(); at += chunkSize) {
            vterm_input_write(vterm, output.constData() + at, size_t(std::min(chunkSize, output.size() - at)));
            vterm_screen_flush_damage(screen);
        }
    }
    vterm_free(vterm);
    state.SetBytesProcessed(state.iterations() * output.size());
}
BENCHMARK(BM_Libvterm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
