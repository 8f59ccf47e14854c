// The preview engines beside their reference tools, on the same files:
// - highlighting a 1 MB C++ source and a 1 MB Markdown file to HTML, beside
//   `highlight -O html`;
// - parsing a 50 MB CSV file, beside Python's csv module reading it whole.
//
// The files are preview.cpp, preview.md and preview.csv in TOLLIN_BENCH_DIR
// when it holds them; otherwise they are made in a temporary folder (the C++
// source from the compiler's own headers). Figures to compare: real time per
// iteration (bytes_per_second).
//
// The highlighter scans at most 400,000 UTF-16 units per call (a longer text
// is shown plain), so the 1 MB source is highlighted in line-aligned pieces
// below that bound; the Markdown file has no highlighting language and is
// escaped.
#include "BenchSupport.h"

#include "services/preview/DataFormats.h"
#include "services/preview/SyntaxHighlighter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype sourceBytes = 1'000'000;
constexpr qsizetype csvBytes = 50'000'000;
constexpr qsizetype csvRowLimit = 1000;

QString dataFolder()
{
    static const QString folder = [] {
        const QString given = qEnvironmentVariable("TOLLIN_BENCH_DIR");
        if (!given.isEmpty() && QFileInfo::exists(given + QStringLiteral("/preview.cpp"))
            && QFileInfo::exists(given + QStringLiteral("/preview.md"))
            && QFileInfo::exists(given + QStringLiteral("/preview.csv")))
            return QDir::cleanPath(given);
        static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tollin-bench-preview-XXXXXX"));
        return dir.path();
    }();
    return folder;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Real C++: the standard library's headers, cut at a line end near 1 MB.
QString cppFile()
{
    const QString path = dataFolder() + QStringLiteral("/preview.cpp");
    if (!QFileInfo::exists(path)) {
        QByteArray text;
        QDirIterator headers(QStringLiteral("/usr/include/c++/12/bits"), {QStringLiteral("*.h"), QStringLiteral("*.tcc")},
                             QDir::Files);
        QStringList names;
        while (headers.hasNext())
            names.append(headers.next());
        names.sort();
        for (const QString& name : std::as_const(names)) {
            QFile header(name);
            if (header.open(QIODevice::ReadOnly))
                text += header.readAll();
            if (text.size() >= sourceBytes)
                break;
        }
        while (text.size() < sourceBytes)
            text += text;
        text.truncate(text.lastIndexOf('\n', sourceBytes - 1) + 1);
        writeFile(path, text);
    }
    return path;
}

QString markdownFile()
{
    const QString path = dataFolder() + QStringLiteral("/preview.md");
    if (!QFileInfo::exists(path)) {
        const QByteArray section = "# Heading number N\n\n"
                                   "Some *emphasis*, **strong** text and a [link](https://example.org/page?x=1&y=2) "
                                   "with `inline code` and a [[Wiki link]] in a paragraph that runs on for a while.\n\n"
                                   "- [ ] a task due 📅 2024-06-01\n- [x] done <br/> & more\n  - nested item\n\n"
                                   "> A quote with a footnote[^1].\n\n"
                                   "```swift\nlet x = Foo(1) // comment\n```\n\n"
                                   "| a | b |\n|---|---|\n| 1 | 2 |\n\n[^1]: The note.\n\n";
        QByteArray text;
        for (int i = 0; text.size() < sourceBytes; ++i)
            text += QByteArray(section).replace("N", QByteArray::number(i));
        text.truncate(text.lastIndexOf('\n', sourceBytes - 1) + 1);
        writeFile(path, text);
    }
    return path;
}

QString csvFile()
{
    const QString path = dataFolder() + QStringLiteral("/preview.csv");
    if (!QFileInfo::exists(path)) {
        QRandomGenerator random(27);
        QByteArray text = "id,name,amount,date,note,city\n";
        text.reserve(csvBytes + 200);
        const char* const names[] = {"\"Smith, John\"", "Jane Doe", "\"O\"\"Brien\"", "Ada", "\"Multi\nline\""};
        const char* const cities[] = {"Berlin", "\"São Paulo\"", "Zürich", "Oslo", "New York"};
        for (qint64 id = 1; text.size() < csvBytes; ++id) {
            text += QByteArray::number(id) + ',' + names[random.bounded(5)] + ','
                + QByteArray::number(random.bounded(100000) / 100.0, 'f', 2) + ",2024-0" + QByteArray::number(1 + random.bounded(9))
                + "-1" + QByteArray::number(random.bounded(10)) + ",\"a note, with a comma\"," + cities[random.bounded(5)] + '\n';
        }
        writeFile(path, text);
    }
    return path;
}

// The whole file as text, decoded in pieces into one buffer so that the
// bytes and the text are never held whole at the same time.
QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text;
    text.reserve(file.size());
    QStringDecoder decoder(QStringDecoder::Utf8);
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1 << 20);
        text += decoder.decode(chunk);
    }
    return text;
}

