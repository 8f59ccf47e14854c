// Copying: CopyEngine against `cp -a`, to another folder on the same file
// system, for a tree of 20,000 files (1 GB in all; or the tree that
// TOLLIN_BENCH_DIR names) and for one 2 GB file.
#include "BenchSupport.h"

#include "platform/files/FileSystem.h"
#include "services/fileops/CopyEngine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 200 folders of 100 files of 50,000 bytes: 20,000 files, 1 GB.
constexpr int copyFolders = 200;
constexpr int filesPerFolder = 100;
constexpr qint64 bytesPerFile = 50000;
constexpr qint64 largeFileBytes = qint64(2) << 30;

// Writes `bytes` of varied content to a new file.
void writeData(const QByteArray& path, qint64 bytes)
{
    static const QByteArray block = [] {
        QByteArray data(1 << 20, Qt::Uninitialized);
        for (int i = 0; i < data.size(); ++i)
            data[i] = char((i * 131 + i / 4093) & 0xff);
        return data;
    }();
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    for (qint64 done = 0; done < bytes;) {
        const qint64 step = std::min<qint64>(bytes - done, block.size());
        const ssize_t written = ::write(fd, block.constData(), size_t(step));
        if (written <= 0)
            break;
        done += written;
    }
    ::close(fd);
}

void makeCopyTree(const QString& root)
{
    const QByteArray base = QFile::encodeName(root);
    for (int f = 0; f < copyFolders; ++f) {
        const QByteArray folder = base + "/folder-" + QByteArray::number(f);
        ::mkdir(folder.constData(), 0755);
        for (int n = 0; n < filesPerFolder; ++n)
            writeData(folder + "/file-" + QByteArray::number(n) + ".dat", bytesPerFile);
    }
}

QString copyTree()
{
    return BenchSupport::benchFolder(makeCopyTree);
}

// A folder holding one 2 GB file, made once.
QString largeFile()
{
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tollin-bench-large-XXXXXX"));
        writeData(QFile::encodeName(dir->path() + QStringLiteral("/large.dat")), largeFileBytes);
    }
    return dir->path() + QStringLiteral("/large.dat");
}

// Where the copies go: a folder beside the sources, on the same file system.
QString copyDestination()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tollin-bench-copies-XXXXXX"));
    return dir.path() + QStringLiteral("/copy");
}

// Removes the last copy and writes back what is pending, so that no run pays
// for the write-back of the data made before it.
void removeCopy()
{
    if (FileSystem::exists(copyDestination()))
        (void)FileSystem::removeItem(copyDestination());
    ::sync();
}

void copyWithCopyEngine(benchmark::State& state, const QString& source)
{
    const qint64 size = CopyEngine::size(source);
    removeCopy();
    for (auto _ : state) {
        CopyProgress progress;
        const auto copied = CopyEngine::copy(source, copyDestination(), size, progress);
        if (!copied) {
            state.SkipWithError(copied.error().message.toStdString().c_str());
            break;
        }
        state.PauseTiming();
        removeCopy();
        state.ResumeTiming();
    }
    state.counters["MB"] = double(size) / 1e6;
    state.counters["MB/s"] = benchmark::Counter(double(size) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void copyWithCp(benchmark::State& state, const QString& source)
{
    const qint64 size = CopyEngine::size(source);
    removeCopy();
    for (auto _ : state) {
        if (!BenchSupport::runQuietly({QStringLiteral("cp"), QStringLiteral("-a"), source, copyDestination()})) {
            state.SkipWithError("cp -a failed");
            break;
        }
        state.PauseTiming();
        removeCopy();
        state.ResumeTiming();
    }
    state.counters["MB"] = double(size) / 1e6;
    state.counters["MB/s"] = benchmark::Counter(double(size) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_CopyEngine_Tree(benchmark::State& state) { copyWithCopyEngine(state, copyTree()); }
void BM_Cp_Tree(benchmark::State& state) { copyWithCp(state, copyTree()); }
void BM_CopyEngine_LargeFile(benchmark::State& state) { copyWithCopyEngine(state, largeFile()); }
void BM_Cp_LargeFile(benchmark::State& state) { copyWithCp(state, largeFile()); }

} // namespace

BENCHMARK(BM_CopyEngine_Tree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Cp_Tree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CopyEngine_LargeFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Cp_LargeFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
