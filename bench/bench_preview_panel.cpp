// The preview panel's views beside the engines they wrap, in one run:
// - a 300 KB C++ source shown highlighted (read, highlighted, laid into the
//   text view and drawn once) beside the read plus the highlighter engine
//   alone;
// - a 50 MB CSV's first rows shown in the grid beside the CSV engine alone on
//   the text of its first 2,000 rows: as a user sees them (BM_CSVPreviewStep:
//   the panel already on screen in a window, the cursor moved onto the CSV,
//   until the window's drawing pass that paints the grid's rows is done:
//   work the program leaves for after that drawing is not counted; `cpu_ms`
//   is the whole process's processor time until the step's wait returns,
//   that work included),
//   and with the previewer made as a window of its own (BM_CSVPreview, its
//   first show counted); `counted_ms` is when the caption has every row
//   counted;
// - a 2 MB text of one line shown and drawn (BM_LongLine);
// - the panel stepped through 1,000 mixed files (sources, text, notes, CSV,
//   JSON with one long line, binaries, images; a few large ones among them),
//   each step waiting until its previewer has what it shows: `longest_busy_ms`
//   is the main thread's longest busy stretch in any step, measured by a 1 ms
//   event-loop timer (target: under 50 ms), `longest_busy_cpu_ms` the same in
//   the main thread's processor time (a loaded machine inflates wall time).
//   With TOLLIN_BENCH_FRAMES set, steps above 20 ms are listed, with the
//   page faults the main thread took in its longest stretch.
// The files are made in a temporary folder (TOLLIN_BENCH_DIR is not used:
// the figures are about sizes and kinds, not about a particular tree).
#include "BenchSupport.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "services/preview/DataFormats.h"
#include "services/preview/PreviewReading.h"
#include "services/preview/SyntaxHighlighter.h"
#include "services/themes/ThemeStore.h"
#include "views/content/panel/CSVPreview.h"
#include "views/content/panel/PreviewContent.h"
#include "views/content/panel/PreviewPanel.h"
#include "views/content/panel/TextPreview.h"
#include "views/notes/MarkdownDisplay.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr qsizetype sourceBytes = 300'000;
constexpr qsizetype csvBytes = 50'000'000;

QString folder()
{
    static QTemporaryDir dir;
    return dir.path();
}

QString sourceFile()
{
    static const QString path = [] {
        const QString file = folder() + QStringLiteral("/source.cpp");
        QByteArray text;
        for (int i = 0; text.size() < sourceBytes; ++i)
            text += "// A function and its loop\nstatic int step" + QByteArray::number(i)
                    + "(const std::vector<int>& values) {\n    int total = 0;\n    for (int v : values)\n"
                      "        total += v * 2; /* doubled */\n    return total + 0x1f;\n}\n";
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(text.left(sourceBytes));
        return file;
    }();
    return path;
}

QString csvFile()
{
    static const QString path = [] {
        const QString file = folder() + QStringLiteral("/big.csv");
        QFile out(file);
        if (out.open(QIODevice::WriteOnly)) {
            out.write("id,name,city,amount\n");
            QByteArray chunk;
            for (qint64 i = 0; out.size() < csvBytes; ++i) {
                chunk += QByteArray::number(i) + ",\"Name " + QByteArray::number(i % 997) + "\",Lisbon,"
                         + QByteArray::number(i * 3.25) + "\n";
                if (chunk.size() > 1'000'000) {
                    out.write(chunk);
                    chunk.clear();
                }
            }
            out.write(chunk);
        }
        return file;
    }();
    return path;
}

