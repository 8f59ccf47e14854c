// Batch rename: planning a rename of 10,000 files (one keystroke of the
// sheet: a plain replacement, a regular expression with a capture, numbering)
// and applying it with FileOperations::rename beside the same pairs renamed
// with rename(2) in a loop (the link update that follows in the background
// is waited for between runs, outside the time). Each applying run renames
// the files one way and the next run back, so every run renames all 10,000.
// BM_BatchRenameBesideRename2 runs both sides in one run, turn about, and
// gives their medians side by side. The files are made in a temporary folder
// of the benchmark's own (TOLLIN_BENCH_DIR is not used).
// BM_BatchRenamePreview is the main thread's share of a keystroke: a plan of
// every item handed to the sheet's preview list and drawn (target: under
// 16 ms a turn).
#include "BenchSupport.h"

#include "records/BatchRename.h"
#include "services/fileops/FileOperations.h"
#include "support/concurrency/ThreadPools.h"
#include "views/rename/BatchRenamePreview.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int renameFiles = 10000;

void makeRenameFiles(const QString& root)
{
    const QByteArray base = QFile::encodeName(root);
    for (int n = 0; n < renameFiles; ++n) {
        const QByteArray path = base + "/IMG_" + QByteArray::number(n).rightJustified(5, '0') + ".jpg";
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
    }
}

// The folder's files, in name order (made once per process).
const QList<QString>& renameURLs(const QString& folder)
{
    static const QList<QString> urls = [&] {
        QList<QString> all;
        for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
            all.append(folder + u'/' + name);
        return all;
    }();
    return urls;
}

// Always a temporary folder of its own, never TOLLIN_BENCH_DIR: the benchmark renames what it holds.
QString renameFolder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tollin-bench-XXXXXX"));
    static const bool made = [] {
        makeRenameFiles(dir.path());
        return true;
    }();
    (void)made;
    return dir.path();
}

// The plan that renames IMG_ to Shot_ (forth) or back.
QList<BatchRename::Entry> renameEntries(const QString& folder, bool forth)
{
    QList<BatchRename::Entry> entries;
    for (const QString& url : renameURLs(folder)) {
        const QString name = url.mid(url.lastIndexOf(u'/') + 1);
        QString from = forth ? url : folder + u'/' + QString(name).replace(QStringLiteral("IMG_"), QStringLiteral("Shot_"));
        QString to = forth ? QString(name).replace(QStringLiteral("IMG_"), QStringLiteral("Shot_")) : name;
        entries.append({from, to, std::nullopt});
    }
    return entries;
}

void BM_BatchRename(benchmark::State& state)
{
    const QString folder = renameFolder();
    const QList<BatchRename::Entry> forth = renameEntries(folder, true);
    const QList<BatchRename::Entry> back = renameEntries(folder, false);
    bool isForth = true;
    for (auto _ : state) {
        // The renames run on the pool; the benchmark waits for the answer.
        const QList<QString> done = QCoro::waitFor(FileOperations::shared().rename(isForth ? forth : back, nullptr));
        if (done.size() != renameFiles)
            state.SkipWithError("the batch did not rename every file");
        isForth = !isForth;
        // The notes' links are looked at in the background once the files
        // have their names: that work is not the renaming, and must not run
        // into the next batch's time.
        state.PauseTiming();
        ThreadPools::pool(ThreadPools::Pool::shared).waitForDone();
        state.ResumeTiming();
    }
    if (!isForth)
        QCoro::waitFor(FileOperations::shared().rename(back, nullptr));
}
BENCHMARK(BM_BatchRename)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The pairs of renameEntries as file-system bytes, for rename(2).
QList<std::pair<QByteArray, QByteArray>> renamePairs(const QString& folder, bool forth)
{
    QList<std::pair<QByteArray, QByteArray>> all;
    for (const BatchRename::Entry& entry : renameEntries(folder, forth))
        all.append({QFile::encodeName(entry.url), QFile::encodeName(BatchRename::target(entry.url, entry.newName))});
    return all;
}

bool renameAll(const QList<std::pair<QByteArray, QByteArray>>& pairs)
{
    bool allDone = true;
    for (const auto& [from, to] : pairs)
        allDone = std::rename(from.constData(), to.constData()) == 0 && allDone;
    return allDone;
}

