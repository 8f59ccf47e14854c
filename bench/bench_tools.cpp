// The tool engines and their panels against the command-line tools that do
// the same job, each pair measured in the same run, on generated trees (or on
// TOLLIN_BENCH_DIR):
// - the duplicate finder against `jdupes -r` and `rmlint -T df`, and the Find
//   Duplicates panel from its opening to its groups drawn
//   (BM_DuplicatesPanel, target: within 1.2× BM_Duplicates), on 30,000 files
//   (about 1.2 GB; a fifth of them copies of others, most sizes shared by
//   files of other contents, some of those with equal first 64 KiB);
// - find in files against ripgrep alone (same arguments, output read from a
//   pipe), and the Find in Files panel from the end of the typing pause to
//   all its hits drawn (BM_FindInFilesPanel, target: within 1.2× BM_Ripgrep;
//   its counter first_hits_ms, the first hits drawn, target: under 100 ms,
//   beside ripgrep's own first output, BM_RipgrepFirstOutput), on 300,000
//   small text files in 30,000 folders;
// - the build-folder finder against `fdfind` listing the same folder names,
//   on 20,000 projects;
// - the treemap layout of 100,000 weights.
#include "BenchSupport.h"

#include "model/tools/DuplicatesPanel.h"
#include "model/tools/FindInFilesPanel.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "services/space/TreemapLayout.h"
#include "services/tools/BuildJunk.h"
#include "services/tools/ContentSearch.h"
#include "services/tools/Duplicates.h"
#include "support/concurrency/Delay.h"
#include "views/tools/DuplicatesPanelView.h"
#include "views/tools/FindInFilesPanelView.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// ---------------------------------------------------------------- data

quint64 nextRandom(quint64& state)
{
    quint64 z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// `size` bytes of a stream that depends only on `seed`.
void fillRandom(char* bytes, qint64 size, quint64 seed)
{
    quint64 state = seed;
    qint64 i = 0;
    for (; i + 8 <= size; i += 8) {
        const quint64 word = nextRandom(state);
        memcpy(bytes + i, &word, 8);
    }
    const quint64 last = nextRandom(state);
    memcpy(bytes + i, &last, size_t(size - i));
}

void writeWhole(const QByteArray& path, const char* bytes, qint64 size)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    for (qint64 done = 0; done < size;) {
        const ssize_t wrote = ::write(fd, bytes + done, size_t(size - done));
        if (wrote <= 0)
            break;
        done += wrote;
    }
    ::close(fd);
}

// A subfolder of the benchmark folder, filled by `make` on first use; with
// TOLLIN_BENCH_DIR every benchmark reads that folder instead.
QString dataFolder(const char* name, void (*make)(const QString&))
{
    if (!qEnvironmentVariableIsEmpty("TOLLIN_BENCH_DIR"))
        return BenchSupport::benchFolder({});
    const QString folder = BenchSupport::benchFolder([](const QString&) {}) + u'/' + QLatin1String(name);
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(folder);
        make(folder);
    }
    return folder;
}

constexpr int duplicateFiles = 30'000;
constexpr int duplicateFolders = 300; // 30 × 10, 100 files each

