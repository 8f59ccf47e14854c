#include "app/MenuBar.h"

#include "model/commands/CommandCatalog.h"
#include "model/commands/CommandObservation.h"
#include "model/sidebar/SidebarStore.h"
#include "model/sidebar/StandardFolders.h"
#include "model/window/PreviewFind.h"
#include "model/window/WindowInput.h"
#include "model/window/WindowState.h"
#include "services/themes/ThemeStore.h"
#include "support/UndoManager.h"
#include "views/controls/menus/MenuSymbol.h"
#include "views/terminal/TollinTerminalView.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

namespace {

// Whether Undo and Redo of the window's file operations wait: while the
// window's dialog asks its question. A panel leaves them to the window (its
// trash, sync or discard is undone there, with the panel open); a text field
// in it that has the keyboard undoes its own typing.
bool holdsUndo(const WindowState& window)
{
    return window.dialog() != nullptr;
}

} // namespace

// MenuItem

MenuItem::MenuItem(AppCommand command, WindowState* window, QMenu& menu)
    : QObject(&menu), m_command(std::move(command)), m_window(window), m_action(menu.addAction(m_command.title))
{
    m_action->setObjectName(m_command.id);
    if (m_command.shortcut)
        m_action->setShortcut(m_command.shortcut->keySequence());
    connect(m_action, &QAction::triggered, this, [this] { runIfAvailable(); });
    refresh();
}

void MenuItem::refresh()
{
    m_action->setEnabled(m_window && m_command.isAvailable(*m_window));
}

bool MenuItem::runIfAvailable()
{
    if (!m_window || !m_command.isAvailable(*m_window))
        return false;
    m_command.run(*m_window);
    return true;
}

// MenuBar

MenuBar::MenuBar(WindowState& window, QWidget* parent)
    : QMenuBar(parent)
    , m_window(window)
    , m_observation(new CommandObservation(window, this))
    , m_fileMenu(addOwnMenu(tr("File")))
    , m_editMenu(addOwnMenu(tr("Edit")))
    , m_viewMenu(addOwnMenu(tr("View")))
    , m_goMenu(addOwnMenu(tr("Go")))
    , m_helpMenu(addOwnMenu(tr("Help")))
{
    buildFileMenu();
    buildEditMenu();
    buildViewMenu();
    buildGoMenu();
    for (auto changed : {&SidebarStore::customFavoritesChanged, &SidebarStore::favoriteOrderChanged,
                         &SidebarStore::favoriteNamesChanged, &SidebarStore::hiddenFavoritesChanged})
        connect(&SidebarStore::shared(), changed, this, &MenuBar::buildGoMenu);
    // ... and so do the user folders, as their presence is answered off the main thread.
    connect(&StandardFolders::shared(), &StandardFolders::changed, this, &MenuBar::buildGoMenu);
    buildHelpMenu();
    connect(m_observation, &CommandObservation::changed, this, &MenuBar::refresh);
    // Tests that read what no signal reports (the focus target) are asked
    // again whenever a menu opens.
    for (QMenu* menu : {m_editMenu, m_viewMenu, m_goMenu, m_helpMenu})
        connect(menu, &QMenu::aboutToShow, this, &MenuBar::refresh);
    // The file commands are a computed group: the menu is built afresh.
    connect(m_fileMenu, &QMenu::aboutToShow, this, &MenuBar::buildFileMenu);
    // Every key press is first offered to the focused widget as a shortcut
    // override: a text field's editing keys are claimed there, in whichever
    // window or popover it lies.
    qApp->installEventFilter(this);
    // The window gets its undo manager after its menu bar.
    QTimer::singleShot(0, this, &MenuBar::refreshUndoItems);
    // Today's note has no menu row; its key works anywhere in the window.
    if (const AppCommand* today = CommandCatalog::command(u"todaysNote"); today && parent) {
        auto* key = new QAction(today->title, this);
        key->setObjectName(today->id);
        key->setShortcut(today->shortcut->keySequence());
        key->setShortcutContext(Qt::WindowShortcut);
        parent->addAction(key);
        connect(key, &QAction::triggered, this, [this, command = *today] {
            if (command.isAvailable(m_window))
                command.run(m_window);
        });
    }
}