// Waits in the event loop until `done` holds (at most `limitMs`).
template <typename Done>
bool waitFor(Done done, int limitMs = 10'000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        // Outside a running event loop, objects given to deleteLater() are
        // deleted only when asked: as the program's loop would, so that the
        // panel's last previewers go and stop their timers and queries.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Lets the event loop run for `ms` milliseconds. (A wait for a time alone
// would sleep until the next event, however late.)
void settleFor(int ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    waitFor([&] { return !timer.isActive(); });
}

void BM_TextPreview(benchmark::State& state)
{
    const QString path = sourceFile();
    {
        // The first text view of the process loads fonts and styles: not part of the figure.
        TextPreview warm(QStringLiteral("int a = 1;"), path);
        warm.show();
        waitFor([&] { return warm.highlightCount() > 0; });
        (void)warm.grab();
    }
    for (auto _ : state) {
        const PreviewReading::Text read = PreviewReading::readText(path);
        TextPreview view(*read.text, path);
        view.resize(600, 800);
        view.show();
        // The first screen, highlighted off the main thread, laid out, coloured and drawn.
        if (!waitFor([&] { return view.highlightCount() > 0; })) {
            state.SkipWithError("the text did not show");
            return;
        }
        (void)view.grab();
        benchmark::DoNotOptimize(view.textView()->document()->blockCount());
    }
    state.SetBytesProcessed(state.iterations() * sourceBytes);
}
BENCHMARK(BM_TextPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HighlighterEngine(benchmark::State& state)
{
    const QString path = sourceFile();
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const ResolvedTheme theme = ThemeStore::active();
    for (auto _ : state) {
        const PreviewReading::Text read = PreviewReading::readText(path);
        const AttributedString styled = SyntaxHighlighter::attributed(
            *read.text, SyntaxHighlighter::languageFor(path), font, theme.light, false);
        benchmark::DoNotOptimize(styled.formats.size());
    }
    state.SetBytesProcessed(state.iterations() * sourceBytes);
}
BENCHMARK(BM_HighlighterEngine)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CSVPreview(benchmark::State& state)
{
    const QString path = csvFile();
    WindowState window(folder());
    double counted = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        PreviewContent content(window, FileItem(path), DocumentMode::preview);
        content.resize(600, 800);
        content.show();
        const auto grid = [&] { return qobject_cast<CSVPreview*>(content.documentView()); };
        if (!waitFor([&] { return grid() && grid()->table(); })) {
            state.SkipWithError("the grid did not show");
            return;
        }
        state.PauseTiming();
        waitFor([&] { return grid()->isCounted() && content.read(); });
        counted += double(clock.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(grid()->table()->rows.size());
        state.ResumeTiming();
    }
    state.counters["counted_ms"] = counted / double(state.iterations());
}
BENCHMARK(BM_CSVPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

// Paints of a grid's cells: counts the paint events of table views' viewports.
class GridPaints final : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->parent() && qobject_cast<QTableView*>(watched->parent()))
            ++count;
        return false;
    }
};

// The text of the CSV's header and its first 2,000 rows: what the CSV engine parses alone.
QString csvEngineText()
{
    const PreviewReading::Text read = PreviewReading::readText(csvFile());
    qsizetype end = 0;
    for (int line = 0; line < 2001 && end >= 0; ++line)
        end = read.text->indexOf(u'\n', end) + 1;
    return read.text->left(end);
}

// A window that notes when a drawing pass in which a grid painted its cells ended.
class DrawnWindow final : public QWidget {
public:
    explicit DrawnWindow(const GridPaints& paints) : m_paints(paints) {}
    const QElapsedTimer* clock = nullptr;
    std::optional<qint64> drawnAt; // ns on `clock`

protected:
    bool event(QEvent* event) override
    {
        const int before = m_paints.count;
        const bool done = QWidget::event(event);
        if (event->type() == QEvent::UpdateRequest && m_paints.count > before && !drawnAt && clock)
            drawnAt = clock->nsecsElapsed();
        return done;
    }

private:
    const GridPaints& m_paints;
};

