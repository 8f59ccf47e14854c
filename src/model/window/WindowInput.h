#pragma once

class QEvent;
class QObject;

// How a window reads input before its views do: the early shortcuts, and
// which focus objects take typed text.
namespace WindowInput {

// The window-level shortcuts offered each key press and extra mouse button
// press before any view sees it (`WindowState::handleEarlyEvent`).
enum class EarlyAction { none, toggleTerminal, goBack, goForward };
EarlyAction earlyAction(const QEvent& event);

// Whether a focus object counts as a text input (QLineEdit, QTextEdit,
// QPlainTextEdit, the diff rows) or a terminal view.
bool isTextInput(const QObject* responder);

} // namespace WindowInput
