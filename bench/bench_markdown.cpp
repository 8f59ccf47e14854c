// Rendering a 1 MB note (tables, tasks with dates, math, footnotes,
// wikilinks, code) to its article HTML, against Debian's `cmark-gfm` command
// rendering the same file with the same extensions (table, strikethrough,
// tasklist) and smart punctuation, in the same run. BM_MarkdownParse is the
// bare parser alone, the yardstick of the pre-pass and the node layer.
//
// The note is note.md in the benchmark folder (made once, or the one in
// TOLLIN_BENCH_DIR). Figures to compare: real time per iteration.
#include "BenchSupport.h"

#include "platform/markdown/MarkdownDocument.h"
#include "services/notes/render/MarkdownRenderer.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

void makeBenchNote(const QString& folder)
{
    QString text = QStringLiteral("---\ntitle: Benchmark note\ntags: [bench, notes]\n---\n");
    int section = 0;
    while (text.size() < 1'000'000) {
        ++section;
        text += QStringLiteral("## Section %1\n\nSome *emphasis*, **strong** and `code`, a [[Linked note %1]] and "
                               "a [file](attachments/report-%1.pdf). Energy $E = mc^2$ and a price of $5.[^n%1]\n\n")
                    .arg(section);
        text += QStringLiteral("- [ ] Pay rent 📅 2026-01-%1 ⏫\n- [x] Call Ann ✅ 2026-01-02\n- [ ] Review 🔁 every week "
                               "⏳ 2026-02-03\n  - nested item with ~~strike~~\n\n")
                    .arg(section % 28 + 1, 2, 10, QLatin1Char('0'));
        text += QStringLiteral("| Name | Size | Kind |\n|:-----|-----:|:----:|\n| alpha | 10 | text |\n| beta | 200 | "
                               "image |\n| gamma | 3000 | video |\n\n");
        text += QStringLiteral("$$\n\\int_0^1 x^%1 \\, dx\n$$\n\n> [!note] Remember\n> Quoted text -- with \"quotes\"...\n\n"
                               "```cpp\nint main() { return %1; }\n```\n\n[^n%1]: Footnote %1 with $x_%1$.\n\n")
                    .arg(section);
    }
    QFile file(folder + QStringLiteral("/note.md"));
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
}

const QString& benchNotePath()
{
    static const QString path = BenchSupport::benchFolder(makeBenchNote) + QStringLiteral("/note.md");
    return path;
}

const QString& benchNote()
{
    static const QString text = [] {
        QFile file(benchNotePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return text;
}

void BM_MarkdownRenderer(benchmark::State& state)
{
    const QString& note = benchNote();
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkdownRenderer::body(note));
    state.SetBytesProcessed(state.iterations() * note.toUtf8().size());
}
BENCHMARK(BM_MarkdownRenderer)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CmarkGfm(benchmark::State& state)
{
    if (!BenchSupport::haveProgram(QStringLiteral("cmark-gfm"))) {
        state.SkipWithError("cmark-gfm is not installed");
        return;
    }
    const QStringList command = {QStringLiteral("cmark-gfm"), QStringLiteral("--smart"), QStringLiteral("--sourcepos"),
                                 QStringLiteral("--unsafe"), QStringLiteral("-e"), QStringLiteral("table"),
                                 QStringLiteral("-e"), QStringLiteral("strikethrough"), QStringLiteral("-e"),
                                 QStringLiteral("tasklist"), benchNotePath()};
    for (auto _ : state) {
        if (!BenchSupport::runQuietly(command))
            state.SkipWithError("cmark-gfm failed");
    }
}
BENCHMARK(BM_CmarkGfm)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_MarkdownParse(benchmark::State& state)
{
    const std::string note = benchNote().toStdString();
    for (auto _ : state) {
        const MarkdownDocument document = MarkdownDocument::parse(note);
        benchmark::DoNotOptimize(document.root().raw());
    }
}
BENCHMARK(BM_MarkdownParse)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
