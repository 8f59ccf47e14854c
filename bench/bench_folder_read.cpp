// Reading one large folder (100,000 and 1,000,000 entries): DirectoryLoader
// against `find -printf` (readdir + lstat), and the heap its entries hold.
#include "BenchSupport.h"

#include "services/folders/DirectoryLoader.h"

#include <QFile>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Makes a repeatable mix of names and sizes. The extension follows i % 10, and each file with i %
// 7 == 0 gets its own path as contents while the rest stay empty; since 7 and 10 share no factor,
// all ten extensions occur with both kinds. File 49, for example, is file-49.log and has contents,
// while file-8 has neither extension nor contents.
void makeFolder(const QString& root, int fileCount)
{
    static const char* extensions[] = {".txt", ".jpg", ".png", ".md", ".cpp", ".json", ".pdf", ".zip", "", ".log"};
    for (int i = 0; i < fileCount; ++i) {
        const QByteArray path = QFile::encodeName(root) + "/file-" + QByteArray::number(i) + extensions[i % 10];
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        // A file that cannot be opened is passed over, so the "entries" counter may be lower than
        // the count asked for.
        if (fd >= 0) {
            if (i % 7 == 0)
                (void)::write(fd, path.constData(), size_t(path.size()));
            ::close(fd);
        }
    }
}

QString folder(const benchmark::State& state)
{
    // The count is both the folder's name and its size, which keeps the two sizes apart.
    const int count = int(state.range(0));
    return BenchSupport::benchFolder(QString::number(count), [count](const QString& root) { makeFolder(root, count); });
}

void BM_DirectoryLoader(benchmark::State& state)
{
    const QString path = folder(state);
    DirectoryLoader::read(path, false); // warm the caches
    qint64 count = 0;
    // Taken after the warming read, so that read's processor time stays out of cpu_ms.
    const double start = BenchSupport::processCpuSeconds();
    for (auto _ : state) {
        auto entries = DirectoryLoader::read(path, false);
        // A failed read shows as -1 entries, which an empty folder (0) cannot be mistaken for.
        count = entries ? entries->size() : -1;
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = double(count);
    // Every thread's CPU time per read: the read runs on several threads.
    state.counters["cpu_ms"] = (BenchSupport::processCpuSeconds() - start) * 1000.0 / double(state.iterations());
}

void BM_FindPrintf(benchmark::State& state)
{
    const QString path = folder(state);
    if (!BenchSupport::haveProgram(QStringLiteral("find"))) {
        state.SkipWithError("find is not installed");
        return;
    }
    for (auto _ : state)
        BenchSupport::runQuietly({QStringLiteral("find"), path, QStringLiteral("-mindepth"), QStringLiteral("1"),
                                  QStringLiteral("-maxdepth"), QStringLiteral("1"), QStringLiteral("-printf"),
                                  QStringLiteral("%s %T@ %y\\n")});
}

void BM_EntriesInMemory(benchmark::State& state)
{
    const QString path = folder(state);
    double megabytes = 0;
    double perEntry = 0;
    for (auto _ : state) {
        // The previous pass's entries went out of scope at the end of the loop body, so this
        // baseline does not include them.
        const qint64 before = BenchSupport::heapBytes();
        auto entries = DirectoryLoader::read(path, false);
        // Measured while the entries are still alive; the difference is what they hold, not what
        // the read used in passing.
        const qint64 after = BenchSupport::heapBytes();
        megabytes = double(after - before) / (1024.0 * 1024.0);
        // A failed or empty read gives 0 rather than a division by zero.
        perEntry = entries && !entries->isEmpty() ? double(after - before) / double(entries->size()) : 0;
        benchmark::DoNotOptimize(entries);
    }
    state.counters["MB"] = megabytes;
    state.counters["bytes/entry"] = perEntry;
}

} // namespace

// Wall time is used because threads other than the calling one do part of the work.
BENCHMARK(BM_DirectoryLoader)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindPrintf)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
// The result is a memory figure, so three reads are enough and the counters show the last.
BENCHMARK(BM_EntriesInMemory)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);
