// The Space Used panel on a tree of 300,000 files: the panel from its opening
// to its treemap drawn (BM_SpacePanel) beside the tree-size scan alone that it
// runs (BM_SpaceScan); and the frames of pointing at blocks (BM_TreemapHover)
// and of going into a folder and back (BM_TreemapZoom), each a repaint of the
// whole panel (target: every frame under 16 ms); and the time from going into
// a folder to its own picture shown (BM_TreemapZoomSettled). With TOLLIN_BENCH_DIR, that
// folder is measured instead of the generated one.
#include "BenchSupport.h"

#include "model/space/SpacePanel.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "services/space/SpaceScan.h"
#include "views/space/SpacePanelView.h"
#include "views/space/TreemapView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

QString spaceTree()
{
    return BenchSupport::benchFolder(BenchSupport::makeScanTree);
}

// Opens the panel on `folder` in a 1200 × 800 window and waits for its treemap.
std::unique_ptr<SpacePanelView> openPanel(WindowState& window, WindowFocus& focus, QWidget& host, const QString& folder)
{
    auto view = std::make_unique<SpacePanelView>(window, folder, focus, &host);
    view->resize(host.size());
    QEventLoop loop;
    QObject::connect(&view->panel(), &SpacePanel::currentChanged, &loop, &QEventLoop::quit);
    if (!view->panel().current())
        loop.exec();
    return view;
}

// Draws the whole panel as a frame would.
void drawFrame(QWidget& host, QImage& frame)
{
    QCoreApplication::sendPostedEvents(); // layouts
    QPainter painter(&frame);
    host.render(&painter);
}

void BM_SpacePanel(benchmark::State& state)
{
    const QString folder = spaceTree();
    WindowState window(folder);
    WindowFocus focus;
    QWidget host;
    host.resize(1200, 800);
    QImage frame(host.size(), QImage::Format_ARGB32_Premultiplied);
    (void)SpaceScan::measure(folder, {}); // warm the caches
    for (auto _ : state) {
        auto view = openPanel(window, focus, host, folder);
        drawFrame(host, frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void BM_SpaceScan(benchmark::State& state)
{
    const QString folder = spaceTree();
    (void)SpaceScan::measure(folder, {}); // warm the caches
    for (auto _ : state) {
        auto tree = SpaceScan::scan(folder, [](qint64) {}, [] { return false; });
        benchmark::DoNotOptimize(tree.get());
    }
}

// The panel open on the tree in a 1200 × 800 window, its first frame drawn.
struct ShownPanel {
    ShownPanel()
    {
        host.resize(frame.size());
        view = openPanel(window, focus, host, folder);
        drawFrame(host, frame);
    }

    QString folder = spaceTree();
    WindowState window{folder};
    WindowFocus focus;
    QWidget host;
    QImage frame{1200, 800, QImage::Format_ARGB32_Premultiplied};
    std::unique_ptr<SpacePanelView> view;
};

// Times each frame; reports the longest and the mean.
template <typename Step>
void timeFrames(benchmark::State& state, Step step)
{
    ShownPanel shown;
    double longest = 0;
    double total = 0;
    int frames = 0;
    int over = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        step(*shown.view, frames);
        drawFrame(shown.host, shown.frame);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        longest = std::max(longest, ms);
        total += ms;
        over += ms > 16 ? 1 : 0;
        ++frames;
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["mean_frame_ms"] = frames ? total / frames : 0;
    state.counters["frames_over_16ms"] = over;
}

void BM_TreemapHover(benchmark::State& state)
{
    timeFrames(state, [](SpacePanelView& view, int frame) {
        const QList<TreemapView::Drawn>& blocks = view.treemap()->drawn();
        const TreemapView::Drawn& block = blocks.at(frame % blocks.size());
        view.panel().setHovered(block.block.item ? std::optional(block.block.item->url()) : std::nullopt);
    });
}

void BM_TreemapZoom(benchmark::State& state)
{
    timeFrames(state, [](SpacePanelView& view, int frame) {
        SpacePanel& panel = view.panel();
        if (frame % 2 == 0)
            panel.open(panel.root()->children.at(std::size_t(frame / 2) % panel.root()->children.size()).get());
        else
            panel.goUp();
    });
}

// Going into a folder until its own picture is drawn (the frames before it
// show the folder's block enlarged): the time from the click to that frame.
void BM_TreemapZoomSettled(benchmark::State& state)
{
    ShownPanel shown;
    SpacePanel& panel = shown.view->panel();
    int entered = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        panel.open(panel.root()->children.at(std::size_t(entered++) % panel.root()->children.size()).get());
        drawFrame(shown.host, shown.frame);
        while (!shown.view->treemap()->isSettled())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        drawFrame(shown.host, shown.frame);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        panel.goUp();
        drawFrame(shown.host, shown.frame);
    }
}

} // namespace

BENCHMARK(BM_SpacePanel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_SpaceScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_TreemapHover)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);
BENCHMARK(BM_TreemapZoom)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);
BENCHMARK(BM_TreemapZoomSettled)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);
