// A pane of 100,000 items shown in the list layout on the offscreen platform
// and scrolled through page by page, each page drawn at once, beside a plain
// QListView of the same names scrolled the same way.
//
// Every frame is timed: showing the pane (building the list and its first
// paint), then each page step with its repaint of the whole list. Figures to
// compare: `longest_frame_ms` (target: no frame above 16 ms) and
// `mean_frame_ms`, next to the same counters of BM_QListView. With
// TOLLIN_BENCH_DIR, that folder is shown instead of the generated one.
#include "BenchSupport.h"

#include "model/PaneState.h"
#include "model/TabState.h"
#include "model/WindowState.h"
#include "views/filelist/FileList.h"
#include "views/filelist/ListLayout.h"
#include "views/filelist/VirtualList.h"
#include "views/window/WindowFocus.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <benchmark/benchmark.h>

#include <fcntl.h>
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

struct FrameTimes {
    double longest = 0;
    double total = 0;
    int frames = 0;

    void add(const QElapsedTimer& timer)
    {
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        longest = std::max(longest, ms);
        total += ms;
        ++frames;
    }
    void report(benchmark::State& state) const
    {
        state.counters["frames"] = frames;
        state.counters["longest_frame_ms"] = longest;
        state.counters["mean_frame_ms"] = frames > 0 ? total / frames : 0;
    }
};

// Pages down through the area until its end, repainting `view` after each step.
void pageThrough(QAbstractScrollArea& area, QWidget& view, FrameTimes& times)
{
    QScrollBar* bar = area.verticalScrollBar();
    bar->setValue(0);
    QCoreApplication::processEvents();
    while (bar->value() < bar->maximum()) {
        QElapsedTimer frame;
        frame.start();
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
        QElapsedTimer first;
        first.start();
        FileList list(window, window.activeTab()->activePane(), focus);
        list.resize(viewWidth, viewHeight);
        list.show();
        list.repaint();
        times.add(first);
        pageThrough(*list.listLayout()->list(), list, times);
    }
    times.report(state);
    state.counters["items"] = double(pane.items().size());
}
BENCHMARK(BM_ListView)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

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
        QElapsedTimer first;
        first.start();
        QStringListModel model(names);
        QListView view;
        view.setUniformItemSizes(true);
        view.setModel(&model);
        view.resize(viewWidth, viewHeight);
        view.show();
        view.repaint();
        times.add(first);
        pageThrough(view, view, times);
    }
    times.report(state);
}
BENCHMARK(BM_QListView)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
