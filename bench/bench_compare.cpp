// Comparing two folder trees: FolderDiff against `diff -rq`, on two generated
// trees of 100,000 files each (about 1 GB a side) of which 1% differ: 500
// files changed in one byte, 250 grown by a byte, 125 only on the left and
// 125 only on the right. TOLLIN_BENCH_DIR may name a folder that holds the
// two trees to compare as "left" and "right".
//
// Then the compare panel: from setting a window's pair of folders to its
// list of the differences on screen, against the engine alone, on two
// smaller trees (40,000 small files a side, 1,000 of them differing, below
// the panel's limit of 50,000 items).
#include "BenchSupport.h"

#include "app/registry/AppPanelViews.h"
#include "model/compare/ComparePanel.h"
#include "model/compare/ComparePanels.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "services/compare/FolderDiff.h"
#include "views/compare/ComparePanelView.h"
#include "views/compare/FolderComparison.h"
#include "views/controls/layout/ToolRowList.h"
#include "views/window/OverlayStack.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QWidget>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int topFolders = 50;
constexpr int subFolders = 20;
constexpr int filesPerFolder = 100;
constexpr int compareBenchLimit = 10'000'000;

// The i-th file's size: 2 KiB to 18 KiB, 10 KiB on average.
qint64 sizeOf(int i)
{
    const quint32 mixed = quint32(i) * 2654435761u;
    return 2048 + qint64(mixed % 16384);
}

const QByteArray& noise()
{
    static const QByteArray bytes = [] {
        QByteArray data(64 * 1024, Qt::Uninitialized);
        quint32 state = 12345;
        for (char& c : data) {
            state = state * 1103515245u + 12345u;
            c = char(state >> 24);
        }
        return data;
    }();
    return bytes;
}

void writeFile(const QByteArray& path, int i, qint64 size, int flipAt = -1)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    QByteArray content = noise().mid((i * 7919) % (noise().size() - 20000), size);
    if (content.size() < size)
        content.append(QByteArray(size - content.size(), 'x'));
    if (flipAt >= 0)
        content[flipAt] = char(content[flipAt] ^ 0x5a);
    (void)::write(fd, content.constData(), size_t(content.size()));
    ::close(fd);
}

void makeTrees(const QString& root)
{
    const QByteArray base = QFile::encodeName(root);
    for (const char* side : {"/left", "/right"})
        ::mkdir((base + side).constData(), 0755);
    int i = 0;
    for (int a = 0; a < topFolders; ++a) {
        for (const char* side : {"/left/", "/right/"})
            ::mkdir((base + side + "top-" + QByteArray::number(a)).constData(), 0755);
        for (int b = 0; b < subFolders; ++b) {
            const QByteArray folder = "top-" + QByteArray::number(a) + "/sub-" + QByteArray::number(b);
            ::mkdir((base + "/left/" + folder).constData(), 0755);
            ::mkdir((base + "/right/" + folder).constData(), 0755);
            for (int f = 0; f < filesPerFolder; ++f, ++i) {
                const QByteArray name = folder + "/file-" + QByteArray::number(f) + ".dat";
                const qint64 size = sizeOf(i);
                const bool onlyLeft = i % 800 == 11;
                const bool onlyRight = i % 800 == 13;
                if (!onlyRight)
                    writeFile(base + "/left/" + name, i, size);
                if (onlyLeft)
                    continue;
                if (i % 200 == 3)
                    writeFile(base + "/right/" + name, i, size, int(size / 2)); // same size, one byte changed
                else if (i % 400 == 5)
                    writeFile(base + "/right/" + name, i, size + 1); // grown
                else
                    writeFile(base + "/right/" + name, i, size);
            }
        }
    }
}

QString trees()
{
    return BenchSupport::benchFolder(makeTrees);
}

void BM_FolderDiff(benchmark::State& state)
{
    const QString left = trees() + QStringLiteral("/left");
    const QString right = trees() + QStringLiteral("/right");
    FolderDiff::Result result = FolderDiff::compareNow(left, right, compareBenchLimit); // warm the caches
    for (auto _ : state) {
        result = FolderDiff::compareNow(left, right, compareBenchLimit);
        benchmark::DoNotOptimize(result);
    }
    state.counters["entries"] = double(result.entries.size());
    state.counters["differences"] = double(result.entries.size() - result.count(FolderDiff::Status::same));
}