// 30,000 files: four in five have contents of their own, one in five is a copy
// of an earlier file. Sizes: 78 % small (1 to 40 KiB in whole KiB, so sizes
// collide a lot), 20 % medium (64 to 128 KiB in 16 KiB steps; half of them
// begin with one of four shared 64 KiB heads), 2 % large (256 to 768 KiB, any
// size). About 1.2 GB in all.
void makeDuplicateTree(const QString& root)
{
    struct Content {
        qint64 size;
        quint64 seed;
        int head; // -1: none shared
    };
    std::mt19937_64 random(2025);
    std::vector<Content> contents;
    contents.reserve(duplicateFiles);
    std::vector<char> buffer(1 << 20);
    const QByteArray base = QFile::encodeName(root);
    for (int i = 0; i < duplicateFiles; ++i) {
        Content content{};
        if (i > 100 && random() % 5 == 0) {
            content = contents[random() % contents.size()]; // a copy
        } else {
            const int kind = int(random() % 100);
            content.seed = quint64(i) * 7919 + 17;
            content.head = -1;
            if (kind < 78) {
                content.size = qint64(1 + random() % 40) * 1024;
            } else if (kind < 98) {
                content.size = 65'536 + qint64(random() % 5) * 16'384;
                if (random() % 2)
                    content.head = int(random() % 4);
            } else {
                content.size = 262'144 + qint64(random() % 524'288);
            }
        }
        contents.push_back(content);

        fillRandom(buffer.data(), content.size, content.seed);
        if (content.head >= 0)
            fillRandom(buffer.data(), 65'536, 1'000'003ull * quint64(content.head + 1));
        const int folder = i % duplicateFolders;
        const QByteArray top = base + "/set-" + QByteArray::number(folder / 10);
        const QByteArray sub = top + "/part-" + QByteArray::number(folder % 10);
        ::mkdir(top.constData(), 0755);
        ::mkdir(sub.constData(), 0755);
        writeWhole(sub + "/file-" + QByteArray::number(i) + ".dat", buffer.data(), content.size);
    }
}

constexpr int textTopFolders = 100;
constexpr int textFoldersPerTop = 299; // 100 + 100 × 299 = 30,000 folders
constexpr int textFilesPerFolder = 10; // 300,000 files

// 300,000 text files of about 600 bytes; one file in 200 holds the word
// "needle" once (1,500 matches, below the engine's limit).
void makeTextTree(const QString& root)
{
    static const char* words[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel",
                                  "india", "juliet", "kilo", "lima", "mike", "november", "oscar", "papa"};
    int fileNumber = 0;
    const auto fill = [&](const QByteArray& folder) {
        for (int i = 0; i < textFilesPerFolder; ++i, ++fileNumber) {
            QByteArray text;
            for (int line = 0; line < 12; ++line) {
                for (int word = 0; word < 8; ++word)
                    text += QByteArray(words[(fileNumber * 7 + line * 3 + word) % 16]) + ' ';
                if (line == 5 && fileNumber % 200 == 3)
                    text += "needle ";
                text += '\n';
            }
            const QByteArray path = folder + "/note-" + QByteArray::number(fileNumber) + ".txt";
            writeWhole(path, text.constData(), text.size());
        }
    };
    const QByteArray base = QFile::encodeName(root);
    for (int t = 0; t < textTopFolders; ++t) {
        const QByteArray top = base + "/area-" + QByteArray::number(t);
        ::mkdir(top.constData(), 0755);
        fill(top);
        for (int s = 0; s < textFoldersPerTop; ++s) {
            const QByteArray sub = top + "/folder-" + QByteArray::number(s);
            ::mkdir(sub.constData(), 0755);
            fill(sub);
        }
    }
}

constexpr int projectAreas = 100;
constexpr int projectsPerArea = 200; // 20,000 projects

void touch(const QByteArray& path)
{
    writeWhole(path, "x", 1);
}

