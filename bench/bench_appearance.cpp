// The Appearance page of a window's settings sheet beside a themes folder of
// 5,000 files (4,900 themes, each extending the base theme with colours of
// its own, and 100 files that fail to load): the longest time the window
// stops answering (its event loop's longest run of busy turns) while the page is open
// and the 5,000 files are deleted (BM_AppearanceThemesDeleted) or added back
// (BM_AppearanceThemesAdded), until the page shows what the folder holds, and
// when the sheet opens on the page (BM_AppearanceThemesOpened). Target: each
// under 200 ms. Beside them, the page's own build: the sheet opening on the
// page with the built-in themes only (BM_AppearancePageBuiltIn). The files
// are written or deleted by another thread over a second and a half, as a
// file job does, and reach the store through its watch of the folder, as in
// the program.
#include "BenchSupport.h"

#include "app/MainWindow.h"
#include "app/registry/AppPanelViews.h"
#include "model/window/WindowState.h"
#include "platform/desktop/LaunchArguments.h"
#include "services/themes/ThemeStore.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

constexpr int themeCount = 4900;
constexpr int brokenCount = 100;
// How long the loop must stay idle, once the page shows the folder, for the
// moment to count as over.
constexpr int settledMs = 300;

QString themeFile(int index)
{
    return ThemeStore::folder() + QStringLiteral("/theme-%1.json").arg(index, 4, 10, QLatin1Char('0'));
}

void writeTheme(int index)
{
    {
        QFile file(themeFile(index));
        if (!file.open(QIODevice::WriteOnly))
            return;
        if (index < themeCount) {
            file.write(QStringLiteral(R"({"name":"Theme %1","extends":"Tollin","appearance":"%2",)"
                                      R"("colors":{"accent":"#%3"},"light":{"background":"#FAFAF8"},)"
                                      R"("dark":{"background":"#1C1C1E"}})")
                           .arg(index)
                           .arg(index % 2 ? QStringLiteral("dark") : QStringLiteral("light"))
                           .arg(0x203040 + index * 97 % 0xA0A0A0, 6, 16, QLatin1Char('0'))
                           .toUtf8());
        } else {
            file.write("{ \"name\": ");
        }
    }
}

// Every file written, or removed, at once.
void writeThemes()
{
    for (int index = 0; index < themeCount + brokenCount; ++index)
        writeTheme(index);
}

void removeThemes()
{
    for (int index = 0; index < themeCount + brokenCount; ++index)
        QFile::remove(themeFile(index));
}

// Every file written, or removed, on a thread of its own in batches over
// 1.5 seconds, as a file job does: the store reloads while the burst goes on.
class Burst {
public:
    explicit Burst(bool write)
        : m_thread([this, write] {
            constexpr int batches = 20;
            constexpr int perBatch = (themeCount + brokenCount) / batches;
            for (int batch = 0; batch < batches; ++batch) {
                for (int index = batch * perBatch; index < (batch + 1) * perBatch; ++index) {
                    if (write)
                        writeTheme(index);
                    else
                        QFile::remove(themeFile(index));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(75));
            }
            m_done = true;
        })
    {
    }
    ~Burst() { m_thread.join(); }
    bool isDone() const { return m_done; }

private:
    std::atomic<bool> m_done = false;
    std::thread m_thread;
};

// The store, watching its folder (made with its sample theme), as the
// program's store does once the folder exists.
ThemeStore& watchingStore()
{
    ThemeStore& store = ThemeStore::shared();
    store.prepareFolder();
    return store;
}

// A turn of the event loop shorter than this found nothing to do: the window
// answers then.
constexpr qint64 idleTurnNs = 1'000'000;

// Runs the event loop until `done` holds and then nothing has happened for
// `settledMs`; returns the longest time the window did not answer, in
// seconds: the longest run of busy turns one after the other (each handles
// what came meanwhile: input would have waited behind all of them), started
// by `busyBefore` (work done just before the loop, as a handler's).
double longestHold(const std::function<bool()>& done, qint64 busyBefore = 0)
{
    QElapsedTimer sinceDone;
    qint64 longest = busyBefore;
    qint64 stretch = busyBefore;
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const qint64 took = turn.nsecsElapsed();
        stretch = took < idleTurnNs ? 0 : stretch + took;
        longest = std::max(longest, stretch);
        if (took >= idleTurnNs)
            sinceDone.invalidate();
        if (done() && !sinceDone.isValid())
            sinceDone.start();
        if (sinceDone.isValid() && sinceDone.elapsed() >= settledMs)
            break;
    }
    return double(longest) / 1e9;
}

// A window of the default size on its own folder, shown.
struct ShownWindow {
    ShownWindow()
    {
        LaunchArguments::setCurrent({.open = home.path(), .requests = {}});
        window = std::make_unique<MainWindow>();
        window->resize(1200, 800);
        window->show();
        longestHold([] { return true; });
    }
    ~ShownWindow()
    {
        window.reset();
        longestHold([] { return true; });
    }
    void setPage(bool open) const
    {
        window->window().setCustomizing(open ? std::optional(CustomizeTab::appearance) : std::nullopt);
    }

    QTemporaryDir home;
    std::unique_ptr<MainWindow> window;
};

// The files deleted, or added back, while the page is open.
void changeWithThePageOpen(benchmark::State& state, bool filesComeBack)
{
    AppPanelViews::registerAll();
    ThemeStore& store = watchingStore();
    const qsizetype few = store.themes().size();
    ShownWindow shown;
    const auto holds = [&](bool many) { return (store.themes().size() > few) == many; };
    for (auto _ : state) {
        state.PauseTiming();
        if (filesComeBack)
            removeThemes();
        else
            writeThemes();
        longestHold([&] { return holds(!filesComeBack); });
        shown.setPage(true);
        longestHold([] { return true; });
        state.ResumeTiming();
        {
            const Burst burst(filesComeBack);
            state.SetIterationTime(longestHold([&] { return burst.isDone() && holds(filesComeBack); }));
        }
        state.PauseTiming();
        state.counters["themes"] = double(store.themes().size());
        shown.setPage(false);
        longestHold([] { return true; });
        state.ResumeTiming();
    }
    removeThemes();
    longestHold([&] { return holds(false); });
}

void openThePage(benchmark::State& state, bool withThemes)
{
    AppPanelViews::registerAll();
    ThemeStore& store = watchingStore();
    const qsizetype few = store.themes().size();
    if (withThemes)
        writeThemes();
    longestHold([&] { return (store.themes().size() > few) == withThemes; });
    ShownWindow shown;
    for (auto _ : state) {
        QElapsedTimer opening;
        opening.start();
        shown.setPage(true);
        state.SetIterationTime(longestHold([] { return true; }, opening.nsecsElapsed()));
        state.PauseTiming();
        shown.setPage(false);
        longestHold([] { return true; });
        state.ResumeTiming();
    }
    state.counters["themes"] = double(store.themes().size());
    removeThemes();
    longestHold([&] { return store.themes().size() == few; });
}

void BM_AppearanceThemesDeleted(benchmark::State& state)
{
    changeWithThePageOpen(state, false);
}

void BM_AppearanceThemesAdded(benchmark::State& state)
{
    changeWithThePageOpen(state, true);
}

void BM_AppearanceThemesOpened(benchmark::State& state)
{
    openThePage(state, true);
}

void BM_AppearancePageBuiltIn(benchmark::State& state)
{
    openThePage(state, false);
}

} // namespace

BENCHMARK(BM_AppearanceThemesDeleted)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppearanceThemesAdded)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppearanceThemesOpened)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppearancePageBuiltIn)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
