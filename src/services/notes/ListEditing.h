#pragma once

#include <QString>
#include <optional>

// What Return and the task key do to one line of a Markdown note: lists go
// on with the same indentation, marker and gap (numbers counted up, a new
// task box unticked), an empty item ends its list, and a line becomes a task
// or has its box ticked or unticked. Pure functions over the line's text
// (without its line break); any thread.
namespace ListEditing {

// A replacement inside the line: `start` and `length` in UTF-16 units from
// the line's start.
struct Edit {
    qsizetype start = 0;
    qsizetype length = 0;
    QString text;
    bool operator==(const Edit&) const = default;
};

// Return at the end of `line` (or with the caret inside it):
struct Continuation {
    // The item is empty: this removes its marker and no line break is typed.
    std::optional<Edit> endList;
    // Otherwise what to type at the caret: a line break and the next item's prefix.
    QString next;
    bool operator==(const Continuation&) const = default;
};

// None when the line is no list item (a plain line break is typed).
std::optional<Continuation> continuation(const QString& line);

// The task key on `line`: ticks an unticked box, unticks a ticked one, gives
// a list item a box, or makes any other line a task.
Edit toggleTask(const QString& line);

} // namespace ListEditing
