#pragma once

#include "model/commands/AppCommand.h"

#include <QList>
#include <QMenuBar>
#include <QPointer>

class CommandObservation;
class QAction;
class QMenu;
class UndoManager;
class WindowState;

// The menu button of one catalog command in one window's menu bar: the
// command's title and shortcut, enabled while the command is available in the
// window; choosing it (or pressing its shortcut) runs the command only if it
// is still available then.
class MenuItem : public QObject {
    Q_OBJECT
public:
    MenuItem(AppCommand command, WindowState* window, QMenu& menu);

    const AppCommand& command() const { return m_command; }
    QAction* action() const { return m_action; }
    // Re-evaluates the enabled state.
    void refresh();
    // Runs the command when it is available now; true when it ran.
    bool runIfAvailable();

private:
    AppCommand m_command;
    QPointer<WindowState> m_window;
    QAction* m_action;
};

// The menu bar of one browser window, built from the command catalog for
// that window's model: File, Edit, View, Go and Help (which also holds the
// application's own items, Check for Updates… and About Tollin). Items follow the model's
// change signals, so an item or its shortcut is never stale. Cut, Copy,
// Paste and Select All go to a focused text field, text view or terminal
// first and act on files only without one; the field's other editing keys
// (Backspace, Delete, a word back or forward) never reach the bar. What the desktop leaves to the
// program stands in for the platform's own items: Undo and Redo of the
// window's undo manager (or of a focused text field) at the top of Edit,
// and Quit at the end of File.
class MenuBar : public QMenuBar {
    Q_OBJECT
public:
    MenuBar(WindowState& window, QWidget* parent);
    ~MenuBar() override;

    QMenu* fileMenu() const { return m_fileMenu; }
    QMenu* editMenu() const { return m_editMenu; }
    QMenu* viewMenu() const { return m_viewMenu; }
    QMenu* goMenu() const { return m_goMenu; }
    QMenu* helpMenu() const { return m_helpMenu; }
    QMenu* themeMenu() const { return m_themeMenu; }
    // The action of a command or a text-aware item by the command's id; null when the bar has none.
    QAction* action(const QString& id) const;

    // The standard text edits a text-aware item sends.
    enum class TextAction { cut, copy, paste, selectAll };
    // Sends `edit` to `responder` when it is a text input or a terminal; true when it took it.
    static bool sendTextAction(QObject* responder, TextAction edit);

protected:
    // Gives a focused text field or text view its editing keys before any
    // shortcut of the bar (`WindowInput::takesEditingKey`).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A menu of the bar titled `title`, which the bar deletes as it ends.
    QMenu* addOwnMenu(const QString& title);
    // Removes every item of `menu` with its catalog items (submenus are kept).
    void clearMenu(QMenu& menu);
    void buildFileMenu();
    void buildEditMenu();
    void buildViewMenu();
    void buildGoMenu();
    void buildHelpMenu();
    void buildThemeMenu();
    void checkSelectedTheme();
    // Catalog items for each command of `commands` the catalog holds, after a
    // divider when the menu already has items and `divided`.
    void addItems(QMenu& menu, const QList<AppCommand>& commands, bool divided = false);
    void addItems(QMenu& menu, std::initializer_list<QStringView> ids, bool divided = false);
    // The text-aware item for the catalog command `id`, with its title and key,
    // when the catalog holds it; never disabled.
    void addTextAware(QMenu& menu, TextAction edit, QStringView id);
    void refresh();
    // Undo and Redo: titled after the window's undo manager and enabled as it allows.
    void addUndoItems();
    void refreshUndoItems();
    void undoOrRedo(bool undo);

    WindowState& m_window;
    CommandObservation* m_observation;
    QMenu* m_fileMenu;
    QMenu* m_editMenu;
    QMenu* m_viewMenu;
    QMenu* m_goMenu;
    QMenu* m_helpMenu;
    QMenu* m_sortMenu = nullptr;
    QMenu* m_themeMenu = nullptr;
    bool m_themeMenuIsStale = false; // the themes changed since its items were made
    QList<QPointer<MenuItem>> m_items;
    QList<std::pair<QString, QAction*>> m_textAware;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QPointer<UndoManager> m_watchedUndo;
    QMetaObject::Connection m_undoWatch;
};
