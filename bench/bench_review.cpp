// The git review panel on a repository of 100,000 tracked files in 500
// folders with 301 commits and 1,000 changes (798 small modified files, a
// 5,000-line file with every line changed, 200 untracked files), each figure
// beside the git run it stands on, in the same run:
// - BM_ReviewOpen: the panel made and shown until its list holds every
//   changed file and is drawn, beside `git status --porcelain=v2` alone;
// - BM_ReviewDiff: another changed file chosen until its diff is drawn,
//   beside `git diff` of that file alone;
// - BM_ReviewHistory: the History page's first 300 commits loaded and drawn,
//   beside `git log -300` alone;
// - BM_ReviewLongDiff: the 10,000-line diff of the long file chosen until the
//   viewer has its first 4,000 rows drawn, beside `git diff` of it alone.
// The panel's figures are the main thread's wall time from the request to
// the drawn view (git runs, parsing and the view's models included);
// between runs the panel is brought back untimed. The references read git's
// output through a pipe, as the panel does. TOLLIN_BENCH_DIR is not used:
// the figures depend on the repository's shape.
#include "BenchSupport.h"

#include "model/review/ReviewPanel.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "views/review/DiffText.h"
#include "views/review/ReviewColumns.h"
#include "views/review/ReviewLists.h"
#include "views/review/ReviewPanelView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int reviewFolders = 500;
constexpr int filesPerReviewFolder = 200; // 100,000 tracked files
constexpr int reviewModifiedFiles = 798;
constexpr int reviewUntrackedFiles = 200;
constexpr int historyCommits = 300; // before the commit of the files
constexpr int longFileLines = 5000; // every line changed: a diff of 10,000 changed lines
const QString longFile = QStringLiteral("long.txt");

void writeReviewFile(const QByteArray& path, const QByteArray& contents, int flags)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
    if (fd < 0)
        return;
    (void)::write(fd, contents.constData(), size_t(contents.size()));
    ::close(fd);
}

QStringList gitPrefix(const QString& root)
{
    return {QStringLiteral("git"), QStringLiteral("-C"), root,
            QStringLiteral("-c"), QStringLiteral("user.name=Bench"),
            QStringLiteral("-c"), QStringLiteral("user.email=bench@example.com"),
            QStringLiteral("-c"), QStringLiteral("commit.gpgsign=false"),
            // no packing in the background while the runs are timed
            QStringLiteral("-c"), QStringLiteral("gc.auto=0"),
            QStringLiteral("-c"), QStringLiteral("maintenance.auto=false")};
}

bool reviewGit(const QString& root, const QStringList& arguments)
{
    return BenchSupport::runQuietly(gitPrefix(root) + arguments);
}