void BM_CSVPreviewStep(benchmark::State& state)
{
    // A folder of the CSV and a small text beside it, the panel showing the text.
    static const QString root = [] {
        const QString dir = folder() + QStringLiteral("/csv-step");
        QDir().mkpath(dir);
        ::link(QFile::encodeName(csvFile()).constData(), QFile::encodeName(dir + QStringLiteral("/big.csv")).constData());
        QFile out(dir + QStringLiteral("/a.txt"));
        if (out.open(QIODevice::WriteOnly))
            out.write("A few words.\n");
        return dir;
    }();
    WindowState window(root);
    const TabState::Pane pane = window.activeTab()->activePane();
    if (!waitFor([&] { return !pane->isLoading() && pane->items().size() >= 2; })) {
        state.SkipWithError("the folder did not load");
        return;
    }
    QString csv, text;
    for (const FileItem& item : pane->items())
        (item.name.endsWith(u".csv") ? csv : text) = item.url;
    const auto step = [&](const QString& url) {
        pane->setSelection({url});
        pane->setCursor(url);
    };
    GridPaints paints;
    DrawnWindow host(paints);
    auto* panel = new PreviewPanel(window, &host);
    auto* fill = new QVBoxLayout(&host);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(panel);
    host.resize(700, 900);
    host.show();
    qApp->installEventFilter(&paints);
    // The engine is timed in every step too, beside it, as the machine's pace
    // moves from run to run: `engine_ms` and `ratio` (the step's time over
    // the engine's, median of the steps) come from the same moments.
    const QString engineText = csvEngineText();
    std::vector<double> ratios;
    double cpu = 0, counted = 0, engine = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QElapsedTimer engineClock;
        engineClock.start();
        benchmark::DoNotOptimize(CSV::parse(engineText, u',', CSVPreview::rowLimit).rows.size());
        const double engineMs = double(engineClock.nsecsElapsed()) / 1e6;
        engine += engineMs;
        step(text);
        waitFor([&] { return panel->content() && panel->content()->read().has_value(); });
        settleFor(20);
        paints.count = 0;
        host.drawnAt.reset();
        state.ResumeTiming();
        const double startCPU = BenchSupport::processCpuSeconds();
        QElapsedTimer clock;
        host.clock = &clock;
        clock.start();
        step(csv);
        const auto grid = [&] { return qobject_cast<CSVPreview*>(panel->content()->documentView()); };
        if (!waitFor([&] { return grid() && grid()->table() && paints.count > 0; })) {
            state.SkipWithError("the grid did not show");
            return;
        }
        cpu += (BenchSupport::processCpuSeconds() - startCPU) * 1e3;
        const double stepMs = double(host.drawnAt.value_or(clock.nsecsElapsed())) / 1e6;
        state.SetIterationTime(stepMs / 1e3);
        ratios.push_back(stepMs / engineMs);
        state.PauseTiming();
        waitFor([&] { return grid()->isCounted(); });
        counted += double(clock.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    qApp->removeEventFilter(&paints);
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    state.counters["counted_ms"] = counted / double(state.iterations());
    state.counters["engine_ms"] = engine / double(state.iterations());
    if (!ratios.empty()) {
        std::nth_element(ratios.begin(), ratios.begin() + qsizetype(ratios.size() / 2), ratios.end());
        state.counters["ratio"] = ratios[ratios.size() / 2];
    }
}
BENCHMARK(BM_CSVPreviewStep)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_CSVEngine(benchmark::State& state)
{
    const QString first = csvEngineText();
    for (auto _ : state) {
        const CSV::Table table = CSV::parse(first, u',', CSVPreview::rowLimit);
        benchmark::DoNotOptimize(table.rows.size());
    }
}
BENCHMARK(BM_CSVEngine)->Unit(benchmark::kMillisecond)->UseRealTime();

QString longLineFile()
{
    static const QString path = [] {
        const QString file = folder() + QStringLiteral("/one-line.js");
        QByteArray text;
        text.reserve(2'000'000);
        for (int i = 0; text.size() < 2'000'000; ++i)
            text += "var value" + QByteArray::number(i) + "=call(" + QByteArray::number(i * 7) + ",'text');";
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(text.left(2'000'000));
        return file;
    }();
    return path;
}

void BM_LongLine(benchmark::State& state)
{
    const QString path = longLineFile();
    for (auto _ : state) {
        const PreviewReading::Text read = PreviewReading::readText(path);
        TextPreview view(*read.text, path);
        view.resize(600, 800);
        view.show();
        if (!waitFor([&] { return view.highlightCount() > 0; })) {
            state.SkipWithError("the text did not show");
            return;
        }
        (void)view.grab();
        view.resize(500, 800); // a narrower panel wraps anew
        (void)view.grab();
        benchmark::DoNotOptimize(view.textView()->document()->blockCount());
    }
}
BENCHMARK(BM_LongLine)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,000 files of many kinds; every hundredth file of some kinds is large.
QString mixedFolder()
{
    static const QString path = [] {
        const QString root = folder() + QStringLiteral("/mixed");
        QDir().mkpath(root);
        const auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile out(root + u'/' + name);
            if (out.open(QIODevice::WriteOnly))
                out.write(bytes);
        };
        QByteArray source;
        for (int i = 0; source.size() < 300'000; ++i)
            source += "static int step" + QByteArray::number(i) + "(int v) { return v * 2; } // doubled\n";
        QByteArray csv = "id,name,amount\n";
        for (int i = 0; csv.size() < 3'000'000; ++i)
            csv += QByteArray::number(i) + ",\"Name " + QByteArray::number(i % 97) + "\"," + QByteArray::number(i * 1.5) + "\n";
        QByteArray json = "[";
        for (int i = 0; json.size() < 1'000'000; ++i)
            json += "{\"id\":" + QByteArray::number(i) + ",\"tags\":[\"a\",\"b\"],\"ok\":true},";
        json += "{}]";
        QByteArray binary(40'000, '\0');
        for (int i = 0; i < binary.size(); ++i)
            binary[i] = char((i * 131) % 251);
        QImage image(320, 200, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        for (int i = 0; i < 1000; ++i) {
            const QString name = QStringLiteral("file-%1").arg(i, 4, 10, QLatin1Char('0'));
            const bool large = i % 100 < 10;
            switch (i % 10) {
            case 0: write(name + QStringLiteral(".cpp"), large ? source : source.left(8'000)); break;
            case 1: write(name + QStringLiteral(".txt"), QByteArray("Plain notes, line by line.\n").repeated(large ? 40'000 : 60)); break;
            case 2: write(name + QStringLiteral(".md"), "# Heading\n\nA paragraph with *emphasis* and a [link](https://example.org).\n\n- one\n- two\n"); break;
            case 3: write(name + QStringLiteral(".csv"), large ? csv : csv.left(csv.indexOf('\n', 6'000) + 1)); break;
            case 4: write(name + QStringLiteral(".json"), large ? json : json.left(2'000) + "{}]"); break;
            case 5: write(name + QStringLiteral(".bin"), large ? binary.repeated(10) : binary.left(4'000)); break;
            case 6: image.save(root + u'/' + name + QStringLiteral(".png")); break;
            case 7: write(name + QStringLiteral(".py"), "def main():\n    return [x * 2 for x in range(10)]  # doubled\n"); break;
            case 8: write(name + QStringLiteral(".log"), QByteArray(large ? 1'500'000 : 3'000, 'x')); break; // one long line
            default: write(name + QStringLiteral(".html"), "<html><body><p class=\"a\">Hello</p></body></html>\n"); break;
            }
        }
        return root;
    }();
    return path;
}

// The main thread's processor time, in milliseconds.
double mainThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The page faults the main thread has taken so far (those served without a read and those with one).
long mainThreadFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

void BM_PreviewCursorSteps(benchmark::State& state)
{
    const QString root = mixedFolder();
    const bool listSlow = qEnvironmentVariableIsSet("TOLLIN_BENCH_FRAMES");
    for (auto _ : state) {
        WindowState window(root);
        const TabState::Pane pane = window.activeTab()->activePane();
        if (!waitFor([&] { return !pane->isLoading() && pane->items().size() >= 1000; })) {
            state.SkipWithError("the folder did not load");
            return;
        }

        // The event-loop timer: each tick closes the busy stretch since the last one.
        double longest = 0, longestCPU = 0, stepLongest = 0, stepLongestCPU = 0, sumOfLongest = 0;
        long lastFaults = mainThreadFaults(), stepFaults = 0; // in the stretch of most processor time
        int over = 0, steps = 0;
        QElapsedTimer wall;
        wall.start();
        qint64 lastTick = wall.nsecsElapsed();
        double lastCPU = mainThreadMilliseconds();
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = wall.nsecsElapsed();
            const double cpu = mainThreadMilliseconds();
            const long faults = mainThreadFaults();
            stepLongest = std::max(stepLongest, double(now - lastTick) / 1e6 - 1);
            if (cpu - lastCPU > stepLongestCPU) {
                stepLongestCPU = cpu - lastCPU;
                stepFaults = faults - lastFaults;
            }
            lastTick = now;
            lastCPU = cpu;
            lastFaults = faults;
        });
        ticker.start();
        PreviewPanel panel(window);
        panel.resize(700, 900);
        panel.show();
        QCoreApplication::processEvents();
        // The web engine starts once per process, on the first note: its busy
        // stretch is a figure of its own, apart from the steps'.
        MarkdownDisplay::startEngine();
        waitFor([] { return MarkdownDisplay::isEngineStarted(); }, 60'000);
        settleFor(100);
        state.counters["engine_start_busy_ms"] = stepLongest;
        state.counters["engine_start_busy_cpu_ms"] = stepLongestCPU;
        stepLongest = stepLongestCPU = 0;
        stepFaults = 0;
        const auto endStep = [&](const QString& name) {
            longest = std::max(longest, stepLongest);
            longestCPU = std::max(longestCPU, stepLongestCPU);
            sumOfLongest += stepLongest;
            over += stepLongest > 50 ? 1 : 0;
            if (listSlow && stepLongest > 20)
                fprintf(stderr, "%s: %.1f ms, %.1f ms processor, %ld page faults\n", qPrintable(name), stepLongest,
                        stepLongestCPU, stepFaults);
            stepLongest = stepLongestCPU = 0;
            stepFaults = 0;
            ++steps;
        };
        const QList<FileItem> items = pane->items();
        for (const FileItem& item : items) {
            // The step itself runs inside the loop, as a key press would.
            QTimer::singleShot(0, [&] {
                pane->setSelection({item.url});
                pane->setCursor(item.url);
            });
            waitFor([&] { return panel.content() && panel.content()->item().url == item.url; });
            PreviewContent* content = panel.content();
            const PreviewKind kind(item);
            if (kind == PreviewKind::text || kind == PreviewKind::markdown)
                waitFor([&] { return content->read().has_value(); });
            // What lands after the read: a grid's rows, hex lines, a page.
            settleFor(8);
            endStep(item.name);
        }
        ticker.stop();
        state.counters["steps"] = steps;
        state.counters["longest_busy_ms"] = longest;
        state.counters["longest_busy_cpu_ms"] = longestCPU;
        state.counters["mean_step_longest_ms"] = steps ? sumOfLongest / steps : 0;
        state.counters["steps_over_50ms"] = over;
    }
}
BENCHMARK(BM_PreviewCursorSteps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
