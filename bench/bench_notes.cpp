// Notes at vault scale: resolving 1,000 wikilinks (the time per link is the
// figure beside fdfind, which runs for a sample of the names) and finding the references
// to one note in a vault of 20,000 notes, beside `fdfind -g NAME.md` per name
// and `rg -l -F` of the same text over the vault.
#include "BenchSupport.h"

#include "services/notes/Mentions.h"
#include "services/notes/Notes.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>

namespace {

constexpr int noteCount = 20'000;
constexpr int notesPerFolder = 100;
constexpr int linkCount = 1'000;
// The note whose references are looked up; every 100th note links to it (the search keeps at most 300).
constexpr int referencedNote = 4'242;

QString noteName(int index)
{
    return QStringLiteral("note-%1").arg(index, 5, 10, QLatin1Char('0'));
}

// A vault of 200 folders of 100 notes; each note a few paragraphs with two
// wikilinks to other notes, and every 100th one links the referenced note.
void makeVault(const QString& root)
{
    QDir().mkpath(root + QStringLiteral("/vault/.obsidian"));
    for (int i = 0; i < noteCount; ++i) {
        const QString folder = root + QStringLiteral("/vault/topic-%1").arg(i / notesPerFolder, 3, 10, QLatin1Char('0'));
        if (i % notesPerFolder == 0)
            QDir().mkpath(folder);
        QByteArray text = "# " + noteName(i).toUtf8() + "\n\n";
        for (int paragraph = 0; paragraph < 6; ++paragraph)
            text += "Some words about the project, its plans and the meetings of the week, written down quickly. ";
        text += "\n\nSee [[" + noteName((i * 7 + 13) % noteCount).toUtf8() + "]] and [["
            + noteName((i * 31 + 5) % noteCount).toUtf8() + "]].\n";
        if (i % 100 == 0 && i != referencedNote)
            text += "- [ ] Follow up on [[" + noteName(referencedNote).toUtf8() + "]]\n";
        QFile file(folder + u'/' + noteName(i) + QStringLiteral(".md"));
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }
}

// The home folder holding the vault: the reference search covers the home folder.
QString home()
{
    static const QString root = [] {
        const QString made = BenchSupport::benchFolder(QStringLiteral("vault"), makeVault);
        qputenv("HOME", QFile::encodeName(made));
        return made;
    }();
    return root;
}

QString vault()
{
    return home() + QStringLiteral("/vault");
}

// The note the links are resolved from, in the first folder; the names it
// resolves lie in other folders, so each takes the walk of the vault.
QString linkingNote()
{
    return vault() + QStringLiteral("/topic-000/") + noteName(0) + QStringLiteral(".md");
}

int linkedNote(int link)
{
    return (link * 19 + notesPerFolder) % noteCount;
}

void BM_ResolveWikilinks(benchmark::State& state)
{
    const QString from = linkingNote();
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (int link = 0; link < linkCount; ++link) {
            const std::optional<QString> file = QCoro::waitFor(Notes::resolve(noteName(linkedNote(link)), from));
            found += file.has_value();
        }
    }
    if (found != linkCount)
        state.SkipWithError("a wikilink did not resolve");
    state.counters["per_link"] = benchmark::Counter(double(linkCount), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FdFindPerName(benchmark::State& state)
{
    const QString root = vault();
    if (!BenchSupport::haveProgram(QStringLiteral("fdfind"))) {
        state.SkipWithError("fdfind is not installed (Debian package fd-find)");
        return;
    }
    // A process per name: a sample of the names is enough for the time per name.
    constexpr int sampled = 50;
    for (auto _ : state)
        for (int link = 0; link < sampled; ++link)
            BenchSupport::runQuietly({QStringLiteral("fdfind"), QStringLiteral("-g"),
                                      noteName(linkedNote(link)) + QStringLiteral(".md"), root});
    state.counters["per_link"] = benchmark::Counter(double(sampled), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_References(benchmark::State& state)
{
    const QString target = vault() + QStringLiteral("/topic-042/") + noteName(referencedNote) + QStringLiteral(".md");
    qsizetype notes = 0;
    for (auto _ : state) {
        const Mentions::References found = QCoro::waitFor(Mentions::references(target));
        notes = found.notes.size();
        benchmark::DoNotOptimize(found);
    }
    // Every 100th note, and the few whose two links happen to name it.
    if (notes < noteCount / 100)
        state.SkipWithError(("the references are incomplete: " + std::to_string(notes)).c_str());
    state.counters["notes"] = double(notes);
}

void BM_RipgrepReferences(benchmark::State& state)
{
    const QString root = vault();
    if (!BenchSupport::haveProgram(QStringLiteral("rg"))) {
        state.SkipWithError("rg is not installed (Debian package ripgrep)");
        return;
    }
    const QStringList arguments{QStringLiteral("rg"), QStringLiteral("-l"), QStringLiteral("-F"), noteName(referencedNote), root};
    for (auto _ : state)
        BenchSupport::runQuietly(arguments);
    QProcess rg;
    rg.start(arguments.first(), arguments.mid(1));
    rg.waitForFinished(-1);
    state.counters["notes"] = double(rg.readAllStandardOutput().count('\n'));
}

} // namespace

BENCHMARK(BM_ResolveWikilinks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_FdFindPerName)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_References)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_RipgrepReferences)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