// The history: one small file changed by each commit, written by git fast-import.
void importHistory(const QString& root)
{
    QByteArray stream;
    for (int n = 0; n < historyCommits; ++n) {
        const QByteArray message = "Change the history file, step " + QByteArray::number(n + 1) + "\n";
        const QByteArray contents = "history step " + QByteArray::number(n + 1) + "\n";
        stream += "commit refs/heads/main\ncommitter Bench <bench@example.com> " + QByteArray::number(1'700'000'000 + n * 60)
                  + " +0000\ndata " + QByteArray::number(message.size()) + "\n" + message
                  + "M 100644 inline history.txt\ndata " + QByteArray::number(contents.size()) + "\n" + contents + "\n";
    }
    QProcess import;
    import.start(QStringLiteral("git"), {QStringLiteral("-C"), root, QStringLiteral("fast-import"), QStringLiteral("--quiet")});
    import.waitForStarted();
    import.write(stream);
    import.closeWriteChannel();
    import.waitForFinished(-1);
    reviewGit(root, {QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard")});
}

QByteArray longText(bool changed)
{
    QByteArray text;
    for (int i = 0; i < longFileLines; ++i)
        text += (changed ? "changed line " : "line ") + QByteArray::number(i) + " of the long file\n";
    return text;
}

QByteArray trackedPath(const QByteArray& base, int index)
{
    return base + "/module-" + QByteArray::number(index / filesPerReviewFolder) + "/source-"
           + QByteArray::number(index % filesPerReviewFolder) + ".txt";
}

void makeReviewRepository(const QString& root)
{
    std::fprintf(stderr, "making a repository of %d files and %d commits in %s …\n",
                 reviewFolders * filesPerReviewFolder, historyCommits + 1, qPrintable(root));
    reviewGit(root, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
    importHistory(root);

    const QByteArray base = QFile::encodeName(root);
    for (int f = 0; f < reviewFolders; ++f) {
        ::mkdir((base + "/module-" + QByteArray::number(f)).constData(), 0755);
        for (int i = 0; i < filesPerReviewFolder; ++i)
            writeReviewFile(trackedPath(base, f * filesPerReviewFolder + i),
                            "line of module " + QByteArray::number(f) + " file " + QByteArray::number(i) + "\n",
                            O_TRUNC);
    }
    writeReviewFile(base + '/' + QFile::encodeName(longFile), longText(false), O_TRUNC);
    // The index is written after the files' last change, so no entry is racily clean.
    QThread::msleep(1100);
    reviewGit(root, {QStringLiteral("add"), QStringLiteral("-A")});
    reviewGit(root, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("Add the modules")});

    const int total = reviewFolders * filesPerReviewFolder;
    for (int n = 0; n < reviewModifiedFiles; ++n)
        writeReviewFile(trackedPath(base, n * (total / reviewModifiedFiles)), "one more line\n", O_APPEND);
    writeReviewFile(base + '/' + QFile::encodeName(longFile), longText(true), O_TRUNC);
    for (int n = 0; n < reviewUntrackedFiles; ++n)
        writeReviewFile(base + "/module-" + QByteArray::number(n * (reviewFolders / reviewUntrackedFiles)) + "/new-"
                            + QByteArray::number(n) + ".txt",
                        "new\n", O_TRUNC);
    reviewGit(root, {QStringLiteral("status"), QStringLiteral("--porcelain")}); // warms the caches
}

QString reviewRepository()
{
    return BenchSupport::benchFolder(QStringLiteral("review"), makeReviewRepository);
}

// Two small modified files, repository-relative.
QString modifiedPath(int which)
{
    const int total = reviewFolders * filesPerReviewFolder;
    return QString::fromLatin1(trackedPath("", (1 + which) * (total / reviewModifiedFiles)).mid(1));
}

constexpr int reviewExpectedChanges = reviewModifiedFiles + 1 + reviewUntrackedFiles;

// Waits in the event loop until `done` holds (at most a minute). The main
// thread sleeps between events, as in the program's own event loop, and
// leaves the processor to git.
template <typename Done>
bool waitUntil(Done done)
{
    QElapsedTimer clock;
    clock.start();
    QTimer tick; // wakes the wait now and then, for the time limit
    tick.start(50);
    while (!done()) {
        if (clock.elapsed() > 60'000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    }
    return true;
}

// A window's place for the panel, the size of a usual window.
struct ReviewHost {
    QWidget widget;
    WindowState window{QDir::homePath()};
    WindowFocus focus;
    ReviewHost()
    {
        widget.resize(1280, 820);
        widget.show();
    }
    std::unique_ptr<ReviewPanelView> open(const QString& root)
    {
        auto view = std::make_unique<ReviewPanelView>(window, root, focus, &widget);
        view->setGeometry(widget.rect());
        view->show();
        return view;
    }
};

// Kept to the end of the process: widgets may not outlive the application object.
ReviewHost& reviewHost()
{
    static auto* host = new ReviewHost;
    return *host;
}

bool listsEveryChange(const ReviewPanelView& view)
{
    return view.fileList()->rows()->rowCount() >= reviewExpectedChanges;
}

void BM_ReviewOpen(benchmark::State& state)
{
    const QString root = reviewRepository();
    // Each opening reads a root the git service has never seen, as the first
    // opening on a repository does: a link to the repository of its own.
    const QString links = BenchSupport::benchFolder(QStringLiteral("review-links"), [](const QString&) {});
    // Counted across repetitions: a link made before names a root already read.
    static int opened = 0;
    for (auto _ : state) {
        const QString link = links + QStringLiteral("/open-") + QString::number(opened++);
        QFile::link(root, link);
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<ReviewPanelView> view = reviewHost().open(link);
        if (!waitUntil([&] { return listsEveryChange(*view); })) {
            state.SkipWithError("the changed files were not listed");
            return;
        }
        (void)view->fileList()->viewport()->grab();
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        view.reset();
        QCoreApplication::processEvents();
    }
    state.counters["changes"] = double(reviewExpectedChanges);
}

void BM_GitPorcelainV2(benchmark::State& state)
{
    const QString root = reviewRepository();
    const QStringList arguments{QStringLiteral("git"), QStringLiteral("-C"), root, QStringLiteral("status"),
                                QStringLiteral("--porcelain=v2")};
    for (auto _ : state)
        benchmark::DoNotOptimize(BenchSupport::runCapturing(arguments));
}

// A panel open on the repository with its changes listed.
ReviewPanelView& openPanel()
{
    static ReviewPanelView* view = nullptr;
    if (!view) {
        view = reviewHost().open(reviewRepository()).release();
        waitUntil([&] { return listsEveryChange(*view); });
    }
    return *view;
}

// Chooses `path` on the Changes page and waits until its diff is in the viewer.
bool showDiff(ReviewPanelView& view, const QString& path)
{
    view.panel().setSelected(path);
    const QString header = QStringLiteral("diff --git a/") + path + u' ';
    return waitUntil([&] { return view.diffPane()->diffText()->diff().contains(header); });
}

void BM_ReviewDiff(benchmark::State& state)
{
    ReviewPanelView& view = openPanel();
    view.panel().setMode(ReviewPanel::Mode::changes);
    // Kept across repetitions: each run chooses the file not shown now.
    static int turn = 0;
    for (auto _ : state) {
        const QString path = modifiedPath(turn++ % 2);
        QElapsedTimer clock;
        clock.start();
        if (!showDiff(view, path)) {
            state.SkipWithError("the diff was not shown");
            return;
        }
        (void)view.diffPane()->grab();
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
    }
}

void BM_GitDiffFile(benchmark::State& state)
{
    const QString root = reviewRepository();
    int turn = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(BenchSupport::runCapturing(
            {QStringLiteral("git"), QStringLiteral("-C"), root, QStringLiteral("diff"), QStringLiteral("--"),
             modifiedPath(turn++ % 2)}));
}

void BM_ReviewHistory(benchmark::State& state)
{
    ReviewPanelView& view = openPanel();
    ReviewPanel& panel = view.panel();
    const auto shownCommits = [&] { return view.commitList()->list()->model()->rowCount(); };
    // One module file's history (a single commit) between runs.
    const QString oneCommitFile = modifiedPath(0);
    for (auto _ : state) {
        panel.setMode(ReviewPanel::Mode::history);
        panel.setHistoryPath(oneCommitFile);
        if (!waitUntil([&] { return shownCommits() == 1; })) {
            state.SkipWithError("the file's history was not shown");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        panel.setHistoryPath(std::nullopt);
        if (!waitUntil([&] { return shownCommits() == ReviewPanel::historyLimit; })) {
            state.SkipWithError("the history was not shown");
            return;
        }
        (void)view.commitList()->list()->viewport()->grab();
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
    }
    panel.setMode(ReviewPanel::Mode::changes);
    state.counters["commits"] = double(panel.commits().size());
}

void BM_GitLog300(benchmark::State& state)
{
    const QString root = reviewRepository();
    for (auto _ : state)
        benchmark::DoNotOptimize(BenchSupport::runCapturing(
            {QStringLiteral("git"), QStringLiteral("-C"), root, QStringLiteral("log"), QStringLiteral("-300")}));
}

void BM_ReviewLongDiff(benchmark::State& state)
{
    ReviewPanelView& view = openPanel();
    view.panel().setMode(ReviewPanel::Mode::changes);
    for (auto _ : state) {
        if (!showDiff(view, modifiedPath(0))) {
            state.SkipWithError("the small diff was not shown");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        if (!showDiff(view, longFile)) {
            state.SkipWithError("the long diff was not shown");
            return;
        }
        (void)view.diffPane()->grab();
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
    }
    state.counters["rows"] = double(view.diffPane()->diffText()->rows().size());
}

void BM_GitDiffLong(benchmark::State& state)
{
    const QString root = reviewRepository();
    for (auto _ : state)
        benchmark::DoNotOptimize(BenchSupport::runCapturing(
            {QStringLiteral("git"), QStringLiteral("-C"), root, QStringLiteral("diff"), QStringLiteral("--"), longFile}));
}

} // namespace

BENCHMARK(BM_ReviewOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
BENCHMARK(BM_GitPorcelainV2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_ReviewDiff)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_GitDiffFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ReviewHistory)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_GitLog300)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ReviewLongDiff)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_GitDiffLong)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
