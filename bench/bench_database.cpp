// A folder of 10,000 notes with 6 properties each shown as a table on the
// offscreen platform, beside the same folder in the list layout.
//
// BM_TableFirstScreen times the first visit of the folder as a table: the
// store of property values is emptied before each turn, and the clock runs
// from building the pane's view until its first screen is drawn with the
// property values of every visible row (`values_in_first_paint`: the share
// of turns whose first paint held them; `all_values_ms`: until every file's
// values are loaded). Next to it BM_ListFirstScreen, the list layout's first
// screen of the same folder, and BM_TableBesideList, both alternating in one
// run with the median of their ratio (target: the table within 1.5× of the
// list), beside `visible_read_ms`: reading the values of the rows in view one
// file after another on the main thread, which the table must do (on a worker,
// while it builds) and the list need not. Taking a view down is not timed. BM_TablePageScroll pages through the table with a repaint after
// each step: `longest_frame_cpu_ms` is the main thread's processor time of
// the slowest page (target: under 16 ms). BM_SortByProperty times a sort of
// the pane by a loaded property until the pane has re-arranged, next to
// BM_SortByName. With TOLLIN_BENCH_DIR, that folder is shown instead.
//
// BM_BoardFirstScreen shows 1,000 notes on a board of 8 option lanes plus
// the lane without a value (every card built at once) and
// BM_CalendarFirstScreen a month holding 2,000 dated notes, each next to
// the icon grid's first screen of the same folder (target: within 1.5×).
// Property values are loaded before the clock starts. BM_GalleryCovers
// shows 2,000 pictures as a gallery and pages through it while covers
// arrive: `longest_stall_ms` is the longest stretch the main thread was
// busy (target: under 50 ms), `longest_stall_cpu_ms` the most processor time
// the main thread spent in one stretch (on a loaded machine a stretch also
// holds the time the thread waited for a processor), `covers` how many of the
// `covers_shown` covers near the visible part had a picture at the end. The
// pane is shown in a window already on screen.
//
// BM_TextHash times Qt's hash of short and longer texts, and
// BM_PickSixValues a file's six values found by a look-up per key against one
// walk by name: what a table's rows and columns pay per value.
#include "BenchSupport.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "services/properties/FileProperties.h"
#include "views/database/BoardView.h"
#include "views/database/CalendarView.h"
#include "views/database/GalleryCover.h"
#include "views/database/GalleryView.h"
#include "views/database/TableGrid.h"
#include "views/database/TableLayout.h"
#include "views/filelist/FileList.h"
#include "views/filelist/layouts/VirtualList.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QDate>
#include <QImage>
#include <QTimer>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <ctime>
#include <optional>

