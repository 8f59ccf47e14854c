// The command palette: ranking one keystroke's query, and the first rows of a
// path completion in a huge folder.
//
// BM_PaletteRanking ranks a query over 200 command texts, 10,000 remembered
// folders (500 of them scored, as the palette does), 1,000 nearby folders and
// the 5,000 items of the active folder; BM_PaletteKeystroke is the whole round
// trip of one keystroke in a window (the snapshot on the main thread, the
// ranking on the pool, the rows built back on the main thread);
// BM_PathCompletion lists a folder of 100,000 subfolders and keeps the first
// 50 rows. References in the same run: `fzf --filter` over the same
// candidates (BM_Fzf) and `find DIR -maxdepth 1 -type d` (BM_Find).
#include "BenchSupport.h"

#include "model/commands/CommandCatalog.h"
#include "model/palette/PaletteRanking.h"
#include "model/palette/PaletteState.h"
#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "services/folders/Frecency.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int rememberedFolders = 10'000;
constexpr int commandCount = 200;
constexpr int nearbyCount = 1'000;
constexpr int itemCount = 5'000;
constexpr int hugeFolderEntries = 100'000;

// The keystrokes of typing "projects-42 folder".
QStringList keystrokes()
{
    // Gives 18 queries, from "p" to the whole text. Length starts at 1, so an empty query is not
    // among them.
    const QString typed = QStringLiteral("projects-42 folder");
    QStringList queries;
    for (qsizetype length = 1; length <= typed.size(); ++length)
        queries.append(typed.left(length));
    return queries;
}

QString paletteData()
{
    return BenchSupport::benchFolder(QStringLiteral("palette"), [](const QString& root) {
        // Each group of 100 folders shares a parent: i = 4242 makes projects-42/folder-4242, and
        // the parents run from projects-0 to projects-99.
        for (int i = 0; i < rememberedFolders; ++i)
            QDir().mkpath(root + QStringLiteral("/remembered/projects-%1/folder-%2").arg(i / 100).arg(i));
        QDir().mkpath(root + QStringLiteral("/items"));
        // Opening for writing is enough to create an empty file. The items folder has to exist by
        // now, since QFile::open makes no parent folders.
        for (int i = 0; i < itemCount; ++i) {
            QFile file(root + QStringLiteral("/items/document %1.txt").arg(i));
            file.open(QIODevice::WriteOnly);
        }
    });
}

QString hugeFolder()
{
    return BenchSupport::benchFolder(QStringLiteral("palette-huge"), [](const QString& root) {
        QDir dir(root);
        // 7919 shares no factor with 100,000, so every number from 0 to 99,999 comes up exactly
        // once, but scattered: 0, 7919, 15838, and for i = 13, 102947 % 100000 = 2947. The folders
        // are thus not created in name order. The largest product, 99,999 * 7919, is about 792
        // million and fits an int; a larger count must keep both properties.
        for (int i = 0; i < hugeFolderEntries; ++i)
            dir.mkdir(QStringLiteral("entry-%1").arg(i * 7919 % hugeFolderEntries));
    });
}

const PaletteRanking::SearchInput& rankingInput()
{
    // Built on the first call and then shared, so the ranking, fzf and keystroke benchmarks draw
    // on the same candidates. Callers fetch it before their timed loops to keep the building out
    // of the figures.
    static const PaletteRanking::SearchInput input = [] {
        const QString root = paletteData();
        PaletteRanking::SearchInput in;
        in.home = QDir::homePath();
        in.currentFolder = root + QStringLiteral("/items");
        // Scores fall evenly from 100.0 for the first folder to 0.01 for the last, so the list is
        // already in descending order without ties.
        for (int i = 0; i < rememberedFolders; ++i)
            in.frecent.append({root + QStringLiteral("/remembered/projects-%1/folder-%2").arg(i / 100).arg(i),
                               double(rememberedFolders - i) / 100.0});
        for (int i = 0; i < nearbyCount; ++i)
            in.nearby.append(root + QStringLiteral("/remembered/projects-%1").arg(i));
        const QList<AppCommand> catalog = CommandCatalog::all();
        // Goes round the catalogue until there are 200 texts. Entries after the first pass get "
        // more" to set them apart from the originals. The catalogue must not be empty, as its size
        // is the divisor.
        for (int i = 0; i < commandCount; ++i) {
            const AppCommand& command = catalog[i % catalog.size()];
            in.commands.append(command.title + u' ' + command.keywords + (i >= catalog.size() ? QStringLiteral(" more") : QString()));
        }
        for (int i = 0; i < itemCount; ++i)
            in.items.append(FileItem(root + QStringLiteral("/items/document %1.txt").arg(i)));
        return in;
    }();
    return input;
}

