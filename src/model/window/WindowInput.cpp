/*
 * Sorts input events and focus objects with functions that keep no state between calls. One maps
 * an event to an early window action, and the other two judge a focus object by its inherited
 * class names. The editing-key test then also looks at the object's `readOnly` property and at the
 * key itself.
 */
#include "model/window/WindowInput.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QObject>
#include <QVariant>

#include <algorithm>
#include <iterator>

namespace WindowInput {

EarlyAction earlyAction(const QEvent& event)
{
    if (event.type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(event);
        // The mask drops the keypad flag, so the exact comparison below accepts Ctrl+J and refuses
        // Ctrl+Shift+J.
        const Qt::KeyboardModifiers modifiers
            = key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (modifiers == Qt::ControlModifier && (key.key() == Qt::Key_QuoteLeft || key.key() == Qt::Key_J))
            return EarlyAction::toggleTerminal;
        return EarlyAction::none;
    }
    if (event.type() == QEvent::MouseButtonPress) {
        switch (static_cast<const QMouseEvent&>(event).button()) {
        case Qt::BackButton: return EarlyAction::goBack;
        case Qt::ForwardButton: return EarlyAction::goForward;
        default: return EarlyAction::none;
        }
    }
    return EarlyAction::none;
}

// The responder may be one of the web engine's objects: only its QObject part is read.
__attribute__((no_sanitize("vptr"))) bool isTextInput(const QObject* responder)
{
    // Class names, so that the model needs no widgets.
    static const char* const textClasses[] = {"QLineEdit", "QTextEdit", "QPlainTextEdit",
                                              "TollinTerminalView", "DiffRowsView", "HexDumpList"};
    if (!responder)
        return false;
    return std::any_of(std::begin(textClasses), std::end(textClasses),
                       [responder](const char* name) { return responder->inherits(name); });
}

bool takesEditingKey(const QObject* responder, const QKeyEvent& key)
{
    static const char* const editableClasses[] = {"QLineEdit", "QTextEdit", "QPlainTextEdit"};
    if (!responder || !std::any_of(std::begin(editableClasses), std::end(editableClasses),
                                   [responder](const char* name) { return responder->inherits(name); }))
        return false;
    // An object without this property yields an invalid QVariant, which reads as false, so it
    // counts as editable.
    if (responder->property("readOnly").toBool())
        return false;
    // The platform's own bindings: Ctrl+D deletes the next character only where the platform says so.
    if (key.matches(QKeySequence::Delete) || key.matches(QKeySequence::DeleteStartOfWord)
        || key.matches(QKeySequence::DeleteEndOfWord))
        return true;
    // Keypad keys carry a modifier flag of their own, which must not count here: keypad Home
    // passes, while Shift+Home is left to the window.
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace WindowInput