void BM_DiffRq(benchmark::State& state)
{
    const QStringList command{QStringLiteral("diff"), QStringLiteral("-rq"), trees() + QStringLiteral("/left"),
                              trees() + QStringLiteral("/right")};
    if (!BenchSupport::haveProgram(command.first())) {
        state.SkipWithError("the reference tool is not installed");
        return;
    }
    BenchSupport::runQuietly(command); // warm the caches; differences make it "fail"
    for (auto _ : state)
        BenchSupport::runQuietly(command);
}

// 40 folders of 1,000 files of 1 KiB; 250 changed in a byte, 250 grown, 250
// only on the left and 250 only on the right: 1,000 differences.
constexpr int panelFolders = 40;
constexpr int panelFilesPerFolder = 1000;

void makePanelTrees(const QString& root)
{
    const QByteArray base = QFile::encodeName(root);
    for (const char* side : {"/left", "/right"})
        ::mkdir((base + side).constData(), 0755);
    int i = 0;
    for (int a = 0; a < panelFolders; ++a) {
        const QByteArray folder = "part-" + QByteArray::number(a);
        ::mkdir((base + "/left/" + folder).constData(), 0755);
        ::mkdir((base + "/right/" + folder).constData(), 0755);
        for (int f = 0; f < panelFilesPerFolder; ++f, ++i) {
            const QByteArray name = folder + "/file-" + QByteArray::number(f) + ".txt";
            const int kind = i % 160; // 4 of every 160 differ
            if (kind != 1)
                writeFile(base + "/left/" + name, i, 1024);
            if (kind == 0)
                continue;
            if (kind == 2)
                writeFile(base + "/right/" + name, i, 1024, 512);
            else if (kind == 3)
                writeFile(base + "/right/" + name, i, 1025);
            else
                writeFile(base + "/right/" + name, i, 1024);
        }
    }
}

QString panelTrees()
{
    return BenchSupport::benchFolder(QStringLiteral("panel"), makePanelTrees);
}

void BM_FolderDiffForPanel(benchmark::State& state)
{
    const QString left = panelTrees() + QStringLiteral("/left");
    const QString right = panelTrees() + QStringLiteral("/right");
    FolderDiff::Result result = FolderDiff::compareNow(left, right, ComparePanel::folderLimit); // warm the caches
    for (auto _ : state) {
        result = FolderDiff::compareNow(left, right, ComparePanel::folderLimit);
        benchmark::DoNotOptimize(result);
    }
    state.counters["entries"] = double(result.entries.size());
    state.counters["differences"] = double(result.entries.size() - result.count(FolderDiff::Status::same));
}

// Opening the panel on the two folders until its list of differences is laid out and painted.
void BM_ComparePanelList(benchmark::State& state)
{
    AppPanelViews::registerAll();
    const QString left = panelTrees() + QStringLiteral("/left");
    const QString right = panelTrees() + QStringLiteral("/right");
    FolderDiff::compareNow(left, right, ComparePanel::folderLimit); // warm the caches
    QWidget host;
    host.resize(1200, 800);
    host.show();
    WindowState window(panelTrees());
    WindowFocus focus;
    OverlayStack layer(window, focus, &host);
    qint64 rows = 0;
    for (auto _ : state) {
        window.setComparing(QList<QString>{left, right});
        auto* view = qobject_cast<ComparePanelView*>(layer.view(PanelCatalog::compare));
        FolderComparison* list = nullptr;
        QDeadlineTimer deadline(60'000);
        while (!(list = qobject_cast<FolderComparison*>(view ? view->content() : nullptr)) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (!list) {
            state.SkipWithError("the list did not appear");
            break;
        }
        list->list()->viewport()->repaint();
        rows = list->list()->rowCount();
        window.setComparing(std::nullopt);
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = double(rows);
}

} // namespace

BENCHMARK(BM_FolderDiff)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_DiffRq)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_FolderDiffForPanel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ComparePanelList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