void BM_PaletteRanking(benchmark::State& state)
{
    // A copy, because the loop writes the query into it while the shared input is const. It is
    // made once, outside the timing.
    PaletteRanking::SearchInput input = rankingInput();
    const QStringList queries = keystrokes();
    qsizetype next = 0;
    // Iterations cycle through the 18 prefixes, so the reported time is an average over short and
    // long queries.
    for (auto _ : state) {
        input.query = queries[next++ % queries.size()];
        benchmark::DoNotOptimize(PaletteRanking::search(input));
    }
    state.SetLabel("one keystroke of \"projects-42 folder\"");
}

void BM_PaletteKeystroke(benchmark::State& state)
{
    const QString root = paletteData();
    Frecency& frecency = Frecency::shared();
    // Only the paths are passed on; the scores made up for the ranking input play no part here.
    for (const Frecency::Ranked& folder : rankingInput().frecent)
        frecency.visit(folder.url);
    WindowState window(root + QStringLiteral("/items"));
    PaneState& pane = *window.activeTab()->activePane();
    // Waiting for the folder ends after 30 seconds at the latest; the "items" counter shows how
    // many items the pane really held.
    QDeadlineTimer loading(30'000);
    while (pane.isLoading() && !loading.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    PaletteState& palette = window.palette();
    palette.open(window, false);
    const QStringList queries = keystrokes();
    qsizetype next = 0;
    for (auto _ : state) {
        palette.setQuery(queries[next++ % queries.size()]);
        // WaitForMoreEvents sleeps until an event arrives instead of spinning. The state is
        // checked before each wait, so a ranking that is already done costs no wait.
        while (palette.isRanking())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // The real sizes in this run: the commands are the catalogue's own, not the 200 texts of the
    // ranking input.
    state.counters["items"] = double(pane.items().size());
    state.counters["commands"] = double(CommandCatalog::all().size());
    palette.close();
}

void BM_Fzf(benchmark::State& state)
{
    if (!BenchSupport::haveProgram(QStringLiteral("fzf"))) {
        state.SkipWithError("fzf is not installed");
        return;
    }
    const PaletteRanking::SearchInput& input = rankingInput();
    QTemporaryDir scratch;
    const QString list = scratch.filePath(QStringLiteral("candidates.txt"));
    {
        QStringList lines;
        for (const Frecency::Ranked& folder : input.frecent)
            lines.append(folder.url);
        lines.append(input.nearby);
        lines.append(input.commands);
        for (const FileItem& item : input.items)
            lines.append(item.name);
        // The file is flushed and closed at the end of this block, before fzf opens it by name.
        QFile out(list);
        out.open(QIODevice::WriteOnly);
        out.write(lines.join(u'\n').toUtf8() + '\n');
    }
    const QStringList queries = keystrokes();
    qsizetype next = 0;
    for (auto _ : state) {
        QProcess fzf;
        // fzf reads the file and discards its output by itself, so no time goes into passing data
        // through this process. Starting fzf is part of each iteration.
        fzf.setStandardInputFile(list);
        fzf.setStandardOutputFile(QProcess::nullDevice());
        fzf.start(QStringLiteral("fzf"), {QStringLiteral("--filter"), queries[next++ % queries.size()]});
        fzf.waitForFinished(-1);
    }
    // 10,000 remembered + 1,000 nearby + 200 commands + 5,000 items.
    state.SetLabel("all 16,200 candidates");
}

void BM_PathCompletion(benchmark::State& state)
{
    const QString folder = hugeFolder();
    // Argument 0 ends the query at the slash, leaving nothing to match; argument 1 adds a name
    // that 1,111 of the subfolders begin with (entry-42, 420 to 429, 4200 to 4299, 42000 to
    // 42999).
    const QString query = folder + (state.range(0) == 0 ? QStringLiteral("/") : QStringLiteral("/entry-42"));
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<PaletteRanking::Section> sections = PaletteRanking::path(query, QDir::homePath());
        // value(0) yields an empty section when there is none, so the counter then reads 0.
        rows = sections.value(0).rows.size();
        benchmark::DoNotOptimize(sections);
    }
    state.SetLabel(state.range(0) == 0 ? "name order, no needle" : "needle \"entry-42\"");
    state.counters["rows"] = double(rows);
}

void BM_Find(benchmark::State& state)
{
    const QString folder = hugeFolder();
    for (auto _ : state) {
        // A minimum depth of 1 leaves the folder itself out of the result.
        if (!BenchSupport::runQuietly({QStringLiteral("find"), folder, QStringLiteral("-mindepth"), QStringLiteral("1"),
                                       QStringLiteral("-maxdepth"), QStringLiteral("1"), QStringLiteral("-type"),
                                       QStringLiteral("d")})) {
            state.SkipWithError("find failed");
            return;
        }
    }
}

} // namespace

// Wall time is used because much of the work measured here runs in other processes or on pool
// threads, which the main thread's processor time would miss.
BENCHMARK(BM_PaletteRanking)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Fzf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PathCompletion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Find)->Unit(benchmark::kMillisecond)->UseRealTime();
// Last: it fills the process's frecency table and starts the palette's background scans.
BENCHMARK(BM_PaletteKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();
