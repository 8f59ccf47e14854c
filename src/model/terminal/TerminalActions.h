#pragma once

class TabState;
class TerminalSession;
class WindowState;

// The terminal sessions of the window's active tab, and opening a folder in
// the chosen terminal application. Main thread only.
namespace TerminalActions {

// Shows or hides the terminal panel; starts a session when there is none to show.
void toggleTerminal(WindowState& window);
// Starts a session in the active pane's folder, shows it and focuses it.
void newTerminal(WindowState& window);
// Ends a session of the active tab without running its exit action.
void closeTerminal(WindowState& window, TerminalSession& session);
// On a later turn: focuses the view of the active tab's selected session, when it is in a window.
void focusTerminal(WindowState& window);
// Ends every shell of the tab without running the sessions' exit actions.
void endTerminals(const TabState& tab);

// Opens the first selected folder (a link's target), else the active pane's
// folder, in the chosen terminal application; nothing without one.
void openInTerminal(const WindowState& window);

} // namespace TerminalActions
