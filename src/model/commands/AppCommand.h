#pragma once

#include "model/commands/KeyboardShortcut.h"

#include <QString>
#include <functional>
#include <optional>

class WindowState;

// One named user action: what the menus and the palette show of it, the test
// that says whether it can run in a window now and the action that runs it.
// A plain value; copies share nothing mutable. Main thread only, except that
// a command may be built on any thread.
struct AppCommand {
    using Test = std::function<bool(const WindowState&)>;
    using Action = std::function<void(WindowState&)>;

    // The shared test that is always true; the default test of a command.
    static bool always(const WindowState&) { return true; }

    QString id = {};
    QString title = {};
    QString symbol = {};
    std::optional<KeyboardShortcut> shortcut = {};
    QString keywords = {};   // extra search words, separated by single spaces
    Test isEnabled = &AppCommand::always;
    Action run = {};
    // Whether it may run while a panel hides the panes (`WindowState::hidesPanes`):
    // it opens a sheet over the panel or acts beyond the window's panes.
    // Every other command waits until the panes are in sight again.
    bool overPanels = false;

    // The one gate every runner passes right before `run`: enabled, and the
    // panes it acts on in sight.
    bool isAvailable(const WindowState& window) const;
};