MenuBar::~MenuBar()
{
    for (QMenu* menu : {m_fileMenu, m_editMenu, m_viewMenu, m_goMenu, m_helpMenu})
        delete menu;
}

QMenu* MenuBar::addOwnMenu(const QString& title)
{
    // A menu is a window of its own, not a child of the bar: showing the
    // window would otherwise size every menu and its items, long before one
    // opens (the menu does that as it opens). Its items' keys reach it
    // through the bar, as before.
    auto* menu = new QMenu(title);
    addMenu(menu);
    return menu;
}

QAction* MenuBar::action(const QString& id) const
{
    for (const QPointer<MenuItem>& item : m_items) {
        if (item && item->command().id == id)
            return item->action();
    }
    for (const auto& [itemID, action] : m_textAware) {
        if (itemID == id)
            return action;
    }
    return nullptr;
}

void MenuBar::addItems(QMenu& menu, const QList<AppCommand>& commands, bool divided)
{
    if (commands.isEmpty())
        return;
    if (divided && !menu.isEmpty())
        menu.addSeparator();
    for (const AppCommand& command : commands)
        m_items.append(new MenuItem(command, &m_window, menu));
}

void MenuBar::addItems(QMenu& menu, std::initializer_list<QStringView> ids, bool divided)
{
    QList<AppCommand> commands;
    for (QStringView id : ids) {
        if (const AppCommand* command = CommandCatalog::command(id))
            commands.append(*command);
    }
    addItems(menu, commands, divided);
}

void MenuBar::clearMenu(QMenu& menu)
{
    for (QAction* action : menu.actions()) {
        menu.removeAction(action);
        if (!action->menu())
            action->deleteLater();
    }
    for (MenuItem* item : menu.findChildren<MenuItem*>(QString(), Qt::FindDirectChildrenOnly))
        delete item;
    m_items.removeAll(nullptr);
}

void MenuBar::buildFileMenu()
{
    clearMenu(*m_fileMenu);

    addItems(*m_fileMenu, {u"newWindow", u"newTab", u"newFolder", u"newFile", u"newNote"});
    addItems(*m_fileMenu, {u"reopenTab"}, true);
    addItems(*m_fileMenu, {u"closeTab"}, true);
    QAction* closeWindow = m_fileMenu->addAction(tr("Close Window"));
    closeWindow->setObjectName(QStringLiteral("closeWindow"));
    closeWindow->setShortcut(KeyboardShortcut(U'w', EventModifier::shift | EventModifier::command).keySequence());
    connect(closeWindow, &QAction::triggered, this, [this] { window()->close(); });
    addItems(*m_fileMenu, {u"toggleEditing"}, true);
    addItems(*m_fileMenu, CommandCatalog::fileItems(), !CommandCatalog::command(u"toggleEditing"));
    m_fileMenu->addSeparator();
    QAction* quit = m_fileMenu->addAction(tr("Quit"));
    quit->setObjectName(QStringLiteral("quit"));
    quit->setShortcut(KeyboardShortcut(U'q', EventModifier::command).keySequence());
    // Every window closes as if closed by hand; the program ends with the last.
    connect(quit, &QAction::triggered, qApp, &QApplication::closeAllWindows, Qt::QueuedConnection);
}

void MenuBar::addTextAware(QMenu& menu, TextAction edit, QStringView id)
{
    const AppCommand* found = CommandCatalog::command(id);
    if (!found)
        return;
    QAction* action = menu.addAction(found->title);
    action->setObjectName(id.toString());
    if (found->shortcut)
        action->setShortcut(found->shortcut->keySequence());
    m_textAware.append({id.toString(), action});
    connect(action, &QAction::triggered, this, [this, edit, command = *found] {
        // A focused text field, text view or terminal takes the ordinary edit;
        // the rendered note copies or selects its own text.
        if (sendTextAction(window()->focusWidget(), edit))
            return;
        if (edit == TextAction::copy || edit == TextAction::selectAll) {
            const auto pageEdit = edit == TextAction::copy ? FindablePage::Edit::copy : FindablePage::Edit::selectAll;
            if (m_window.previewFind().takeEdit(window(), pageEdit, window()->focusWidget()))
                return;
        }
        if (command.isAvailable(m_window))
            command.run(m_window);
    });
}