void BM_Rename2(benchmark::State& state)
{
    const QString folder = renameFolder();
    const auto forth = renamePairs(folder, true);
    const auto back = renamePairs(folder, false);
    bool isForth = true;
    for (auto _ : state) {
        if (!renameAll(isForth ? forth : back))
            state.SkipWithError("rename(2) failed");
        isForth = !isForth;
    }
    if (!isForth)
        renameAll(back);
}
BENCHMARK(BM_Rename2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The apply and the rename(2) loop in one run, on the same pairs in the same
// folder: each turn one side renames the files forth and the other back, and
// the side that goes first alternates, so both meet the same folder and file
// cache. Counters: medians of wall time and of the main thread's processor
// time (the loop does all its work there; the apply only hands its renames
// to the pool and takes the answer), and their ratios.
void BM_BatchRenameBesideRename2(benchmark::State& state)
{
    const QString folder = renameFolder();
    const QList<BatchRename::Entry> forth = renameEntries(folder, true);
    const QList<BatchRename::Entry> back = renameEntries(folder, false);
    const auto forthPairs = renamePairs(folder, true);
    const auto backPairs = renamePairs(folder, false);
    std::vector<double> applyWall, applyCpu, loopWall, loopCpu;
    const auto apply = [&](const QList<BatchRename::Entry>& entries) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = threadCpuSeconds();
        const qsizetype done = QCoro::waitFor(FileOperations::shared().rename(entries, nullptr)).size();
        applyCpu.push_back(threadCpuSeconds() - cpu);
        applyWall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (done != renameFiles)
            state.SkipWithError("the batch did not rename every file");
        state.PauseTiming();
        ThreadPools::pool(ThreadPools::Pool::shared).waitForDone();
        state.ResumeTiming();
    };
    const auto loop = [&](const QList<std::pair<QByteArray, QByteArray>>& pairs) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = threadCpuSeconds();
        const bool allDone = renameAll(pairs);
        loopCpu.push_back(threadCpuSeconds() - cpu);
        loopWall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!allDone)
            state.SkipWithError("rename(2) failed");
    };
    bool applyFirst = true;
    for (auto _ : state) {
        if (applyFirst) {
            apply(forth);
            loop(backPairs);
        } else {
            loop(forthPairs);
            apply(back);
        }
        applyFirst = !applyFirst;
    }
    state.counters["apply_wall_ms"] = median(applyWall) * 1000;
    state.counters["rename2_wall_ms"] = median(loopWall) * 1000;
    state.counters["wall_ratio"] = median(applyWall) / median(loopWall);
    state.counters["apply_cpu_ms"] = median(applyCpu) * 1000;
    state.counters["rename2_cpu_ms"] = median(loopCpu) * 1000;
    state.counters["cpu_ratio"] = median(applyCpu) / median(loopCpu);
}
BENCHMARK(BM_BatchRenameBesideRename2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

// One keystroke: the whole batch planned, the disk asked about every changed name.
void BM_BatchRenamePlan(benchmark::State& state)
{
    const QList<QString>& urls = renameURLs(renameFolder());
    BatchRename rule;
    switch (state.range(0)) {
    case 0:
        rule.find = QStringLiteral("IMG_");
        rule.replacement = QStringLiteral("Trip ");
        break;
    case 1:
        rule.usesRegex = true;
        rule.find = QStringLiteral("(\\d+)");
        rule.replacement = QStringLiteral("#$1");
        break;
    default:
        rule.mode = BatchRename::Mode::number;
        rule.baseName = QStringLiteral("Trip");
        break;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(rule.plan(urls));
}
BENCHMARK(BM_BatchRenamePlan)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The main thread's share of a keystroke: the new plan shown in the preview
// list and drawn (the plan itself is made on a pool thread).
void BM_BatchRenamePreview(benchmark::State& state)
{
    const QList<QString>& urls = renameURLs(renameFolder());
    BatchRename rule;
    rule.find = QStringLiteral("IMG_");
    rule.replacement = QStringLiteral("Trip ");
    BatchRename clashing = rule;
    clashing.usesRegex = true;
    clashing.find = QStringLiteral("\\d");
    clashing.replacement = QString();   // every name becomes IMG_.jpg: every row shows its problem
    const QList<BatchRename::Entry> plans[] = {rule.plan(urls), clashing.plan(urls)};
    BatchRenamePreview preview;
    preview.setFixedWidth(560);
    preview.show();
    preview.setEntries(plans[0]);
    QCoreApplication::processEvents();
    qsizetype turn = 0;
    for (auto _ : state) {
        preview.setEntries(plans[++turn % 2]);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_BatchRenamePreview)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