// 20,000 projects of four kinds (JavaScript, Rust, Python, Gradle), each with
// its project file, a source tree three levels deep, a ".git" folder and the
// folders its tools generate (themselves holding a few entries).
void makeProjectTree(const QString& root)
{
    const QByteArray base = QFile::encodeName(root);
    for (int a = 0; a < projectAreas; ++a) {
        const QByteArray area = base + "/area-" + QByteArray::number(a);
        ::mkdir(area.constData(), 0755);
        for (int p = 0; p < projectsPerArea; ++p) {
            const QByteArray project = area + "/project-" + QByteArray::number(p);
            ::mkdir(project.constData(), 0755);
            QByteArray folder = project + "/src";
            ::mkdir(folder.constData(), 0755);
            for (int level = 0; level < 3; ++level) {
                touch(folder + "/main.c");
                touch(folder + "/util.c");
                folder += "/module";
                ::mkdir(folder.constData(), 0755);
            }
            ::mkdir((project + "/.git").constData(), 0755);
            touch(project + "/.git/HEAD");
            ::mkdir((project + "/.git/objects").constData(), 0755);
            touch(project + "/README.md");
            QList<QByteArray> generated;
            switch (p % 4) {
            case 0:
                touch(project + "/package.json");
                generated = {"node_modules", "dist", ".next"};
                break;
            case 1:
                touch(project + "/Cargo.toml");
                generated = {"target"};
                break;
            case 2:
                touch(project + "/pyproject.toml");
                generated = {".venv", "src/__pycache__", ".pytest_cache"};
                break;
            default:
                touch(project + "/build.gradle");
                generated = {"build", ".gradle"};
                break;
            }
            for (const QByteArray& name : generated) {
                const QByteArray path = project + '/' + name;
                ::mkdir(path.constData(), 0755);
                for (int i = 0; i < 3; ++i) {
                    ::mkdir((path + "/inner-" + QByteArray::number(i)).constData(), 0755);
                    touch(path + "/file-" + QByteArray::number(i));
                }
            }
        }
    }
}

// ---------------------------------------------------------------- tools

// Runs a command (optionally in `folder`) with its standard output read from
// a pipe and discarded, as a caller of the tool would read it.
bool runReadingOutput(const QStringList& arguments, const QString& folder = {}, double* firstOutput = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<QByteArray> storage;
    for (const QString& argument : arguments)
        storage.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& bytes : storage)
        argv.push_back(bytes.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const QByteArray where = QFile::encodeName(folder);
    if (!folder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, where.constData());
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (started != 0) {
        ::close(pipeFds[0]);
        return false;
    }
    char buffer[65536];
    bool first = true;
    while (::read(pipeFds[0], buffer, sizeof buffer) > 0) {
        if (first && firstOutput)
            *firstOutput = double(timer.nsecsElapsed()) / 1e9;
        first = false;
    }
    ::close(pipeFds[0]);
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status);
}

void measureTool(benchmark::State& state, const QStringList& command, const QString& folder = {})
{
    if (!BenchSupport::haveProgram(command.first())) {
        state.SkipWithError("the reference tool is not installed");
        return;
    }
    runReadingOutput(command, folder); // warm the caches
    for (auto _ : state)
        runReadingOutput(command, folder);
}

// ---------------------------------------------------------------- panels

// Delays that wait until the benchmark ends them: the typing pause of a panel
// ends when the benchmark says so, not after a timer on a loaded machine.
class HeldDelay final : public Delay {
public:
    HeldDelay() { held().append(this); }
    ~HeldDelay() override { held().removeOne(this); }
    void start(std::chrono::milliseconds, std::function<void()> action) override { m_action = std::move(action); }
    void cancel() override { m_action = nullptr; }
    bool isPending() const override { return bool(m_action); }

    // Runs every pending delayed call now.
    static void endAll()
    {
        for (HeldDelay* delay : QList<HeldDelay*>(held())) {
            auto action = std::move(delay->m_action);
            delay->m_action = nullptr;
            if (action)
                action();
        }
    }

private:
    static QList<HeldDelay*>& held()
    {
        static QList<HeldDelay*> delays;
        return delays;
    }
    std::function<void()> m_action;
};

struct HeldDelays {
    HeldDelays() { Delay::setFactory([] { return std::make_unique<HeldDelay>(); }); }
    ~HeldDelays() { Delay::setFactory({}); }
};

// A window-sized host that panels are drawn into, frame by frame.
struct PanelHost {
    PanelHost() : frame(1200, 800, QImage::Format_ARGB32_Premultiplied) { host.resize(1200, 800); }

    void drawFrame()
    {
        QCoreApplication::sendPostedEvents(); // layouts
        QPainter painter(&frame);
        host.render(&painter);
    }

    QWidget host;
    QImage frame;
};

// Runs the event loop until `done` holds.
template <typename Condition>
void waitUntil(Condition done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
}

// ---------------------------------------------------------------- duplicates

