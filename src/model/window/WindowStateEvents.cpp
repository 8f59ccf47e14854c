// The window's early event filter: shortcuts that act before any view.
#include "model/window/WindowState.h"

#include "model/pane/PaneState.h"

#include <QKeyEvent>
#include <QMouseEvent>

WindowState::EarlyAction WindowState::earlyAction(const QEvent& event)
{
    if (event.type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(event);
        // Masking drops bits such as the keypad flag, which would defeat the exact comparison
        // below. That comparison still rejects extra modifiers: Ctrl+J matches, Ctrl+Shift+J does
        // not.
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

// Checks the window and the covering panels first, so a refused event goes on to the views
// untouched. An open palette alone does not block the shortcuts.
bool WindowState::handleEarlyEvent(const QEvent& event, const QObject* eventWindow)
{
    if (eventWindow != nsWindow.data() || hidesPanes())
        return false;
    switch (earlyAction(event)) {
    // Returns true whether or not the pane had anywhere to go back to, so the button press never
    // reaches the view under the pointer.
    case EarlyAction::goBack:
        activeTab()->activePane()->goBack();
        return true;
    case EarlyAction::goForward:
        activeTab()->activePane()->goForward();
        return true;
    case EarlyAction::toggleTerminal:
        toggleTerminal();
        return true;
    case EarlyAction::none:
        return false;
    }
    return false;
}
