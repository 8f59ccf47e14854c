// A pane of 100,000 items shown in the list layout on the offscreen platform
// and scrolled through page by page, each page drawn at once, beside a plain
// QListView of the same names scrolled the same way.
//
// Every frame is timed: showing the pane (building the list and its first
// paint, `show_ms`), then each page step with its repaint of the whole list.
// Figures to compare: `longest_frame_ms` and `frames_over_16ms` of the page
// frames (target: no frame above 16 ms) and `mean_frame_ms`, next to the
// same counters of BM_QListView; `*_cpu` counters take the main thread's
// processor time instead of wall time. BM_GridRowHeights times the icon
// grid's estimate of every tile's height, made again whenever the items
// change. With TOLLIN_BENCH_FRAMES set, frames
// above 8 ms of processor time are listed. With TOLLIN_BENCH_DIR, that
// folder is shown instead of the generated one.
#include "BenchSupport.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "views/filelist/FileList.h"
#include "views/filelist/layouts/ListLayout.h"
#include "views/filelist/layouts/VirtualList.h"
#include "views/filelist/rows/GridTile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int itemCount = 100'000;
constexpr int viewWidth = 1000;
constexpr int viewHeight = 800;

QString listFolder()
{
    return BenchSupport::benchFolder([](const QString& root) {
        for (int i = 0; i < itemCount; ++i) {
            const char* extension = i % 7 == 0 ? ".jpg" : i % 5 == 0 ? ".pdf" : ".txt";
            const QByteArray path = QFile::encodeName(root) + "/file-" + QByteArray::number(i) + extension;
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd >= 0)
                ::close(fd);
        }
        for (int i = 0; i < 200; ++i)
            ::mkdir((QFile::encodeName(root) + "/folder-" + QByteArray::number(i)).constData(), 0755);
    });
}

// The main thread's processor time, in milliseconds: on a busy machine a
// frame's wall time also holds the time other processes had the processor.
double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A frame's wall and processor time.
struct FrameClock {
    QElapsedTimer wall;
    double cpuStart = threadMilliseconds();
    FrameClock() { wall.start(); }
    double ms() const { return double(wall.nsecsElapsed()) / 1e6; }
    double cpuMs() const { return threadMilliseconds() - cpuStart; }
};

// The first frame (showing the pane) and the page frames after it.
struct FrameTimes {
    double show = 0;
    double longest = 0;
    double longestCPU = 0;
    double total = 0;
    int frames = 0;
    int slow = 0;
    int slowCPU = 0;

    void shown(const FrameClock& clock) { show = std::max(show, clock.ms()); }
    void add(const FrameClock& clock)
    {
        const double ms = clock.ms();
        const double cpu = clock.cpuMs();
        longest = std::max(longest, ms);
        longestCPU = std::max(longestCPU, cpu);
        total += ms;
        ++frames;
        slow += ms > 16 ? 1 : 0;
        slowCPU += cpu > 16 ? 1 : 0;
        if (qEnvironmentVariableIsSet("TOLLIN_BENCH_FRAMES") && cpu > 8)
            fprintf(stderr, "frame %d: %.1f ms, %.1f ms processor\n", frames, ms, cpu);
    }
    void report(benchmark::State& state) const
    {
        state.counters["show_ms"] = show;
        state.counters["frames"] = frames;
        state.counters["longest_frame_ms"] = longest;
        state.counters["mean_frame_ms"] = frames > 0 ? total / frames : 0;
        state.counters["frames_over_16ms"] = slow;
        state.counters["longest_frame_cpu_ms"] = longestCPU;
        state.counters["frames_over_16ms_cpu"] = slowCPU;
    }
};

// Pages down through the area until its end, repainting `view` after each step.
void pageThrough(QAbstractScrollArea& area, QWidget& view, FrameTimes& times)
{
    QScrollBar* bar = area.verticalScrollBar();
    bar->setValue(0);
    QCoreApplication::processEvents();
    while (bar->value() < bar->maximum()) {
        const FrameClock frame;
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        view.repaint();
        times.add(frame);
    }
}

void BM_ListView(benchmark::State& state)
{
    const QString folder = listFolder();
    WindowState window(folder);
    PaneState& pane = *window.activeTab()->activePane();
    pane.setViewMode(ViewMode::list);
    while (pane.isLoading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    WindowFocus focus;
    FrameTimes times;
    for (auto _ : state) {
        const FrameClock first;
        FileList list(window, window.activeTab()->activePane(), focus);
        list.resize(viewWidth, viewHeight);
        list.show();
        list.repaint();
        times.shown(first);
        pageThrough(*list.listLayout()->list(), list, times);
    }
    times.report(state);
    state.counters["items"] = double(pane.items().size());
}
BENCHMARK(BM_ListView)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_GridRowHeights(benchmark::State& state)
{
    const QString folder = listFolder();
    PaneState pane(folder);
    while (pane.isLoading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    for (auto _ : state)
        benchmark::DoNotOptimize(GridTile::estimatedHeights(pane.items(), 72, 72 + 36));
    state.counters["items"] = double(pane.items().size());
}
BENCHMARK(BM_GridRowHeights)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QListView(benchmark::State& state)
{
    const QString folder = listFolder();
    WindowState window(folder);
    PaneState& pane = *window.activeTab()->activePane();
    while (pane.isLoading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QStringList names;
    names.reserve(pane.items().size());
    for (const FileItem& item : pane.items())
        names.append(item.name);
    FrameTimes times;
    for (auto _ : state) {
        const FrameClock first;
        QStringListModel model(names);
        QListView view;
        view.setUniformItemSizes(true);
        view.setModel(&model);
        view.resize(viewWidth, viewHeight);
        view.show();
        view.repaint();
        times.shown(first);
        pageThrough(view, view, times);
    }
    times.report(state);
}
BENCHMARK(BM_QListView)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
