// The status of a repository with 100,000 tracked files in 500 folders and
// 1,000 changes (800 modified files, 200 untracked ones): the git service's
// whole read (running git, parsing, sorting) against
// `git status --porcelain=v2` alone. TOLLIN_BENCH_DIR may name a repository
// to read instead.
#include "BenchSupport.h"

#include "services/git/Git.h"

#include <QCoroTask>
#include <QFile>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int statusFolders = 500;
constexpr int filesPerStatusFolder = 200; // 100,000 tracked files
constexpr int modifiedFiles = 800;
constexpr int untrackedFiles = 200;

void writeBenchFile(const QByteArray& path, const QByteArray& contents, int flags)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
    if (fd < 0)
        return;
    (void)::write(fd, contents.constData(), size_t(contents.size()));
    ::close(fd);
}

bool gitIn(const QString& root, const QStringList& arguments)
{
    return BenchSupport::runQuietly(QStringList{QStringLiteral("git"), QStringLiteral("-C"), root,
                                                QStringLiteral("-c"), QStringLiteral("user.name=Bench"),
                                                QStringLiteral("-c"), QStringLiteral("user.email=bench@example.com"),
                                                QStringLiteral("-c"), QStringLiteral("commit.gpgsign=false"),
                                                // no packing in the background while the runs are timed
                                                QStringLiteral("-c"), QStringLiteral("gc.auto=0"),
                                                QStringLiteral("-c"), QStringLiteral("maintenance.auto=false")}
                                    + arguments);
}

void makeRepository(const QString& root)
{
    std::fprintf(stderr, "making a repository of %d files in %s …\n", statusFolders * filesPerStatusFolder,
                 qPrintable(root));
    const QByteArray base = QFile::encodeName(root);
    for (int f = 0; f < statusFolders; ++f) {
        const QByteArray folder = base + "/module-" + QByteArray::number(f);
        ::mkdir(folder.constData(), 0755);
        for (int i = 0; i < filesPerStatusFolder; ++i)
            writeBenchFile(folder + "/source-" + QByteArray::number(i) + ".txt",
                           "line of module " + QByteArray::number(f) + " file " + QByteArray::number(i) + "\n",
                           O_TRUNC);
    }
    // The index is written after the files' last change, so no entry is racily clean.
    QThread::msleep(1100);
    gitIn(root, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
    gitIn(root, {QStringLiteral("add"), QStringLiteral("-A")});
    gitIn(root, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("files")});

    const int total = statusFolders * filesPerStatusFolder;
    for (int n = 0; n < modifiedFiles; ++n) {
        const int index = n * (total / modifiedFiles);
        writeBenchFile(base + "/module-" + QByteArray::number(index / filesPerStatusFolder) + "/source-"
                           + QByteArray::number(index % filesPerStatusFolder) + ".txt",
                       "one more line\n", O_APPEND);
    }
    for (int n = 0; n < untrackedFiles; ++n)
        writeBenchFile(base + "/module-" + QByteArray::number(n * (statusFolders / untrackedFiles)) + "/new-"
                           + QByteArray::number(n) + ".txt",
                       "new\n", O_TRUNC);
    gitIn(root, {QStringLiteral("status"), QStringLiteral("--porcelain")}); // warms the caches
}

QString repository()
{
    return BenchSupport::benchFolder(makeRepository);
}

void BM_GitStatus(benchmark::State& state)
{
    const QString root = repository();
    qsizetype changes = 0;
    for (auto _ : state) {
        const std::expected<RepoStatus, QString> status = QCoro::waitFor(Git::readStatus(root));
        if (!status) {
            state.SkipWithError("git status failed");
            return;
        }
        changes = status->files.size();
        benchmark::DoNotOptimize(status);
    }
    state.counters["changes"] = double(changes);
}

void BM_GitPorcelainV2(benchmark::State& state)
{
    const QString root = repository();
    const QStringList arguments{QStringLiteral("git"), QStringLiteral("-C"), root, QStringLiteral("status"),
                                QStringLiteral("--porcelain=v2")};
    for (auto _ : state)
        BenchSupport::runQuietly(arguments);
}

} // namespace

BENCHMARK(BM_GitStatus)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_GitPorcelainV2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