QString duplicateTree()
{
    return dataFolder("duplicates", makeDuplicateTree);
}

void BM_Duplicates(benchmark::State& state)
{
    const QString root = duplicateTree();
    Duplicates::Scan scan = Duplicates::find(root, 1, 300'000); // warm the caches
    for (auto _ : state) {
        scan = Duplicates::find(root, 1, 300'000);
        benchmark::DoNotOptimize(scan);
    }
    qint64 wasted = 0;
    qint64 copies = 0;
    for (const Duplicates::Group& group : scan.groups) {
        wasted += group.wasted();
        copies += group.files.size() - 1;
    }
    state.counters["files"] = double(scan.files);
    state.counters["groups"] = double(scan.groups.size());
    state.counters["copies"] = double(copies);
    state.counters["wastedMB"] = double(wasted) / 1e6;
}

// The panel as the window opens it: from its creation (which starts the
// scan), through the frame drawn as it opens (the card, its spinner) while
// the scan runs, to its groups drawn.
void BM_DuplicatesPanel(benchmark::State& state)
{
    const QString root = duplicateTree();
    (void)Duplicates::find(root, 1, DuplicatesPanel::fileLimit); // warm the caches
    WindowState window(root);
    WindowFocus focus;
    PanelHost host;
    qsizetype lines = 0;
    for (auto _ : state) {
        DuplicatesPanelView view(window, root, focus, &host.host);
        view.resize(host.host.size());
        host.drawFrame();
        waitUntil([&] { return view.panel().scan().has_value(); });
        host.drawFrame();
        lines = view.lines().size();
    }
    state.counters["lines"] = double(lines);
}

void BM_Jdupes(benchmark::State& state)
{
    measureTool(state, {"jdupes", "-r", "-q", duplicateTree()});
}

// rmlint takes a virtual disk for a rotational one and then calls fsync on
// every file to read its extents (about 40 s here); without that it runs as
// it does on solid-state disks.
void BM_Rmlint(benchmark::State& state)
{
    measureTool(state, {"rmlint", "-T", "df", "--without-fiemap", "-o", "fdupes", duplicateTree()});
}

// ---------------------------------------------------------------- find in files

QString textTree()
{
    return dataFolder("text", makeTextTree);
}

const char* const searchedWord = "needle";

void BM_ContentSearch(benchmark::State& state)
{
    const QString root = textTree();
    if (!ContentSearch::ripgrep()) {
        state.SkipWithError("ripgrep is not installed");
        return;
    }
    qsizetype matches = 0;
    const auto search = [&] {
        const auto update = [&](const QList<ContentSearch::FileMatches>& found, bool isDone) {
            if (!isDone)
                return;
            matches = 0;
            for (const auto& file : found)
                matches += file.matches.size();
        };
        QCoro::waitFor(ContentSearch::run(QString::fromLatin1(searchedWord), root, {}, false, update));
    };
    search(); // warm the caches
    for (auto _ : state)
        search();
    state.counters["matches"] = double(matches);
}

// The panel after the query "needle" was typed: from the end of the typing
// pause (the search starts) to every hit drawn, with the time to the first
// hits drawn as a counter.
void BM_FindInFilesPanel(benchmark::State& state)
{
    const QString root = textTree();
    if (!ContentSearch::ripgrep()) {
        state.SkipWithError("ripgrep is not installed");
        return;
    }
    HeldDelays delays;
    WindowState window(root);
    WindowFocus focus;
    PanelHost host;
    double longestFirst = 0;
    double totalFirst = 0;
    int searches = 0;
    qsizetype lines = 0;
    const auto search = [&](bool timed) {
        FindInFilesPanelView view(window, root, focus, &host.host);
        view.resize(host.host.size());
        host.drawFrame();
        // What typing the word does: the field shows it and the panel takes it.
        view.field()->setText(QString::fromLatin1(searchedWord));
        view.panel().setQuery(view.field()->text());
        QElapsedTimer timer;
        timer.start();
        HeldDelay::endAll();
        waitUntil([&] { return !view.lines().isEmpty() || !view.panel().isSearching(); });
        host.drawFrame();
        const double first = double(timer.nsecsElapsed()) / 1e6;
        waitUntil([&] { return !view.panel().isSearching(); });
        host.drawFrame();
        const double all = double(timer.nsecsElapsed()) / 1e9;
        lines = view.lines().size();
        if (timed) {
            state.SetIterationTime(all);
            longestFirst = std::max(longestFirst, first);
            totalFirst += first;
            ++searches;
        }
    };
    search(false); // warm the caches
    for (auto _ : state)
        search(true);
    state.counters["first_hits_ms"] = searches ? totalFirst / searches : 0;
    state.counters["longest_first_hits_ms"] = longestFirst;
    state.counters["lines"] = double(lines);
}

void BM_Ripgrep(benchmark::State& state)
{
    const QString root = textTree();
    const ContentSearch::Command command =
        ContentSearch::command(QString::fromLatin1(searchedWord), root, {}, false, {std::nullopt, ContentSearch::ripgrep()});
    measureTool(state, QStringList{command.tool} + command.arguments, root);
}

// ripgrep alone from its start to its first output (the first hits it has to
// give), beside the panel's first_hits_ms.
void BM_RipgrepFirstOutput(benchmark::State& state)
{
    const QString root = textTree();
    const ContentSearch::Command command =
        ContentSearch::command(QString::fromLatin1(searchedWord), root, {}, false, {std::nullopt, ContentSearch::ripgrep()});
    if (!BenchSupport::haveProgram(command.tool)) {
        state.SkipWithError("the reference tool is not installed");
        return;
    }
    const QStringList arguments = QStringList{command.tool} + command.arguments;
    runReadingOutput(arguments, root); // warm the caches
    for (auto _ : state) {
        double first = 0;
        runReadingOutput(arguments, root, &first);
        state.SetIterationTime(first);
    }
}

// ---------------------------------------------------------------- build folders

QString projectTree()
{
    return dataFolder("projects", makeProjectTree);
}

void BM_BuildJunk(benchmark::State& state)
{
    const QString root = projectTree();
    QList<BuildJunk::Found> found = BuildJunk::find(root, 7); // warm the caches
    for (auto _ : state) {
        found = BuildJunk::find(root, 7);
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found.size());
}

void BM_Fdfind(benchmark::State& state)
{
    QStringList names;
    for (const BuildJunk::Rule& rule : BuildJunk::rules())
        names.append(QRegularExpression::escape(rule.name));
    const QString pattern = "^(" + names.join(u'|') + ")$";
    measureTool(state, {"fdfind", "-u", "-t", "d", "--prune", "--max-depth", "7", "-E", ".git", "-E", "Library",
                        pattern, projectTree()});
}

// ---------------------------------------------------------------- treemap

void BM_TreemapLayout(benchmark::State& state)
{
    std::mt19937_64 random(24);
    std::lognormal_distribution<double> sizes(10, 3); // byte counts, a long tail
    QList<double> weights;
    weights.reserve(100'000);
    for (int i = 0; i < 100'000; ++i)
        weights.append(std::max(1.0, std::round(sizes(random))));
    std::sort(weights.begin(), weights.end(), std::greater<>());
    const QRectF area(0, 0, 1200, 800);
    for (auto _ : state) {
        QList<QRectF> rects = Treemap::layout(weights, area);
        benchmark::DoNotOptimize(rects);
    }
}

} // namespace

// Processor time of the whole process (every thread of the scan), so that the
// pair can be compared on a loaded machine too; run them with
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true.
BENCHMARK(BM_Duplicates)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(5);
BENCHMARK(BM_DuplicatesPanel)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(5);
BENCHMARK(BM_Jdupes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Rmlint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ContentSearch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_FindInFilesPanel)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_Ripgrep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_RipgrepFirstOutput)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_BuildJunk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_Fdfind)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_TreemapLayout)->Unit(benchmark::kMillisecond)->UseRealTime();
