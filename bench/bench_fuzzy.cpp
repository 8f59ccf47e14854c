// Fuzzy scoring of a million paths against `fzf --filter QUERY` on the same
// list, and frecency ranking of 10,000 folders.
//
// The list is the output of `find /usr` (or of `find $TOLLIN_BENCH_DIR`),
// repeated up to 1,000,000 lines. Figures to compare: items_per_second.
#include "BenchSupport.h"

#include "services/folders/Frecency.h"
#include "support/FuzzyMatch.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype candidateCount = 1'000'000;
constexpr int folderCount = 10'000;

const QString queries[] = {QStringLiteral("x"), QStringLiteral("lib"), QStringLiteral("sharedoc")};

QTemporaryDir& scratch()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tollin-bench-fuzzy-XXXXXX"));
    return dir;
}

const QStringList& candidates()
{
    static const QStringList list = [] {
        QString root = qEnvironmentVariable("TOLLIN_BENCH_DIR");
        if (root.isEmpty())
            root = QStringLiteral("/usr");
        QProcess find;
        find.setStandardErrorFile(QProcess::nullDevice());
        find.start(QStringLiteral("find"), {root});
        find.waitForFinished(-1);
        const QStringList found = QString::fromLocal8Bit(find.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QStringList all;
        all.reserve(candidateCount);
        while (!found.isEmpty() && all.size() < candidateCount)
            all.append(found.mid(0, candidateCount - all.size()));
        return all;
    }();
    return list;
}

QString candidateFile()
{
    static const QString path = [] {
        const QString file = scratch().filePath(QStringLiteral("candidates.txt"));
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(candidates().join(u'\n').toLocal8Bit() + '\n');
        return file;
    }();
    return path;
}

void BM_FuzzyScore(benchmark::State& state)
{
    const QString& query = queries[state.range(0)];
    const QStringList& list = candidates();
    qint64 matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (const QString& candidate : list) {
            if (FuzzyMatch::score(query, candidate))
                ++matches;
        }
        benchmark::DoNotOptimize(matches);
    }
    state.SetLabel(query.toStdString());
    state.SetItemsProcessed(state.iterations() * list.size());
    state.counters["matches"] = double(matches);
}

// The same work spread over the thread pool, as fzf spreads it over its workers.
void BM_FuzzyScoreParallel(benchmark::State& state)
{
    const QString& query = queries[state.range(0)];
    const QStringList& list = candidates();
    constexpr qsizetype chunk = 16'384;
    QList<qsizetype> starts;
    for (qsizetype start = 0; start < list.size(); start += chunk)
        starts.append(start);
    for (auto _ : state) {
        std::atomic<qint64> matches = 0;
        QtConcurrent::blockingMap(starts, [&](qsizetype start) {
            qint64 found = 0;
            const qsizetype end = std::min(start + chunk, list.size());
            for (qsizetype i = start; i < end; ++i) {
                if (FuzzyMatch::score(query, list[i]))
                    ++found;
            }
            matches += found;
        });
        benchmark::DoNotOptimize(matches);
    }
    state.SetLabel(query.toStdString() + ", " + std::to_string(QThreadPool::globalInstance()->maxThreadCount()) +
                   " threads");
    state.SetItemsProcessed(state.iterations() * list.size());
}

void BM_Fzf(benchmark::State& state)
{
    const QString& query = queries[state.range(0)];
    if (!BenchSupport::haveProgram(QStringLiteral("fzf"))) {
        state.SkipWithError("fzf is not installed");
        return;
    }
    const QString input = candidateFile();
    for (auto _ : state) {
        QProcess fzf;
        fzf.setStandardInputFile(input);
        fzf.setStandardOutputFile(QProcess::nullDevice());
        fzf.setStandardErrorFile(QProcess::nullDevice());
        fzf.start(QStringLiteral("fzf"), {QStringLiteral("--filter"), query});
        if (!fzf.waitForFinished(-1)) {
            state.SkipWithError("fzf failed");
            return;
        }
    }
    state.SetLabel(query.toStdString());
    state.SetItemsProcessed(state.iterations() * candidates().size());
}

// 10,000 remembered folders that exist (100 folders of 100), in a frecency.json.
QString rankedTableFile()
{
    static const QString path = [] {
        const QString root = scratch().filePath(QStringLiteral("folders"));
        QJsonObject table;
        const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - 978307200.0;
        for (int i = 0; i < folderCount; ++i) {
            const QString folder = root + QStringLiteral("/projects-%1/folder-%2").arg(i / 100).arg(i);
            QDir().mkpath(folder);
            table.insert(folder, QJsonObject{{"count", 1.0 + i % 37}, {"lastVisit", now - (i % 50) * 20000.0}});
        }
        const QString file = scratch().filePath(QStringLiteral("frecency.json"));
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(QJsonDocument(table).toJson(QJsonDocument::Compact));
        return file;
    }();
    return path;
}

Frecency& rankedTable()
{
    static Frecency* const frecency = new Frecency(rankedTableFile());
    return *frecency;
}

void BM_FrecencyRanked(benchmark::State& state)
{
    Frecency& frecency = rankedTable();
    qsizetype count = 0;
    for (auto _ : state) {
        const auto ranked = frecency.ranked();
        count = ranked.size();
        benchmark::DoNotOptimize(ranked);
    }
    state.counters["folders"] = double(count);
}

// The first ranking after the table changed, which also plans the existence tests.
void BM_FrecencyRankedFirstCall(benchmark::State& state)
{
    const QString file = rankedTableFile();
    for (auto _ : state) {
        state.PauseTiming();
        auto frecency = std::make_unique<Frecency>(file);
        state.ResumeTiming();
        benchmark::DoNotOptimize(frecency->ranked());
        state.PauseTiming();
        frecency.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_FuzzyScore)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FuzzyScoreParallel)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Fzf)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrecencyRanked)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrecencyRankedFirstCall)->Unit(benchmark::kMillisecond)->UseRealTime();
