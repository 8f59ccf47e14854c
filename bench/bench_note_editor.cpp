// The note editor beside a plain QTextEdit, in one run:
// - BM_NoteEditorKeystroke: one character typed into a 100 KB note in the
//   editor with live styling, with the layout of the visible text done as a
//   repaint would (main-thread wall time per keystroke), beside
//   BM_QTextEditKeystroke, the same keystroke into a plain QTextEdit holding
//   the same text without styling;
// - BM_NoteEditorOpen: a 1 MB note loaded into the editor (text, base
//   attributes, styling of the whole text), beside BM_QTextEditOpen, the same
//   text loaded into a plain QTextEdit;
// - BM_NoteEditorStylingTurn: one turn of the event loop in a shown editor
//   while a 1 MB note just opened still gets its look in slices (the longest
//   pause typing or scrolling can meet then; a turn also holds the text
//   view's own lazy layout).
// The notes are made here from a mix of headings, lists, tasks, links, code
// spans and fenced blocks. TOLLIN_BENCH_DIR is not used.
#include "BenchSupport.h"

#include "support/concurrency/Delay.h"
#include "views/notes/EditorTextView.h"
#include "views/notes/MarkdownStyler.h"
#include "views/notes/TextEditorView.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QTextEdit>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

QString sampleNote(qsizetype bytes)
{
    static const QString chunk = QStringLiteral(
        "## Section heading\n\nSome **bold** words and *italic* ones, a #tag, a [link](notes/other.md) and [[Wiki]].\n"
        "- [ ] a task for `today`\n- [x] a finished task\n1. first step\n> a quote\n\n```\ncode line\n```\n\n");
    QString text;
    while (text.size() < bytes)
        text += chunk;
    return text;
}

// Delays that never fire: the bench measures typing, not saving.
class HeldDelay final : public Delay {
public:
    void start(std::chrono::milliseconds, std::function<void()>) override { m_pending = true; }
    void cancel() override { m_pending = false; }
    bool isPending() const override { return m_pending; }

private:
    bool m_pending = false;
};

void typeInto(benchmark::State& state, QTextEdit& view)
{
    view.resize(900, 700);
    view.show();
    view.moveCursor(QTextCursor::End);
    QApplication::processEvents();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&view, &press);
        view.repaint();
    }
}

void BM_NoteEditorKeystroke(benchmark::State& state)
{
    Delay::setFactory([] { return std::make_unique<HeldDelay>(); });
    QTemporaryDir dir;
    TextEditorView editor({.fileURL = dir.path() + "/Note.md", .diskText = sampleNote(100 * 1024), .isMarkdown = true});
    typeInto(state, *editor.textView());
    Delay::setFactory({});
}
BENCHMARK(BM_NoteEditorKeystroke)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_QTextEditKeystroke(benchmark::State& state)
{
    QTextEdit view;
    view.setAcceptRichText(false);
    view.setPlainText(sampleNote(100 * 1024));
    typeInto(state, view);
}
BENCHMARK(BM_QTextEditKeystroke)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_NoteEditorOpen(benchmark::State& state)
{
    Delay::setFactory([] { return std::make_unique<HeldDelay>(); });
    QTemporaryDir dir;
    const QString text = sampleNote(1024 * 1024);
    for (auto _ : state) {
        TextEditorView editor({.fileURL = dir.path() + "/Note.md", .diskText = text, .isMarkdown = true});
        QApplication::processEvents(); // the styling of the whole text
        benchmark::DoNotOptimize(editor.textView()->document()->blockCount());
    }
    Delay::setFactory({});
}
BENCHMARK(BM_NoteEditorOpen)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_NoteEditorStylingTurn(benchmark::State& state)
{
    Delay::setFactory([] { return std::make_unique<HeldDelay>(); });
    QTemporaryDir dir;
    const QString text = sampleNote(1024 * 1024);
    std::unique_ptr<TextEditorView> editor;
    MarkdownStyler* styler = nullptr;
    const auto open = [&] {
        editor.reset();
        editor = std::make_unique<TextEditorView>(
            TextEditorView::Setup{.fileURL = dir.path() + "/Note.md", .diskText = text, .isMarkdown = true});
        editor->resize(900, 700);
        editor->show();
        QApplication::processEvents();
        styler = editor->textView()->document()->findChild<MarkdownStyler*>();
    };
    open();
    for (auto _ : state) {
        if (!styler->isStyling()) {
            state.PauseTiming();
            open();
            state.ResumeTiming();
        }
        QApplication::processEvents();
    }
    editor.reset();
    Delay::setFactory({});
}
BENCHMARK(BM_NoteEditorStylingTurn)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_QTextEditOpen(benchmark::State& state)
{
    const QString text = sampleNote(1024 * 1024);
    for (auto _ : state) {
        QTextEdit view;
        view.setAcceptRichText(false);
        view.setPlainText(text);
        QApplication::processEvents();
        benchmark::DoNotOptimize(view.document()->blockCount());
    }
}
BENCHMARK(BM_QTextEditOpen)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
