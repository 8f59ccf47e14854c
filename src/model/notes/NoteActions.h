#pragma once

#include "services/notes/NoteExport.h"

#include <QString>

class WindowState;
struct NoteTask;

// The window's note actions: new notes, today's note, opening a note's editor
// at a line, switching the preview between reading and editing, and exporting
// the previewed note. Each works on the window's active pane and preview.
// Main thread.
namespace NoteActions {

// An empty "Untitled.md" (or the next free name) in the active pane's folder,
// selected and open in the preview's editor.
void newNote(WindowState& window);
// Today's daily note (made with its folder when missing) selected in the
// active pane and open in the preview's editor.
void openTodaysNote(WindowState& window);
// Shows the task's note selected and opens it in the preview's editor at the task's line.
void openTask(WindowState& window, const NoteTask& task);
// Shows `url` selected in the active pane, with the preview's editor at `line`.
void editAt(WindowState& window, const QString& url, int line);
// Leaves editing for reading (focus back to the list), or opens the previewed document in the editor.
void toggleEditing(WindowState& window);
// The preview shows a rendered Markdown note whose page can be exported.
bool canExportNote(const WindowState& window);
// Exports the previewed note's page beside it as a PDF or HTML file
// (undoable, with a toast); a dialog when it fails.
void exportNote(WindowState& window, NoteExport::Format format);

} // namespace NoteActions
