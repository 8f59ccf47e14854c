/*
 * Builds menu actions from entries that either name a catalog command or belong to the menu
 * itself. Each addTo() settles title, symbol, key and callback, then hands them to one shared
 * helper that creates the action. The menu's own text wins over the command's, and the command is
 * looked up by id on each call, not stored.
 */
#include "views/controls/menus/CommandMenuEntry.h"

#include "model/commands/CommandCatalog.h"
#include "views/controls/menus/MenuSymbol.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

namespace {

QAction* appendCommandMenuEntry(QMenu& menu, const QString& title, const QString& symbol, const QKeySequence& keys,
                                std::function<void()> action)
{
    QAction* entry = menu.addAction(MenuSymbol::icon(symbol), title);
    // Set per action, this overrides an application-wide setting that hides menu icons.
    entry->setIconVisibleInMenu(true);
    if (!keys.isEmpty()) {
        // The key is shown beside the entry; the window's own shortcut answers it.
        entry->setShortcut(keys);
        entry->setShortcutContext(Qt::WidgetShortcut);
    }
    // The menu is the connection's context, so the callback is dropped when the menu is destroyed.
    QObject::connect(entry, &QAction::triggered, &menu, [action = std::move(action)] {
        if (action)
            action();
    });
    return entry;
}

// Hands `action` to `run` when the entry is chosen.
std::function<void()> runningCommand(CommandMenuEntry::Run run, AppCommand::Action action)
{
    // Both are held by value, so the entry does not need the AppCommand to outlive this call; if
    // either is empty, choosing the entry does nothing.
    return [run = std::move(run), action = std::move(action)] {
        if (run && action)
            run(action);
    };
}

// The menu's own text where it gives one, else the command's.
QString ownOrCommands(const QString& own, const AppCommand* command, QString AppCommand::*field)
{
    // An own title "Close" wins over a command's "Close Tab"; with neither text nor command the
    // result is empty.
    return own.isEmpty() && command ? command->*field : own;
}

// Whether the entry can be shown: it is the menu's own, or the catalog holds its command.
bool commandMenuEntryIsKnown(const CommandMenuEntry& entry)
{
    if (entry.id.isEmpty() || entry.command())
        return true;
    Q_ASSERT_X(false, "CommandMenuEntry", qPrintable(QStringLiteral("no command has the id ") + entry.id));
    return false;
}

} // namespace

const AppCommand* CommandMenuEntry::command() const
{
    return id.isEmpty() ? nullptr : CommandCatalog::command(id);
}

QString CommandMenuEntry::shownTitle() const
{
    return ownOrCommands(title, command(), &AppCommand::title);
}

QString CommandMenuEntry::shownSymbol() const
{
    return ownOrCommands(symbol, command(), &AppCommand::symbol);
}

QKeySequence CommandMenuEntry::keys() const
{
    const AppCommand* named = command();
    return named && named->shortcut ? named->shortcut->keySequence() : QKeySequence();
}

QAction* CommandMenuEntry::addTo(QMenu& menu, const Run& run, Keys withKeys) const
{
    const AppCommand* named = command();
    if (!named) {
        // Called only for its assertion on an unknown id; an entry without an id also returns
        // null, but quietly.
        commandMenuEntryIsKnown(*this);
        return nullptr;
    }
    return appendCommandMenuEntry(menu, shownTitle(), shownSymbol(), withKeys == Keys::shown ? keys() : QKeySequence(),
                                  runningCommand(run, named->run));
}

QAction* CommandMenuEntry::addTo(QMenu& menu, const AppCommand& computed, const Run& run) const
{
    // The texts fall back to `computed`, so the entry's id is not looked up here, and no key is
    // shown.
    return appendCommandMenuEntry(menu, ownOrCommands(title, &computed, &AppCommand::title),
                                  ownOrCommands(symbol, &computed, &AppCommand::symbol), QKeySequence(),
                                  runningCommand(run, computed.run));
}

QAction* CommandMenuEntry::addTo(QMenu& menu, std::function<void()> action) const
{
    // An unknown id adds nothing, even though the caller supplies the action.
    if (!commandMenuEntryIsKnown(*this))
        return nullptr;
    return appendCommandMenuEntry(menu, shownTitle(), shownSymbol(), QKeySequence(), std::move(action));
}