// Pieces of at most `limit` units, each ending at a line end where there is one.
QList<QStringView> pieces(QStringView text, qsizetype limit)
{
    QList<QStringView> out;
    while (!text.isEmpty()) {
        qsizetype cut = text.size();
        if (cut > limit) {
            cut = text.first(limit).lastIndexOf(u'\n') + 1;
            if (cut <= 0)
                cut = limit;
        }
        out.append(text.first(cut));
        text = text.sliced(cut);
    }
    return out;
}

void highlightWithOurs(benchmark::State& state, const QString& path, bool markdown)
{
    const QString text = readText(path);
    const auto language = markdown ? SyntaxHighlighter::languageFor(path) : SyntaxHighlighter::language(QStringLiteral("cpp"));
    const QList<QStringView> parts = pieces(text, SyntaxHighlighter::maxScannedLength);
    qsizetype htmlLength = 0;
    for (auto _ : state) {
        htmlLength = 0;
        for (QStringView part : parts) {
            const QString html = SyntaxHighlighter::html(part, language);
            htmlLength += html.size();
            benchmark::DoNotOptimize(html.constData());
        }
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
    state.counters["pieces"] = double(parts.size());
    state.counters["html_units"] = double(htmlLength);
    state.SetLabel(language ? "highlighted" : "no language: escaped");
}

void highlightWithTool(benchmark::State& state, const QString& path, const QString& syntax)
{
    if (!BenchSupport::haveProgram(QStringLiteral("highlight"))) {
        state.SkipWithError("highlight is not installed");
        return;
    }
    for (auto _ : state) {
        if (!BenchSupport::runQuietly({QStringLiteral("highlight"), QStringLiteral("-O"), QStringLiteral("html"),
                                       QStringLiteral("-S"), syntax, QStringLiteral("-i"), path, QStringLiteral("--stdout")})) {
            state.SkipWithError("highlight failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

void BM_SyntaxHighlighter_Cpp(benchmark::State& state) { highlightWithOurs(state, cppFile(), false); }
void BM_Highlight_Cpp(benchmark::State& state) { highlightWithTool(state, cppFile(), QStringLiteral("cpp")); }
void BM_SyntaxHighlighter_Markdown(benchmark::State& state) { highlightWithOurs(state, markdownFile(), true); }
void BM_Highlight_Markdown(benchmark::State& state) { highlightWithTool(state, markdownFile(), QStringLiteral("md")); }

// Reading, decoding and parsing the file, as the grid preview would with its row limit.
void BM_CsvParse(benchmark::State& state)
{
    const QString path = csvFile();
    const qint64 fileSize = QFileInfo(path).size();
    qint64 peak = 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        const qint64 before = BenchSupport::heapBytes();
        QString text = readText(path);
        const QChar delimiter = CSV::delimiter(path, QStringView(text).first(std::min<qsizetype>(text.indexOf(u'\n'), text.size())));
        const CSV::Table table = CSV::parse(text, delimiter, csvRowLimit);
        state.PauseTiming();
        peak = std::max(peak, BenchSupport::heapBytes() - before);
        state.ResumeTiming();
        rows = table.totalRows;
        benchmark::DoNotOptimize(table.rows.constData());
    }
    state.SetBytesProcessed(state.iterations() * fileSize);
    state.counters["rows"] = double(rows);
    state.counters["memory_per_file_size"] = double(peak) / double(fileSize);
}

void BM_PythonCsv(benchmark::State& state)
{
    const QString path = csvFile();
    if (!BenchSupport::haveProgram(QStringLiteral("python3"))) {
        state.SkipWithError("python3 is not installed");
        return;
    }
    const QString script = QStringLiteral(
        "import csv, sys\n"
        "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
        "    n = sum(1 for _ in csv.reader(f))\n"
        "print(n)\n");
    for (auto _ : state) {
        if (!BenchSupport::runQuietly({QStringLiteral("python3"), QStringLiteral("-c"), script, path})) {
            state.SkipWithError("python3 failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

} // namespace

BENCHMARK(BM_SyntaxHighlighter_Cpp)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Highlight_Cpp)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyntaxHighlighter_Markdown)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Highlight_Markdown)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvParse)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PythonCsv)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
