// Arranging a pane's items: 100,000 and 1,000,000 entries sorted by name,
// and grouped by date with headings; and a pane loading a folder of that size
// end to end (read, arrange, publish) beside the bare read, on their own and
// alternating in one benchmark that reports their ratio.
#include "BenchSupport.h"

#include "model/pane/Arrangement.h"
#include "model/pane/PaneState.h"
#include "services/folders/DirectoryLoader.h"
#include "support/Dates.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

QList<FileItem> syntheticItems(int itemCount)
{
    static const char* words[] = {"report", "Invoice", "photo", "draft", "notes", "Budget", "scan", "IMG_", "résumé", "data"};
    static const char* extensions[] = {".txt", ".jpg", ".pdf", ".md", ".png", ".docx", ""};
    QRandomGenerator random(42);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<FileItem> items;
    items.reserve(itemCount);
    for (int i = 0; i < itemCount; ++i) {
        FileItem item;
        item.name = QString::fromUtf8(words[random.bounded(10)]) + QString::number(random.bounded(100000))
            + QString::fromUtf8(extensions[random.bounded(7)]);
        item.url = QStringLiteral("/bench/") + item.name + QString::number(i);
        item.destination = item.url;
        item.isFolder = random.bounded(20) == 0;
        item.size = item.isFolder ? std::nullopt : std::optional<qint64>(random.bounded(1'000'000));
        item.modified = now.addSecs(-qint64(random.bounded(3 * 365 * 86400)));
        item.kind = item.isFolder ? QStringLiteral("Folder") : QStringLiteral("Document");
        items.append(item);
    }
    return items;
}

void BM_ArrangeByName(benchmark::State& state)
{
    const QList<FileItem> items = syntheticItems(int(state.range(0)));
    Arrangement arrangement;
    for (auto _ : state)
        benchmark::DoNotOptimize(arrangement.shown(arrangement.arranged(items), QDateTime::currentDateTimeUtc()));
}

void BM_ArrangeByDateWithGroups(benchmark::State& state)
{
    const QList<FileItem> items = syntheticItems(int(state.range(0)));
    Arrangement arrangement;
    arrangement.groupByDate = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(arrangement.shown(arrangement.arranged(items), QDateTime::currentDateTimeUtc()));
}

void makeFolder(const QString& root, int itemCount)
{
    for (int i = 0; i < itemCount; ++i) {
        const QByteArray path = QFile::encodeName(root) + "/file-" + QByteArray::number(i) + (i % 3 ? ".txt" : ".jpg");
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
    }
}

QString benchFolder(const benchmark::State& state)
{
    const int count = int(state.range(0));
    return BenchSupport::benchFolder(QString::number(count), [count](const QString& root) { makeFolder(root, count); });
}

// The CPU time of every thread of the program per iteration, in ms: the
// reads and the arrangement run on several threads.
void countProcessCpu(benchmark::State& state, double startSeconds)
{
    const double perIteration = (BenchSupport::processCpuSeconds() - startSeconds) / double(state.iterations());
    state.counters["cpu_ms"] = perIteration * 1000.0;
}

void BM_BareRead(benchmark::State& state)
{
    const QString folder = benchFolder(state);
    const double start = BenchSupport::processCpuSeconds();
    for (auto _ : state)
        benchmark::DoNotOptimize(DirectoryLoader::read(folder, false));
    countProcessCpu(state, start);
}

// A pane on `folder` loaded to its published, arranged items. The main
// thread waits in its event loop, as the program's does, so that it takes no
// core from the load while it waits.
qsizetype loadPane(const QString& folder)
{
    PaneState pane(folder);
    QEventLoop loaded;
    QObject::connect(&pane, &PaneState::isLoadingChanged, &loaded, [&] {
        if (!pane.isLoading())
            loaded.quit();
    });
    if (pane.isLoading())
        loaded.exec();
    return pane.items().size();
}

void BM_PaneLoad(benchmark::State& state)
{
    const QString folder = benchFolder(state);
    const double start = BenchSupport::processCpuSeconds();
    for (auto _ : state)
        benchmark::DoNotOptimize(loadPane(folder));
    countProcessCpu(state, start);
}

// The pane load against the bare read of the same folder, alternating within
// each iteration (which goes first alternates too), so that both meet the
// same load of a shared machine. The iteration's time is the pane load's;
// the counters give the medians of both and of the ratio of each pair.
void BM_PaneLoadBesideRead(benchmark::State& state)
{
    const QString folder = benchFolder(state);
    DirectoryLoader::read(folder, false); // warm the caches
    std::vector<double> bare, pane, ratios;
    const auto seconds = [](auto&& work) {
        QElapsedTimer timer;
        timer.start();
        work();
        return double(timer.nsecsElapsed()) / 1e9;
    };
    for (auto _ : state) {
        double bareSeconds = 0, paneSeconds = 0;
        const auto readBare = [&] { bareSeconds = seconds([&] { benchmark::DoNotOptimize(DirectoryLoader::read(folder, false)); }); };
        const auto readPane = [&] { paneSeconds = seconds([&] { benchmark::DoNotOptimize(loadPane(folder)); }); };
        if (bare.size() % 2 == 0) {
            readBare();
            readPane();
        } else {
            readPane();
            readBare();
        }
        bare.push_back(bareSeconds);
        pane.push_back(paneSeconds);
        ratios.push_back(paneSeconds / bareSeconds);
        state.SetIterationTime(paneSeconds);
    }
    state.counters["bare_ms"] = BenchSupport::median(bare) * 1000.0;
    state.counters["pane_ms"] = BenchSupport::median(pane) * 1000.0;
    state.counters["ratio"] = BenchSupport::median(ratios);
}

} // namespace

BENCHMARK(BM_ArrangeByName)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ArrangeByDateWithGroups)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareRead)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaneLoad)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaneLoadBesideRead)->Arg(100'000)->Iterations(15)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_PaneLoadBesideRead)->Arg(1'000'000)->Iterations(7)->Unit(benchmark::kMillisecond)->UseManualTime();
