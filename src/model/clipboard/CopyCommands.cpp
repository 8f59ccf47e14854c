// The catalog's rows that copy the selection's paths, text or data to the
// clipboard, and the one that shows items in the desktop's file manager.
#include "model/clipboard/CopyCommands.h"

#include "model/clipboard/CopyActions.h"
#include "model/commands/CommandCatalog.h"
#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "platform/desktop/ShowInFinder.h"

namespace CopyCommands {
namespace {

constexpr EventModifiers copyOptionCommand = EventModifier::option | EventModifier::command;
constexpr EventModifiers copyOptionShiftCommand = EventModifier::option | EventModifier::shift | EventModifier::command;

// Exactly one item, not a folder, among the items the active pane lists as selected.
bool oneFileSelected(const WindowState& window)
{
    // The two commands with this test act on the first selected URL only. With several items
    // selected they would copy one and silently leave out the others, so they are disabled
    // instead.
    const QList<FileItem> items = window.activeTab()->activePane()->selectedItems();
    return items.size() == 1 && !items.first().isFolder;
}

} // namespace

// Builds the rows anew on each call. The actions capture nothing and receive the window as an
// argument, so one row serves any window. CommandCatalog::fileItems() names all five ids; changing
// one here without changing it there trips the assertion in catalogCommands().
QList<AppCommand> table()
{
    using CommandCatalog::Tests::somethingSelected;
    // Paths can be copied for folders and for several items at once, so those two rows ask only
    // for a selection; the contents and data URI rows need a single file. No row sets overPanels,
    // so all of them wait while a panel hides the panes.
    return {
        {.id = QStringLiteral("copyPath"), .title = QStringLiteral("Copy Path"), .symbol = QStringLiteral("link"),
         .shortcut = KeyboardShortcut(U'c', copyOptionCommand), .isEnabled = somethingSelected,
         .run = [](WindowState& window) { CopyActions::copyPaths(window, false); }},
        {.id = QStringLiteral("copyRelativePath"), .title = QStringLiteral("Copy Relative Path"),
         .symbol = QStringLiteral("link"), .shortcut = KeyboardShortcut(U'c', copyOptionShiftCommand),
         .keywords = QStringLiteral("git repo"), .isEnabled = somethingSelected,
         .run = [](WindowState& window) { CopyActions::copyPaths(window, true); }},
        {.id = QStringLiteral("copyContents"), .title = QStringLiteral("Copy Contents"),
         .symbol = QStringLiteral("doc.on.clipboard"),
         .keywords = QStringLiteral("text clipboard file content paste without opening"), .isEnabled = oneFileSelected,
         .run = [](WindowState& window) { CopyActions::copyContentsOfSelection(window); }},
        {.id = QStringLiteral("copyDataURI"), .title = QStringLiteral("Copy as Data URI"),
         .symbol = QStringLiteral("chevron.left.forwardslash.chevron.right"),
         .keywords = QStringLiteral("base64 inline css html embed svg image font"), .isEnabled = oneFileSelected,
         .run = [](WindowState& window) { CopyActions::copyDataURIOfSelection(window); }},
        {.id = QStringLiteral("showInFinder"), .title = QStringLiteral("Show in File Manager"),
         .symbol = QStringLiteral("macwindow"), .keywords = QStringLiteral("reveal finder"),
         .run = [](WindowState& window) {
             // With nothing selected, the active pane's own folder is revealed. That is why this
             // row needs no selection test and keeps the default one, which is always true.
             QList<QString> targets = window.selectedURLs();
             if (targets.isEmpty())
                 targets = {window.activeTab()->activePane()->url()};
             ShowInFinder::reveal(targets);
         }},
    };
}

} // namespace CopyCommands
