// The preview panel's views beside the engines they wrap, in one run:
// - a 300 KB C++ source shown highlighted (read, highlighted, laid into the
//   text view) beside the read plus the highlighter engine alone;
// - a 50 MB CSV's first rows shown in the grid (the bounded read, the parse
//   on the pool, the table model) beside the CSV engine alone on the text of
//   its first 2,000 rows.
// The files are made in a temporary folder (TOLLIN_BENCH_DIR is not used:
// the figures are about sizes, not about a particular tree).
#include "BenchSupport.h"

#include "services/preview/DataFormats.h"
#include "services/preview/PreviewReading.h"
#include "services/preview/SyntaxHighlighter.h"
#include "services/themes/ThemeStore.h"
#include "views/preview/CSVPreview.h"
#include "views/preview/TextPreview.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype sourceBytes = 300'000;
constexpr qsizetype csvBytes = 50'000'000;

QString folder()
{
    static QTemporaryDir dir;
    return dir.path();
}

QString sourceFile()
{
    static const QString path = [] {
        const QString file = folder() + QStringLiteral("/source.cpp");
        QByteArray text;
        for (int i = 0; text.size() < sourceBytes; ++i)
            text += "// A function and its loop\nstatic int step" + QByteArray::number(i)
                    + "(const std::vector<int>& values) {\n    int total = 0;\n    for (int v : values)\n"
                      "        total += v * 2; /* doubled */\n    return total + 0x1f;\n}\n";
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(text.left(sourceBytes));
        return file;
    }();
    return path;
}

QString csvFile()
{
    static const QString path = [] {
        const QString file = folder() + QStringLiteral("/big.csv");
        QFile out(file);
        if (out.open(QIODevice::WriteOnly)) {
            out.write("id,name,city,amount\n");
            QByteArray chunk;
            for (qint64 i = 0; out.size() < csvBytes; ++i) {
                chunk += QByteArray::number(i) + ",\"Name " + QByteArray::number(i % 997) + "\",Lisbon,"
                         + QByteArray::number(i * 3.25) + "\n";
                if (chunk.size() > 1'000'000) {
                    out.write(chunk);
                    chunk.clear();
                }
            }
            out.write(chunk);
        }
        return file;
    }();
    return path;
}

void BM_TextPreview(benchmark::State& state)
{
    const QString path = sourceFile();
    for (auto _ : state) {
        const PreviewReading::Text read = PreviewReading::readText(path);
        TextPreview view(*read.text, path);
        benchmark::DoNotOptimize(view.textView()->document()->blockCount());
    }
    state.SetBytesProcessed(state.iterations() * sourceBytes);
}
BENCHMARK(BM_TextPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HighlighterEngine(benchmark::State& state)
{
    const QString path = sourceFile();
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const ResolvedTheme theme = ThemeStore::active();
    for (auto _ : state) {
        const PreviewReading::Text read = PreviewReading::readText(path);
        const AttributedString styled = SyntaxHighlighter::attributed(
            *read.text, SyntaxHighlighter::languageFor(path), font, theme.light, false);
        benchmark::DoNotOptimize(styled.formats.size());
    }
    state.SetBytesProcessed(state.iterations() * sourceBytes);
}
BENCHMARK(BM_HighlighterEngine)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CSVPreview(benchmark::State& state)
{
    const QString path = csvFile();
    for (auto _ : state) {
        const PreviewReading::Text read = PreviewReading::readText(path);
        CSVPreview grid(*read.text, path);
        QEventLoop loop;
        QObject::connect(&grid, &CSVPreview::tableShown, &loop, &QEventLoop::quit);
        if (!grid.table())
            loop.exec();
        benchmark::DoNotOptimize(grid.table()->rows.size());
    }
}
BENCHMARK(BM_CSVPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CSVEngine(benchmark::State& state)
{
    // The text of the header and the first 2,000 rows.
    const PreviewReading::Text read = PreviewReading::readText(csvFile());
    qsizetype end = 0;
    for (int line = 0; line < 2001 && end >= 0; ++line)
        end = read.text->indexOf(u'\n', end) + 1;
    const QString first = read.text->left(end);
    for (auto _ : state) {
        const CSV::Table table = CSV::parse(first, u',', CSVPreview::rowLimit);
        benchmark::DoNotOptimize(table.rows.size());
    }
}
BENCHMARK(BM_CSVEngine)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
