// A folder of 10,000 notes with 6 properties each shown as a table on the
// offscreen platform, beside the same folder in the list layout.
//
// BM_TableFirstScreen times showing the pane as a table (building the bar,
// header and first rows and their first paint; property values fill in as
// they arrive), next to BM_ListFirstScreen, the list layout of the same
// folder. BM_TablePageScroll pages through the table with a repaint after
// each step: `longest_frame_cpu_ms` is the main thread's processor time of
// the slowest page (target: under 16 ms). BM_SortByProperty times a sort of
// the pane by a loaded property until the pane has re-arranged, next to
// BM_SortByName. With TOLLIN_BENCH_DIR, that folder is shown instead.
#include "BenchSupport.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "services/properties/FileProperties.h"
#include "views/database/TableGrid.h"
#include "views/database/TableLayout.h"
#include "views/filelist/FileList.h"
#include "views/filelist/VirtualList.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <ctime>

namespace {

constexpr int noteCount = 10'000;

QString notesFolder()
{
    return BenchSupport::benchFolder([](const QString& root) {
        static const char* statuses[] = {"Waiting", "Doing", "Final", "Later"};
        for (int i = 0; i < noteCount; ++i) {
            QFile file(root + QStringLiteral("/note-%1.md").arg(i, 5, 10, QLatin1Char('0')));
            if (!file.open(QIODevice::WriteOnly))
                continue;
            const QByteArray n = QByteArray::number(i);
            file.write("---\nstatus: " + QByteArray(statuses[i % 4]) + "\nrank: " + QByteArray::number((i * 7919) % 10007)
                       + "\ndue: 2026-0" + QByteArray::number(1 + i % 9) + "-1" + QByteArray::number(i % 10)
                       + "\ndone: " + (i % 3 ? "true" : "false") + "\nowner: person " + n + "\ntags: [a, b" + n
                       + "]\n---\nNote " + n + "\n");
        }
    });
}

double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void waitLoaded(PaneState& pane)
{
    while (pane.isLoading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void showColumns(const QString& folder)
{
    FileProperties::shared().update(folder, [](FileProperties::FolderColumns& settings) {
        settings.shown = {"status", "rank", "due", "done", "owner", "tags"};
    });
}

void firstScreen(benchmark::State& state, ViewMode mode)
{
    const QString folder = notesFolder();
    showColumns(folder);
    WindowState window(folder);
    PaneState& pane = *window.activeTab()->activePane();
    pane.setViewMode(mode);
    waitLoaded(pane);
    WindowFocus focus;
    for (auto _ : state) {
        FileList list(window, window.activeTab()->activePane(), focus);
        list.resize(1000, 800);
        list.show();
        list.repaint();
    }
    state.counters["items"] = double(pane.items().size());
}

void BM_TableFirstScreen(benchmark::State& state)
{
    firstScreen(state, ViewMode::table);
}
BENCHMARK(BM_TableFirstScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ListFirstScreen(benchmark::State& state)
{
    firstScreen(state, ViewMode::list);
}
BENCHMARK(BM_ListFirstScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_TablePageScroll(benchmark::State& state)
{
    const QString folder = notesFolder();
    showColumns(folder);
    WindowState window(folder);
    PaneState& pane = *window.activeTab()->activePane();
    pane.setViewMode(ViewMode::table);
    waitLoaded(pane);
    auto load = FileProperties::shared().load(pane.items());
    QCoro::waitFor(load);
    WindowFocus focus;
    double longest = 0;
    double longestCPU = 0;
    int frames = 0;
    for (auto _ : state) {
        FileList list(window, window.activeTab()->activePane(), focus);
        list.resize(1000, 800);
        list.show();
        QCoreApplication::processEvents();
        auto* host = list.findChild<TableLayout*>();
        for (int turn = 0; (!host || !host->grid() || !host->grid()->list()) && turn < 200; ++turn) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            host = list.findChild<TableLayout*>();
        }
        if (!host || !host->grid() || !host->grid()->list()) {
            state.SkipWithError("the table was not shown");
            return;
        }
        QScrollBar* bar = host->grid()->list()->verticalScrollBar();
        for (int page = 0; page < 200 && bar->value() < bar->maximum(); ++page) {
            QElapsedTimer wall;
            wall.start();
            const double cpu = threadMilliseconds();
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            list.repaint();
            longest = std::max(longest, double(wall.nsecsElapsed()) / 1e6);
            longestCPU = std::max(longestCPU, threadMilliseconds() - cpu);
            ++frames;
        }
    }
    state.counters["frames"] = frames;
    state.counters["longest_frame_ms"] = longest;
    state.counters["longest_frame_cpu_ms"] = longestCPU;
}
BENCHMARK(BM_TablePageScroll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void sortBench(benchmark::State& state, bool byProperty)
{
    const QString folder = notesFolder();
    PaneState pane(folder);
    waitLoaded(pane);
    auto load = FileProperties::shared().load(pane.items());
    QCoro::waitFor(load);
    bool ascending = false;
    for (auto _ : state) {
        ascending = !ascending;
        QEventLoop loop;
        bool arranged = false;
        QObject::connect(&pane, &PaneState::itemsChanged, &loop, [&] {
            arranged = true;
            loop.quit();
        });
        if (byProperty)
            pane.sort(QStringLiteral("rank"), ascending);
        else
            pane.sort(SortKey::name, ascending);
        if (!arranged)
            loop.exec();
    }
    state.counters["items"] = double(pane.items().size());
}

void BM_SortByProperty(benchmark::State& state)
{
    sortBench(state, true);
}
BENCHMARK(BM_SortByProperty)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_SortByName(benchmark::State& state)
{
    sortBench(state, false);
}
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace
