#pragma once

#include "model/commands/AppCommand.h"

#include <QKeySequence>
#include <QString>
#include <functional>

class QAction;
class QMenu;

// An entry of a context menu: a symbol beside a title, and what choosing it
// does. Most entries stand for a named command of the catalog
// (`CommandCatalog::command`): the menu keeps the command's id and only what
// it gives the command differently (its own title or symbol, whether the key
// shows, when the entry is there), and the title, symbol, key and action are
// the command's. An entry without an id is the menu's own and shows its own
// title and symbol. Main thread only.
struct CommandMenuEntry {
    // How a menu runs a command's action: it first makes ready what the
    // action works on (the window's active pane, its selection), then calls
    // the action with the window.
    using Run = std::function<void(const AppCommand::Action&)>;
    enum class Keys { hidden, shown };

    QString id = {};
    // The menu's own title and symbol; empty: the command's.
    QString title = {};
    QString symbol = {};

    // The command the entry stands for; null without an id or for an id the
    // catalog does not hold.
    const AppCommand* command() const;
    // What the menu shows: its own title and symbol where it gives them, else
    // the command's.
    QString shownTitle() const;
    QString shownSymbol() const;
    // The command's key; empty when it has none.
    QKeySequence keys() const;

    // Appends the entry to `menu`, with the command's key beside it when
    // `keys` is shown; choosing it hands the command's action to `run`.
    // Appends nothing and returns null when the catalog holds no command `id`.
    QAction* addTo(QMenu& menu, const Run& run, Keys keys = Keys::hidden) const;
    // The same for `command`, a command the catalog computes on each read
    // (one whose title names the application chosen for a role).
    QAction* addTo(QMenu& menu, const AppCommand& command, const Run& run) const;
    // The same with the menu's own `action` in place of the command's, for an
    // entry that acts on other items than the command would, or for an entry
    // of the menu's own.
    QAction* addTo(QMenu& menu, std::function<void()> action) const;
};
