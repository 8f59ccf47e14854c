// libFuzzer target for the task-line reader and the task fields: the note
// parser, the task text fields, ticking a line, and the cover reader.
// Checked on every input: reading is repeatable; every task's line number
// lies in the note and its text is the end of that line; ticking a task
// line gives one or two task lines, and unticking a ticked plain task gives
// the line back. Not part of the CMake build; built by hand:
//
//   S=src; Q="-I/usr/include/x86_64-linux-gnu/qt6 -I/usr/include/x86_64-linux-gnu/qt6/QtCore"
//   clang++-14 -std=c++2b -U__cpp_concepts -D__cpp_concepts=202002L -g -O1 -fsanitize=fuzzer,address,undefined -I$S $Q fuzz/fuzz_task_lines.cpp \
//     $S/services/notes/NoteTasks.cpp $S/services/notes/TaskDates.cpp $S/support/Paths.cpp $S/support/Formatters.cpp $S/support/Calendar.cpp $S/support/Clock.cpp \
//     -lQt6Core -o fuzz_task_lines
//   ./fuzz_task_lines -max_total_time=600 -max_len=2048 corpus/
#include "services/notes/NoteTasks.h"
#include "services/notes/TaskDates.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void checkTask(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "task invariant broken: %s\n", what);
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const NoteParser parsed(text, QStringLiteral("/fuzz/n/Note.md"));
    checkTask(NoteParser(text, QStringLiteral("/fuzz/n/Note.md")).tasks == parsed.tasks, "repeatable");
    const QStringList lines = text.split(u'\n');
    const QDate today(2025, 3, 10);
    for (const NoteTask& task : parsed.tasks) {
        checkTask(task.line >= 1 && task.line <= lines.size(), "line in note");
        QString line = lines[task.line - 1];
        if (line.endsWith(u'\r'))
            line.chop(1);
        checkTask(line.endsWith(task.text), "text ends the line");
        (void)TaskDates::parse(task.text).usesSyntax();
        const std::optional<QStringList> ticked = TaskDates::toggle(lines[task.line - 1], today);
        checkTask(ticked && !ticked->isEmpty() && ticked->size() <= 2, "toggle gives lines");
        for (const QString& out : *ticked)
            checkTask(TaskDates::toggle(out, today).has_value(), "toggled line is a task");
        if (!task.isDone && !TaskDates::parse(task.text).usesSyntax()) {
            const std::optional<QStringList> back = TaskDates::toggle(ticked->first(), today);
            checkTask(back && back->size() == 1 && back->first() == lines[task.line - 1], "plain round trip");
        }
    }
    for (const QString& line : lines) {
        const TaskDates fields = TaskDates::parse(line);
        if (fields.recurrence)
            (void)TaskDates::nextOccurrence(line, fields, *fields.recurrence, today);
        (void)TaskDates::removingDoneDate(line);
    }
    for (const QString& name : parsed.wikiNames)
        (void)parsed.links(QStringLiteral("/fuzz/") + name);
    return 0;
}
