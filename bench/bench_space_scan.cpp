// Measuring a folder tree: SpaceScan against `du -s` and `gdu -n -p`, on a
// generated tree of 300,000 files in 30,000 folders and on /usr.
#include "BenchSupport.h"

#include "services/space/SpaceScan.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>


namespace {

QString generatedTree()
{
    return BenchSupport::benchFolder(BenchSupport::makeScanTree);
}

QString usr()
{
    return QStringLiteral("/usr");
}

// The untimed first run fills the system's file caches, so the timed ones compare the walking and
// not the disk.
void scanWithSpaceScan(benchmark::State& state, const QString& path)
{
    qint64 bytes = SpaceScan::measure(path, {}); // warm the caches
    for (auto _ : state) {
        bytes = SpaceScan::measure(path, {});
        benchmark::DoNotOptimize(bytes);
    }
    // Millions of bytes, not mebibytes, taken from the last run: 2,500,000,000 bytes show as 2500.
    state.counters["MB"] = double(bytes) / 1e6;
}

// The command's first entry is the program and must be there. A missing tool is reported as
// skipped before anything is run.
void scanWithTool(benchmark::State& state, const QStringList& command)
{
    if (!BenchSupport::haveProgram(command.first())) {
        state.SkipWithError("the reference tool is not installed");
        return;
    }
    BenchSupport::runQuietly(command); // warm the caches
    for (auto _ : state)
        BenchSupport::runQuietly(command);
}

void BM_SpaceScan_Generated(benchmark::State& state) { scanWithSpaceScan(state, generatedTree()); }
// The tree is asked for while the command is put together, so making it stays outside the timing,
// but it happens even when the tool turns out to be missing.
void BM_Du_Generated(benchmark::State& state) { scanWithTool(state, {QStringLiteral("du"), QStringLiteral("-s"), generatedTree()}); }
void BM_Gdu_Generated(benchmark::State& state)
{
    // -n keeps gdu from opening its interactive screen and -p leaves out the progress display.
    scanWithTool(state, {QStringLiteral("gdu"), QStringLiteral("-n"), QStringLiteral("-p"), generatedTree()});
}

void BM_SpaceScan_Usr(benchmark::State& state) { scanWithSpaceScan(state, usr()); }
void BM_Du_Usr(benchmark::State& state) { scanWithTool(state, {QStringLiteral("du"), QStringLiteral("-s"), usr()}); }
void BM_Gdu_Usr(benchmark::State& state)
{
    scanWithTool(state, {QStringLiteral("gdu"), QStringLiteral("-n"), QStringLiteral("-p"), usr()});
}

} // namespace

// Wall time, since du and gdu work in child processes whose processor time is not counted here.
BENCHMARK(BM_SpaceScan_Generated)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_Du_Generated)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_Gdu_Generated)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_SpaceScan_Usr)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_Du_Usr)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_Gdu_Usr)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