namespace {

constexpr int noteCount = 10'000;

QString notesFolder()
{
    return BenchSupport::benchFolder([](const QString& root) {
        static const char* statuses[] = {"Waiting", "Doing", "Final", "Later"};
        for (int i = 0; i < noteCount; ++i) {
            QFile file(root + QStringLiteral("/note-%1.md").arg(i, 5, 10, QLatin1Char('0')));
            if (!file.open(QIODevice::WriteOnly))
                continue;
            const QByteArray n = QByteArray::number(i);
            file.write("---\nstatus: " + QByteArray(statuses[i % 4]) + "\nrank: " + QByteArray::number((i * 7919) % 10007)
                       + "\ndue: 2026-0" + QByteArray::number(1 + i % 9) + "-1" + QByteArray::number(i % 10)
                       + "\ndone: " + (i % 3 ? "true" : "false") + "\nowner: person " + n + "\ntags: [a, b" + n
                       + "]\n---\nNote " + n + "\n");
        }
    });
}

double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void waitLoaded(PaneState& pane)
{
    while (pane.isLoading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Shows the loaded folder in `mode` as View › Table and the other View items
// do: the choice is remembered for the folder, so it outlasts later loads.
void choose(PaneState& pane, ViewMode mode)
{
    waitLoaded(pane);
    pane.chooseViewMode(mode);
}

// Whether a file list of the pane shows `Layout` (a table layout kind).
template <typename Layout>
bool shows(WindowState& window, WindowFocus& focus, const std::function<bool(Layout*)>& check = {})
{
    FileList list(window, window.activeTab()->activePane(), focus);
    list.resize(1000, 800);
    list.show();
    QCoreApplication::processEvents();
    auto* layout = list.findChild<Layout*>();
    return layout && (!check || check(layout));
}

void showColumns(const QString& folder)
{
    FileProperties::shared().update(folder, [](FileProperties::FolderColumns& settings) {
        settings.shown = {"status", "rank", "due", "done", "owner", "tags"};
    });
}

// Forgets every loaded property value, as a start of the program does: a
// load of nothing under a cap of nothing keeps nothing.
void forgetValues()
{
    FileProperties& store = FileProperties::shared();
    store.setCacheLimit(0);
    auto load = store.load({});
    QCoro::waitFor(load);
    store.setCacheLimit(FileProperties::defaultCacheLimit);
}

// Whether every file row in view shows loaded values.
bool visibleValuesLoaded(TableGrid& grid)
{
    const FileProperties::Values& values = FileProperties::shared().values();
    VirtualList* rows = grid.list();
    const QRectF view = rows->viewportRect();
    if (view.isEmpty())
        return false;
    for (int index = rows->row(view.top()); index <= rows->row(view.bottom()) && index < grid.items().size(); ++index)
        if (!values.contains(grid.items().at(index).url))
            return false;
    return true;
}

// Builds a view of the window's pane in `list` and draws its first screen.
void showFirstScreen(std::optional<FileList>& list, WindowState& window, WindowFocus& focus)
{
    list.emplace(window, window.activeTab()->activePane(), focus);
    list->resize(1000, 800);
    list->show();
    list->repaint();
}

// One first visit of the pane's folder as a table, its values forgotten
// before: the time until the first screen is drawn with the values of every
// visible row, whether the first paint already held them, and the time until
// the store holds `holding` files' values.
struct TableVisit {
    double firstScreenMs = 0;
    bool valuesInFirstPaint = false;
    double allValuesMs = 0;
    // The files of the rows in view, whose values the first screen had to read.
    QList<FileItem> inView;
    const char* error = nullptr;
};

// The bare read of the files' values, one after another on this thread: what
// a table's first screen must read that a list's does not.
double readMilliseconds(const QList<FileItem>& files)
{
    QElapsedTimer clock;
    clock.start();
    qsizetype read = 0;
    for (const FileItem& file : files)
        read += FileProperties::readStoredIfReadable(file.url, file.isFolder) ? 1 : 0;
    benchmark::DoNotOptimize(read);
    return double(clock.nsecsElapsed()) / 1e6;
}

TableVisit visitTable(WindowState& window, WindowFocus& focus, qsizetype holding)
{
    FileProperties& store = FileProperties::shared();
    forgetValues();
    TableVisit visit;
    QElapsedTimer clock;
    clock.start();
    std::optional<FileList> list;
    showFirstScreen(list, window, focus);
    auto* host = list->findChild<TableLayout*>();
    TableGrid* grid = host ? host->grid() : nullptr;
    if (!grid) {
        visit.error = "the table was not shown";
        return visit;
    }
    // Values read in time are drawn in the first paint; later ones take the
    // table's own refresh (column types guessed from the values) and a second paint.
    visit.valuesInFirstPaint = visibleValuesLoaded(*grid);
    if (!visit.valuesInFirstPaint) {
        QEventLoop loop;
        QObject::connect(&store, &FileProperties::revisionChanged, &loop, [&] {
            if (visibleValuesLoaded(*grid))
                loop.quit();
        });
        QTimer::singleShot(20'000, &loop, &QEventLoop::quit);
        loop.exec();
        if (!visibleValuesLoaded(*grid)) {
            visit.error = "the values did not arrive";
            return visit;
        }
        QCoreApplication::processEvents();
        list->repaint();
    }
    visit.firstScreenMs = double(clock.nsecsElapsed()) / 1e6;
    {
        VirtualList* rows = grid->list();
        const QRectF view = rows->viewportRect();
        for (int index = rows->row(view.top()); index <= rows->row(view.bottom()) && index < grid->items().size(); ++index)
            visit.inView.append(grid->items().at(index));
    }
    // The rest of the folder loads before the next visit empties the store again.
    for (int turn = 0; store.values().size() < holding && turn < 20'000; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    visit.allValuesMs = double(clock.nsecsElapsed()) / 1e6;
    // Taking the view down is not part of its first screen.
    return visit;
}

// One first screen of the pane's folder in its list layout.
double visitList(WindowState& window, WindowFocus& focus)
{
    QElapsedTimer clock;
    clock.start();
    std::optional<FileList> list;
    showFirstScreen(list, window, focus);
    return double(clock.nsecsElapsed()) / 1e6;
}

// The window on the notes folder shown as a table, once shown to set up
// what any first view pays once, and how many files hold values once the
// whole folder is loaded.
struct TableSetup {
    std::unique_ptr<WindowState> window;
    qsizetype holding = 0;
};

std::optional<TableSetup> setUpTable(benchmark::State& state, WindowFocus& focus)
{
    const QString folder = notesFolder();
    showColumns(folder);
    TableSetup setup{std::make_unique<WindowState>(folder)};
    PaneState& pane = *setup.window->activeTab()->activePane();
    choose(pane, ViewMode::table);
    if (!shows<TableLayout>(*setup.window, focus, [](TableLayout* host) { return host->grid(); })) {
        state.SkipWithError("the table was not shown");
        return std::nullopt;
    }
    auto load = FileProperties::shared().load(pane.unsortedItems());
    QCoro::waitFor(load);
    setup.holding = FileProperties::shared().values().size();
    return setup;
}

void BM_TableFirstScreen(benchmark::State& state)
{
    WindowFocus focus;
    std::optional<TableSetup> setup = setUpTable(state, focus);
    if (!setup)
        return;
    double all = 0;
    int drawnFirst = 0;
    for (auto _ : state) {
        const TableVisit visit = visitTable(*setup->window, focus, setup->holding);
        if (visit.error) {
            state.SkipWithError(visit.error);
            return;
        }
        state.SetIterationTime(visit.firstScreenMs / 1e3);
        drawnFirst += visit.valuesInFirstPaint ? 1 : 0;
        all += visit.allValuesMs;
    }
    state.counters["items"] = double(setup->window->activeTab()->activePane()->items().size());
    state.counters["values_in_first_paint"] = benchmark::Counter(drawnFirst, benchmark::Counter::kAvgIterations);
    state.counters["all_values_ms"] = benchmark::Counter(all, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TableFirstScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_ListFirstScreen(benchmark::State& state)
{
    const QString folder = notesFolder();
    WindowState window(folder);
    PaneState& pane = *window.activeTab()->activePane();
    choose(pane, ViewMode::list);
    WindowFocus focus;
    for (auto _ : state)
        state.SetIterationTime(visitList(window, focus) / 1e3);
    state.counters["items"] = double(pane.items().size());
}
BENCHMARK(BM_ListFirstScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The cold table's first screen against the list's of the same folder,
// alternating within each iteration (which goes first alternates too), so
// that both meet the same load of a shared machine: the medians of both and
// of the ratio of each pair (target: at most 1.5).
void BM_TableBesideList(benchmark::State& state)
{
    WindowFocus focus;
    std::optional<TableSetup> setup = setUpTable(state, focus);
    if (!setup)
        return;
    PaneState& pane = *setup->window->activeTab()->activePane();
    std::vector<double> tables, lists, ratios, reads;
    int drawnFirst = 0;
    bool tableFirst = false;
    for (auto _ : state) {
        tableFirst = !tableFirst;
        double list = 0;
        TableVisit table;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == tableFirst) {
                choose(pane, ViewMode::table);
                table = visitTable(*setup->window, focus, setup->holding);
            } else {
                choose(pane, ViewMode::list);
                list = visitList(*setup->window, focus);
            }
        }
        if (table.error) {
            state.SkipWithError(table.error);
            return;
        }
        state.SetIterationTime(table.firstScreenMs / 1e3);
        tables.push_back(table.firstScreenMs);
        lists.push_back(list);
        reads.push_back(readMilliseconds(table.inView));
        ratios.push_back(table.firstScreenMs / list);
        drawnFirst += table.valuesInFirstPaint ? 1 : 0;
    }
    state.counters["table_ms"] = BenchSupport::median(tables);
    state.counters["list_ms"] = BenchSupport::median(lists);
    state.counters["ratio"] = BenchSupport::median(ratios);
    state.counters["visible_read_ms"] = BenchSupport::median(reads);
    state.counters["values_in_first_paint"] = benchmark::Counter(drawnFirst, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TableBesideList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

void BM_TablePageScroll(benchmark::State& state)
{
    const QString folder = notesFolder();
    showColumns(folder);
    WindowState window(folder);
    PaneState& pane = *window.activeTab()->activePane();
    choose(pane, ViewMode::table);
    auto load = FileProperties::shared().load(pane.items());
    QCoro::waitFor(load);
    WindowFocus focus;
    double longest = 0;
    double longestCPU = 0;
    int frames = 0;
    for (auto _ : state) {
        FileList list(window, window.activeTab()->activePane(), focus);
        list.resize(1000, 800);
        list.show();
        QCoreApplication::processEvents();
        auto* host = list.findChild<TableLayout*>();
        for (int turn = 0; (!host || !host->grid() || !host->grid()->list()) && turn < 200; ++turn) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            host = list.findChild<TableLayout*>();
        }
        if (!host || !host->grid() || !host->grid()->list()) {
            state.SkipWithError("the table was not shown");
            return;
        }
        QScrollBar* bar = host->grid()->list()->verticalScrollBar();
        for (int page = 0; page < 200 && bar->value() < bar->maximum(); ++page) {
            QElapsedTimer wall;
            wall.start();
            const double cpu = threadMilliseconds();
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            list.repaint();
            longest = std::max(longest, double(wall.nsecsElapsed()) / 1e6);
            longestCPU = std::max(longestCPU, threadMilliseconds() - cpu);
            ++frames;
        }
    }
    state.counters["frames"] = frames;
    state.counters["longest_frame_ms"] = longest;
    state.counters["longest_frame_cpu_ms"] = longestCPU;
}
BENCHMARK(BM_TablePageScroll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void sortBench(benchmark::State& state, bool byProperty)
{
    const QString folder = notesFolder();
    PaneState pane(folder);
    waitLoaded(pane);
    auto load = FileProperties::shared().load(pane.items());
    QCoro::waitFor(load);
    // Each turn flips the order, starting with the one the pane does not have
    // (a sort that changes nothing re-arranges nothing and would never be seen).
    bool ascending = true;
    for (auto _ : state) {
        ascending = !ascending;
        QEventLoop loop;
        bool arranged = false;
        QObject::connect(&pane, &PaneState::itemsChanged, &loop, [&] {
            arranged = true;
            loop.quit();
        });
        if (byProperty)
            pane.sort(QStringLiteral("rank"), ascending);
        else
            pane.sort(SortKey::name, ascending);
        if (!arranged) {
            QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (!arranged) {
            state.SkipWithError("the pane did not re-arrange");
            return;
        }
    }
    state.counters["items"] = double(pane.items().size());
}

void BM_SortByProperty(benchmark::State& state)
{
    sortBench(state, true);
}
BENCHMARK(BM_SortByProperty)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_SortByName(benchmark::State& state)
{
    sortBench(state, false);
}
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

constexpr int boardNotes = 1'000;
constexpr int calendarNotes = 2'000;
constexpr int galleryPictures = 2'000;

QString boardFolder()
{
    return BenchSupport::benchFolder(QStringLiteral("board"), [](const QString& root) {
        for (int i = 0; i < boardNotes; ++i) {
            QFile file(root + QStringLiteral("/card-%1.md").arg(i, 4, 10, QLatin1Char('0')));
            if (file.open(QIODevice::WriteOnly))
                file.write("---\nstage: Stage " + QByteArray::number(i % 9) + "\nrank: " + QByteArray::number(i)
                           + "\nowner: person " + QByteArray::number(i % 17) + "\n---\nCard\n");
        }
    });
}

// Notes dated in the current month, the month a calendar first shows.
QString calendarFolder()
{
    const QDate today = QDate::currentDate();
    const QByteArray month = QStringLiteral("%1-%2-")
                                 .arg(today.year(), 4, 10, QLatin1Char('0'))
                                 .arg(today.month(), 2, 10, QLatin1Char('0'))
                                 .toUtf8();
    return BenchSupport::benchFolder(QStringLiteral("calendar"), [month](const QString& root) {
        for (int i = 0; i < calendarNotes; ++i) {
            QFile file(root + QStringLiteral("/event-%1.md").arg(i, 4, 10, QLatin1Char('0')));
            if (file.open(QIODevice::WriteOnly))
                file.write("---\ndue: " + month + QByteArray::number(10 + i % 18) + "\n---\nEvent\n");
        }
    });
}

QString picturesFolder()
{
    return BenchSupport::benchFolder(QStringLiteral("pictures"), [](const QString& root) {
        for (int i = 0; i < galleryPictures; ++i) {
            QImage image(320, 240, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i % 360, 160, 220));
            image.save(root + QStringLiteral("/picture-%1.png").arg(i, 4, 10, QLatin1Char('0')));
        }
    });
}

// Times the first screen of `folder` in a table pane with `layout` (none: the icon grid).
void layoutFirstScreen(benchmark::State& state, const QString& folder, const std::optional<QString>& layout,
                       const std::function<void(FileProperties::FolderColumns&)>& settings)
{
    FileProperties::shared().update(folder, [&](FileProperties::FolderColumns& columns) {
        settings(columns);
        columns.layout = layout;
    });
    WindowState window(folder);
    PaneState& pane = *window.activeTab()->activePane();
    choose(pane, layout ? ViewMode::table : ViewMode::grid);
    auto load = FileProperties::shared().load(pane.items());
    QCoro::waitFor(load);
    WindowFocus focus;
    const bool shown = layout == QStringLiteral("board")
        ? shows<TableLayout>(window, focus, [](TableLayout* host) { return host->board(); })
        : layout == QStringLiteral("calendar")
        ? shows<TableLayout>(window, focus, [](TableLayout* host) { return host->calendar(); })
        : !shows<TableLayout>(window, focus);
    if (!shown) {
        state.SkipWithError("the layout was not shown");
        return;
    }
    for (auto _ : state) {
        FileList list(window, window.activeTab()->activePane(), focus);
        list.resize(1200, 800);
        list.show();
        list.repaint();
    }
    state.counters["items"] = double(pane.items().size());
}

void boardSettings(FileProperties::FolderColumns& columns)
{
    columns.shown = {"stage", "rank", "owner"};
    columns.types.insert("stage", PropertyType::select);
    QStringList stages;
    for (int i = 0; i < 8; ++i)
        stages.append(QStringLiteral("Stage %1").arg(i));
    columns.options.insert("stage", stages);
}

void calendarSettings(FileProperties::FolderColumns& columns)
{
    columns.shown = {"due"};
    columns.types.insert("due", PropertyType::date);
}

void BM_BoardFirstScreen(benchmark::State& state)
{
    layoutFirstScreen(state, boardFolder(), QStringLiteral("board"), boardSettings);
}
BENCHMARK(BM_BoardFirstScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_BoardFolderGridFirstScreen(benchmark::State& state)
{
    layoutFirstScreen(state, boardFolder(), std::nullopt, boardSettings);
}
BENCHMARK(BM_BoardFolderGridFirstScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CalendarFirstScreen(benchmark::State& state)
{
    layoutFirstScreen(state, calendarFolder(), QStringLiteral("calendar"), calendarSettings);
}
BENCHMARK(BM_CalendarFirstScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CalendarFolderGridFirstScreen(benchmark::State& state)
{
    layoutFirstScreen(state, calendarFolder(), std::nullopt, calendarSettings);
}
BENCHMARK(BM_CalendarFolderGridFirstScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_GalleryCovers(benchmark::State& state)
{
    const QString folder = picturesFolder();
    FileProperties::shared().update(folder, [](FileProperties::FolderColumns& columns) { columns.layout = "gallery"; });
    WindowState window(folder);
    PaneState& pane = *window.activeTab()->activePane();
    choose(pane, ViewMode::table);
    WindowFocus focus;
    // The pane lies in a window already on screen, as when a folder is
    // switched to the gallery: a new window's first paint is not the gallery's.
    QWidget screen;
    screen.resize(1200, 800);
    screen.show();
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    double longest = 0;
    double longestCPU = 0;
    int covers = 0;
    int shown = 0;
    for (auto _ : state) {
        FileList list(window, window.activeTab()->activePane(), focus, &screen);
        list.resize(1200, 800);
        list.show();
        // The main thread's stretches: the gaps between turns of a 1 ms timer.
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        double lastCPU = threadMilliseconds();
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, double(now - last));
            last = now;
            const double cpu = threadMilliseconds();
            longestCPU = std::max(longestCPU, cpu - lastCPU);
            lastCPU = cpu;
        });
        tick.start(1);
        GalleryView* gallery = nullptr;
        for (int turn = 0; !gallery && turn < 200; ++turn) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            gallery = list.findChild<GalleryView*>();
        }
        if (!gallery) {
            state.SkipWithError("the gallery was not shown");
            return;
        }
        // Pages down through the gallery, letting covers arrive between pages.
        QScrollBar* bar = gallery->verticalScrollBar();
        for (int page = 0; page < 40 && bar->value() < bar->maximum(); ++page) {
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            QElapsedTimer wait;
            wait.start();
            while (wait.elapsed() < 100)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        tick.stop();
        covers = 0;
        shown = 0;
        for (GalleryCover* cover : list.findChildren<GalleryCover*>()) {
            if (!cover->isVisible())
                continue;
            ++shown;
            covers += cover->look() == GalleryCover::Look::picture ? 1 : 0;
        }
    }
    state.counters["longest_stall_ms"] = longest;
    state.counters["longest_stall_cpu_ms"] = longestCPU;
    state.counters["covers"] = covers;
    state.counters["covers_shown"] = shown;
}
BENCHMARK(BM_GalleryCovers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Qt's hash of a text of `length` UTF-16 units with QHash's seed, beside a
// walk of a file's six values by name as `FileProperties::pick` does (how a
// table finds a row's values): property names are mostly under eight units,
// which Qt 6.4 hashes many times slower than longer texts on processors with
// VAES and AVX-512.
void BM_TextHash(benchmark::State& state)
{
    const QString text(int(state.range(0)), QLatin1Char('k'));
    const size_t seed = QHashSeed::globalSeed();
    size_t sum = 0;
    for (auto _ : state) {
        sum += qHash(text, seed);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_TextHash)->Arg(3)->Arg(7)->Arg(8)->Arg(16);

void BM_PickSixValues(benchmark::State& state)
{
    FileProperties::Properties values;
    const QStringList keys{"status", "rank", "due", "done", "owner", "tags"};
    for (const QString& key : keys)
        values.insert(key, PropertyValue::text(key));
    const bool byLookUp = state.range(0) != 0;
    qsizetype found = 0;
    for (auto _ : state) {
        if (byLookUp) {
            for (const QString& key : keys)
                found += values.constFind(key) != values.constEnd() ? 1 : 0;
        } else {
            FileProperties::pick(values, keys, [&](qsizetype, const PropertyValue&) { ++found; });
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(byLookUp ? "a look-up per key" : "one walk by name");
}
BENCHMARK(BM_PickSixValues)->Arg(1)->Arg(0);

} // namespace
