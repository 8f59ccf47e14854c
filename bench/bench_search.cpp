// Name search over a tree of 200,000 files in 20,000 folders: Spotlight's
// parallel walk against `fdfind -u -g '*NAME*' DIR`, and how fast a running
// query returns once cancelled.
#include "BenchSupport.h"

#include "services/folders/Spotlight.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int topFolders = 100;
constexpr int foldersPerTop = 199;   // 100 + 100 × 199 = 20,000 folders
constexpr int filesPerFolder = 10;   // 200,000 files
// Kept in lower case: fdfind ignores case only while its pattern has no capital letter. makeTree
// spells the word out for itself, so a new name has to be put there as well.
const char* const searchedName = "needle";

// One running number names the files across all folders, so names never repeat and each run makes
// the same tree. File 7 becomes song-7-Needle.txt and file 107 song-107-needle.txt; in 200,000
// files that gives 2,000 matches, half of them with the capital.
void makeTree(const QString& root)
{
    static const char* extensions[] = {".txt", ".jpg", ".md", ".cpp", ".png", ".json", ".pdf", ".log", "", ".h"};
    static const char* words[] = {"notes", "photo", "report", "draft", "scan", "mail", "plan", "song", "clip", "sheet"};
    int fileNumber = 0;
    const auto fill = [&](const QByteArray& folder) {
        for (int i = 0; i < filesPerFolder; ++i, ++fileNumber) {
            // One file in a hundred carries the searched name, in varying case.
            QByteArray name = QByteArray(words[fileNumber % 10]) + '-' + QByteArray::number(fileNumber);
            if (fileNumber % 100 == 7)
                name += fileNumber % 200 == 7 ? "-Needle" : "-needle";
            // Dividing by ten first keeps the ending apart from the word: the ten files of a
            // folder take all ten words and share one ending.
            name += extensions[(fileNumber / 10) % 10];
            const QByteArray path = folder + '/' + name;
            // A file that can't be made is left out without a word, but its number is still used
            // up, so later names don't shift.
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd >= 0) {
                // Every fifth file holds 19 bytes and the rest stay empty. The text must not
                // contain the phrase BM_CancelLatency looks for, or that query would have results.
                if (fileNumber % 5 == 0)
                    (void)::write(fd, "some words of text\n", 19);
                ::close(fd);
            }
        }
    };
    const QByteArray base = QFile::encodeName(root);
    for (int t = 0; t < topFolders; ++t) {
        const QByteArray top = base + "/area-" + QByteArray::number(t);
        ::mkdir(top.constData(), 0755);
        // The folder has to exist by now, since open() makes no parent folders. Files go in at
        // both levels, ten to a folder.
        fill(top);
        for (int s = 0; s < foldersPerTop; ++s) {
            const QByteArray sub = top + "/folder-" + QByteArray::number(s);
            ::mkdir(sub.constData(), 0755);
            fill(sub);
        }
    }
}

QString tree()
{
    return BenchSupport::benchFolder(makeTree);
}

MetadataPredicate namePredicate()
{
    // Ignoring case is needed to find both spellings; an exact match would give 1,000 of the 2,000
    // names and no longer agree with fdfind.
    return MetadataPredicate::comparison(MetadataKeys::fsName, MetadataPredicate::Operator::like,
                                         QStringLiteral("*%1*").arg(QLatin1String(searchedName)),
                                         MetadataPredicate::caseInsensitive | MetadataPredicate::diacriticInsensitive);
}

void BM_SpotlightNameSearch(benchmark::State& state)
{
    const QString root = tree();
    qsizetype count = 0;
    for (auto _ : state) {
        const QStringList found = QCoro::waitFor(Spotlight::run(namePredicate(), QStringList{root}, INT_MAX));
        count = found.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["results"] = double(count);
}

void BM_FdFind(benchmark::State& state)
{
    const QString root = tree();
    if (!BenchSupport::haveProgram(QStringLiteral("fdfind"))) {
        state.SkipWithError("fdfind is not installed (Debian package fd-find)");
        return;
    }
    // -u also takes in hidden and ignored files, and -g reads the pattern as a glob over the whole
    // file name, hence the stars on both sides.
    const QStringList arguments{QStringLiteral("fdfind"), QStringLiteral("-u"), QStringLiteral("-g"),
                                QStringLiteral("*%1*").arg(QLatin1String(searchedName)), root};
    for (auto _ : state)
        BenchSupport::runQuietly(arguments);
    // The same result count as the search above, checked outside the timing.
    QProcess fd;
    // Run once more with its output kept: fdfind prints one path a line, so the line breaks are
    // the results.
    fd.start(arguments.first(), arguments.mid(1));
    fd.waitForFinished(-1);
    state.counters["results"] = double(fd.readAllStandardOutput().count('\n'));
}

// Time from cancelling a running query to the awaiting caller having its
// (empty) answer. The query searches file contents, which takes far longer
// than the delay before the cancel.
void BM_CancelLatency(benchmark::State& state)
{
    const QString root = tree();
    const MetadataPredicate content = MetadataPredicate::comparison(
        MetadataKeys::textContent, MetadataPredicate::Operator::like, QStringLiteral("*no such words*"),
        MetadataPredicate::caseInsensitive | MetadataPredicate::diacriticInsensitive);
    const int delayMs = int(state.range(0));
    for (auto _ : state) {
        CancelFlag cancel;
        QElapsedTimer clock;
        QTimer::singleShot(delayMs, [&] {
            // Started inside the timer's callback, just before the cancel, so the delay itself is
            // not part of the figure.
            clock.start();
            cancel.cancel();
        });
        const QStringList found = QCoro::waitFor(Spotlight::run(content, QStringList{root}, INT_MAX, std::nullopt, cancel));
        // A clock that was never started means the query returned before the timer fired; -1
        // carries that to the check below.
        const qint64 nanoseconds = clock.isValid() ? clock.nsecsElapsed() : -1;
        if (nanoseconds < 0 || !found.isEmpty()) {
            state.SkipWithError("the query ended before it was cancelled");
            return;
        }
        state.SetIterationTime(double(nanoseconds) / 1e9);
    }
}

} // namespace

// Wall time, because the main thread's processor time would miss work done on other threads or,
// for fdfind, in a child process.
BENCHMARK(BM_SpotlightNameSearch)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_FdFind)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// The count is fixed because the library would otherwise choose it from the reported latency
// alone, and each short latency costs a full delay of 20 or 100 ms.
BENCHMARK(BM_CancelLatency)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
