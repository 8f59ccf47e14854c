// Measuring a folder tree: SpaceScan against `du -s` and `gdu -n -p`, on a
// generated tree of 300,000 files in 30,000 folders and on /usr.
#include "BenchSupport.h"

#include "services/SpaceScan.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 30 folders of 10 folders of 100 folders: 30,000 leaf folders of 10 files each.
constexpr int topFolders = 30;
constexpr int middleFolders = 10;
constexpr int leafFolders = 100;
constexpr int filesPerLeaf = 10;

void makeTree(const QString& root)
{
    const QByteArray base = QFile::encodeName(root);
    const QByteArray text(3000, 'x');
    int n = 0;
    for (int a = 0; a < topFolders; ++a) {
        const QByteArray top = base + "/top-" + QByteArray::number(a);
        ::mkdir(top.constData(), 0755);
        for (int b = 0; b < middleFolders; ++b) {
            const QByteArray middle = top + "/middle-" + QByteArray::number(b);
            ::mkdir(middle.constData(), 0755);
            for (int c = 0; c < leafFolders; ++c) {
                const QByteArray leaf = middle + "/leaf-" + QByteArray::number(c);
                ::mkdir(leaf.constData(), 0755);
                for (int f = 0; f < filesPerLeaf; ++f, ++n) {
                    const QByteArray path = leaf + "/file-" + QByteArray::number(f) + ".txt";
                    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
                    if (fd < 0)
                        continue;
                    if (n % 4 == 0)
                        (void)::write(fd, text.constData(), size_t(text.size()));
                    ::close(fd);
                }
            }
        }
    }
}

QString generatedTree()
{
    return BenchSupport::benchFolder(makeTree);
}

QString usr()
{
    return QStringLiteral("/usr");
}

void scanWithSpaceScan(benchmark::State& state, const QString& path)
{
    qint64 bytes = SpaceScan::measure(path, {}); // warm the caches
    for (auto _ : state) {
        bytes = SpaceScan::measure(path, {});
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["MB"] = double(bytes) / 1e6;
}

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
void BM_Du_Generated(benchmark::State& state) { scanWithTool(state, {QStringLiteral("du"), QStringLiteral("-s"), generatedTree()}); }
void BM_Gdu_Generated(benchmark::State& state)
{
    scanWithTool(state, {QStringLiteral("gdu"), QStringLiteral("-n"), QStringLiteral("-p"), generatedTree()});
}

void BM_SpaceScan_Usr(benchmark::State& state) { scanWithSpaceScan(state, usr()); }
void BM_Du_Usr(benchmark::State& state) { scanWithTool(state, {QStringLiteral("du"), QStringLiteral("-s"), usr()}); }
void BM_Gdu_Usr(benchmark::State& state)
{
    scanWithTool(state, {QStringLiteral("gdu"), QStringLiteral("-n"), QStringLiteral("-p"), usr()});
}

} // namespace

BENCHMARK(BM_SpaceScan_Generated)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_Du_Generated)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_Gdu_Generated)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_SpaceScan_Usr)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_Du_Usr)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_Gdu_Usr)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
