// Reading one large folder: DirectoryLoader against `find -printf` (readdir + lstat).
#include "BenchSupport.h"

#include "services/DirectoryLoader.h"

#include <QFile>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int fileCount = 100'000;

void makeFolder(const QString& root)
{
    static const char* extensions[] = {".txt", ".jpg", ".png", ".md", ".cpp", ".json", ".pdf", ".zip", "", ".log"};
    for (int i = 0; i < fileCount; ++i) {
        const QByteArray path = QFile::encodeName(root) + "/file-" + QByteArray::number(i) + extensions[i % 10];
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            if (i % 7 == 0)
                (void)::write(fd, path.constData(), size_t(path.size()));
            ::close(fd);
        }
    }
}

QString folder()
{
    return BenchSupport::benchFolder(makeFolder);
}

void BM_DirectoryLoader(benchmark::State& state)
{
    const QString path = folder();
    DirectoryLoader::read(path, false); // warm the caches
    qint64 count = 0;
    for (auto _ : state) {
        auto entries = DirectoryLoader::read(path, false);
        count = entries ? entries->size() : -1;
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = double(count);
}

void BM_FindPrintf(benchmark::State& state)
{
    const QString path = folder();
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
    const QString path = folder();
    double megabytes = 0;
    for (auto _ : state) {
        const qint64 before = BenchSupport::heapBytes();
        auto entries = DirectoryLoader::read(path, false);
        const qint64 after = BenchSupport::heapBytes();
        megabytes = double(after - before) / (1024.0 * 1024.0);
        benchmark::DoNotOptimize(entries);
    }
    state.counters["MB"] = megabytes;
}

} // namespace

BENCHMARK(BM_DirectoryLoader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindPrintf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EntriesInMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
