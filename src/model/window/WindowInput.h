#pragma once

class QEvent;
class QKeyEvent;
class QObject;

// How a window reads input before its views do: the early shortcuts, and
// which focus objects take typed text.
namespace WindowInput {

// The window-level shortcuts offered each key press and extra mouse button
// press before any view sees it (`WindowState::handleEarlyEvent`).
enum class EarlyAction { none, toggleTerminal, goBack, goForward };
EarlyAction earlyAction(const QEvent& event);

// Whether a focus object counts as a text input (QLineEdit, QTextEdit,
// QPlainTextEdit, the diff rows, a hex dump's lines) or a terminal view.
bool isTextInput(const QObject* responder);

// Whether `key` is one of the editing keys that a focused, editable text
// field or text view takes before any shortcut of the window: Backspace,
// Delete, Home and End, Ctrl+Backspace and Ctrl+Delete (a word back and
// forward), and whatever else the platform binds to deleting a character
// (Ctrl+D on Linux desktops). The menu bar's Move to Trash and Duplicate
// never act on files while such a field has the keyboard. A terminal and a
// read-only view take none of them; every other key keeps its window meaning
// unless the field claims it itself.
bool takesEditingKey(const QObject* responder, const QKeyEvent& key);

} // namespace WindowInput