bool MenuBar::sendTextAction(QObject* responder, TextAction edit)
{
    if (!WindowInput::isTextInput(responder))
        return false;
    if (auto* terminal = qobject_cast<TollinTerminalView*>(responder)) {
        // The terminal's own copy and paste; it has no cut, and select all is the shell's.
        if (edit == TextAction::copy)
            terminal->copySelection();
        else if (edit == TextAction::paste)
            terminal->pasteClipboard();
        return true;
    }
    // A read-only view has no cut or paste: it takes the edit, and nothing happens.
    static const char* const editSlots[] = {"cut", "copy", "paste", "selectAll"};
    const QByteArray signature = QByteArray(editSlots[int(edit)]) + "()";
    if (responder->metaObject()->indexOfMethod(signature.constData()) >= 0)
        QMetaObject::invokeMethod(responder, editSlots[int(edit)]);
    return true;
}

bool MenuBar::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl+Backspace deletes the word before the caret rather than moving
    // the selected items to the Trash, Ctrl+D the next character rather than
    // duplicating them: the field's own binding comes before the bar's.
    if (event->type() == QEvent::ShortcutOverride && watched == QApplication::focusObject()
        && WindowInput::takesEditingKey(watched, *static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QMenuBar::eventFilter(watched, event);
}

void MenuBar::addUndoItems()
{
    m_undo = m_editMenu->addAction(tr("Undo"));
    m_undo->setObjectName(QStringLiteral("undo"));
    m_undo->setShortcut(KeyboardShortcut(U'z', EventModifier::command).keySequence());
    connect(m_undo, &QAction::triggered, this, [this] { undoOrRedo(true); });
    m_redo = m_editMenu->addAction(tr("Redo"));
    m_redo->setObjectName(QStringLiteral("redo"));
    m_redo->setShortcut(KeyboardShortcut(U'z', EventModifier::shift | EventModifier::command).keySequence());
    connect(m_redo, &QAction::triggered, this, [this] { undoOrRedo(false); });
    m_editMenu->addSeparator();
    connect(m_editMenu, &QMenu::aboutToShow, this, &MenuBar::refreshUndoItems);
}

void MenuBar::refreshUndoItems()
{
    UndoManager* undo = m_window.undoManager.data();
    if (undo != m_watchedUndo) {
        disconnect(m_undoWatch);
        m_watchedUndo = undo;
        if (undo)
            m_undoWatch = connect(undo, &UndoManager::changed, this, &MenuBar::refreshUndoItems);
    }
    // A focused text field undoes its own typing.
    QWidget* focus = window() ? window()->focusWidget() : nullptr;
    const bool text = WindowInput::isTextInput(focus) && !qobject_cast<TollinTerminalView*>(focus);
    m_undo->setText(text || !undo ? tr("Undo") : undo->undoMenuItemTitle());
    m_redo->setText(text || !undo ? tr("Redo") : undo->redoMenuItemTitle());
    // The file operations wait while a dialog asks its question.
    const bool files = undo && !holdsUndo(m_window);
    m_undo->setEnabled(text || (files && undo->canUndo()));
    m_redo->setEnabled(text || (files && undo->canRedo()));
}

void MenuBar::undoOrRedo(bool undo)
{
    QWidget* focus = window() ? window()->focusWidget() : nullptr;
    if (qobject_cast<TollinTerminalView*>(focus))
        return;   // the terminal keeps its keys
    if (WindowInput::isTextInput(focus)) {
        QMetaObject::invokeMethod(focus, undo ? "undo" : "redo");
        return;
    }
    UndoManager* manager = m_window.undoManager.data();
    if (!manager || holdsUndo(m_window))
        return;
    if (undo && manager->canUndo())
        manager->undo();
    else if (!undo && manager->canRedo())
        manager->redo();
}

void MenuBar::buildEditMenu()
{
    addUndoItems();
    addTextAware(*m_editMenu, TextAction::cut, u"cut");
    addTextAware(*m_editMenu, TextAction::copy, u"copy");
    addItems(*m_editMenu, {u"copyImage"});
    addTextAware(*m_editMenu, TextAction::paste, u"paste");
    addItems(*m_editMenu, {u"moveHere"});
    addTextAware(*m_editMenu, TextAction::selectAll, u"selectAll");
    addItems(*m_editMenu, {u"selectNone", u"invertSelection"});
    // Linux programs keep their preferences at the end of the Edit menu.
    addItems(*m_editMenu, {u"customize"}, true);
}

void MenuBar::buildViewMenu()
{
    addItems(*m_viewMenu, CommandCatalog::viewModeCommands());
    addItems(*m_viewMenu, {u"biggerIcons", u"smallerIcons"});
    addItems(*m_viewMenu, CommandCatalog::viewItems(), true);
    m_sortMenu = m_viewMenu->addMenu(tr("Sort By"));
    addItems(*m_sortMenu, CommandCatalog::sortCommands());
    connect(m_sortMenu, &QMenu::aboutToShow, this, &MenuBar::refresh);
    m_themeMenu = m_viewMenu->addMenu(tr("Theme"));
    buildThemeMenu();
    // A themes folder may hold thousands of themes: their items are made
    // again as the menu opens, not at each change of the folder.
    connect(&ThemeStore::shared(), &ThemeStore::themesChanged, this, [this] { m_themeMenuIsStale = true; });
    connect(m_themeMenu, &QMenu::aboutToShow, this, [this] {
        if (m_themeMenuIsStale)
            buildThemeMenu();
    });
    connect(&ThemeStore::shared(), &ThemeStore::selectedNameChanged, this, &MenuBar::checkSelectedTheme);
}

void MenuBar::buildThemeMenu()
{
    m_themeMenuIsStale = false;
    clearMenu(*m_themeMenu);
    for (const ThemeDefinition& theme : ThemeStore::shared().themes()) {
        // The name shows as written: through the rule of every name, its "&" no mnemonic.
        QAction* action = m_themeMenu->addAction(MenuSymbol::title(theme.name));
        action->setData(theme.name);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, name = theme.name] {
            ThemeStore::shared().select(name);
            // Choosing the marked theme keeps its mark.
            checkSelectedTheme();
        });
    }
    addItems(*m_themeMenu, {u"chooseTheme", u"openThemesFolder"}, true);
    checkSelectedTheme();
}

void MenuBar::checkSelectedTheme()
{
    const QString& selected = ThemeStore::shared().selectedName();
    for (QAction* action : m_themeMenu->actions()) {
        if (action->isCheckable())
            action->setChecked(action->data().toString() == selected);
    }
}

void MenuBar::buildGoMenu()
{
    clearMenu(*m_goMenu);
    addItems(*m_goMenu, CommandCatalog::goItems());
    // The favourites' keys work while the menu is closed: the group is
    // rebuilt when the sidebar's favourites change, not when the menu opens.
    addItems(*m_goMenu, CommandCatalog::favorites(), true);
}

void MenuBar::buildHelpMenu()
{
    addItems(*m_helpMenu, {u"guide", u"welcome"});
    addItems(*m_helpMenu, {u"contactSupport", u"reportProblem"}, true);
    addItems(*m_helpMenu, {u"checkForUpdates", u"about"}, true);
}

void MenuBar::refresh()
{
    refreshUndoItems();
    for (const QPointer<MenuItem>& item : std::as_const(m_items)) {
        if (item)
            item->refresh();
    }
}
