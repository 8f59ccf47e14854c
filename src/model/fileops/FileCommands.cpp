// The catalog's rows for new items, the selected items, the Shelf and the file clipboard.
#include "model/fileops/FileCommands.h"

#include "model/commands/CommandCatalog.h"
#include "model/pane/PaneState.h"
#include "model/window/QuickLook.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "services/fileops/Clipboard.h"
#include "services/fileops/Shelf.h"
#include "support/UndoManager.h"
#include "support/concurrency/TaskOwner.h"

namespace FileCommands {
namespace {

constexpr EventModifiers commandKey = EventModifier::command;
constexpr EventModifiers shiftCommand = EventModifier::shift | EventModifier::command;
constexpr EventModifiers optionCommand = EventModifier::option | EventModifier::command;

using CommandCatalog::Tests::somethingSelected;

bool activeTabIsSplit(const WindowState& window)
{
    return window.activeTab()->isSplit();
}

// Lands the Shelf in the active pane's folder and selects what landed in that
// pane, also when another pane has become active meanwhile.
AppCommand::Action landShelf(TransferMode mode)
{
    return [mode](WindowState& window) {
        const TabState::Pane pane = window.activeTab()->activePane();
        window.tasks().follow(Shelf::shared().land(pane->url(), mode, window.undoManager.data()),
                              [pane](const QList<QString>& landed) {
                                  if (!landed.isEmpty())
                                      pane->reveal(landed, false);
                              });
    };
}

bool shelfHoldsItems(const WindowState&)
{
    return !Shelf::shared().items().isEmpty();
}

} // namespace

QList<AppCommand> table()
{
    using CommandCatalog::Tests::inFolder;
    using CommandCatalog::Tests::noTextEdited;
    const auto splitAndSelected = [](const WindowState& window) { return somethingSelected(window) && activeTabIsSplit(window); };
    const auto pasteable = [](const WindowState& window) { return Clipboard::shared().hasFiles() && inFolder(window); };
    const auto shelfLandable = [](const WindowState& window) { return shelfHoldsItems(window) && inFolder(window); };
    return {
        {.id = u"newFolder"_qs, .title = u"New Folder"_qs, .symbol = u"folder.badge.plus"_qs,
         .shortcut = KeyboardShortcut(U'n', shiftCommand), .keywords = u"create mkdir"_qs, .isEnabled = inFolder,
         .run = [](WindowState& window) { window.newFolder(); }},
        {.id = u"newFile"_qs, .title = u"New File"_qs, .symbol = u"doc.badge.plus"_qs,
         .shortcut = KeyboardShortcut(U'n', optionCommand), .keywords = u"create touch"_qs, .isEnabled = inFolder,
         .run = [](WindowState& window) { window.newFile(); }},
        // The selected items, else the active pane's folder.
        {.id = u"getInfo"_qs, .title = u"Get Info"_qs, .symbol = u"info.circle"_qs,
         .shortcut = KeyboardShortcut(U'i', commandKey), .keywords = u"properties size details permissions"_qs,
         .isEnabled = noTextEdited,
         .run = [](WindowState& window) {
             WindowState::URLs targets = window.selectedURLs();
             if (targets.isEmpty())
                 targets = {window.activeTab()->activePane()->url()};
             window.setInfoFor(targets);
         }},
        {.id = u"quickLook"_qs, .title = u"Quick Look"_qs, .symbol = u"eye"_qs,
         .shortcut = KeyboardShortcut(U'y', commandKey), .keywords = u"preview look"_qs,
         // An open panel can always be closed from the window, selection or not.
         .isEnabled = [](const WindowState& window) { return somethingSelected(window) || QuickLook::shared().isVisible(); },
         .run = [](WindowState& window) { toggleQuickLook(window); }},
        {.id = u"rename"_qs, .title = u"Rename"_qs, .symbol = u"pencil"_qs,
         .shortcut = KeyboardShortcut(KeyEquivalent::f2), .isEnabled = somethingSelected,
         .run = [](WindowState& window) { window.beginRename(); }},
        {.id = u"duplicate"_qs, .title = u"Duplicate"_qs, .symbol = u"plus.square.on.square"_qs,
         .shortcut = KeyboardShortcut(U'd', commandKey), .keywords = u"copy"_qs, .isEnabled = somethingSelected,
         .run = [](WindowState& window) { window.duplicateSelection(); }},
        {.id = u"trash"_qs, .title = u"Move to Trash"_qs, .symbol = u"trash"_qs,
         .shortcut = KeyboardShortcut(KeyEquivalent::deleteKey, commandKey), .keywords = u"delete remove"_qs,
         .isEnabled = somethingSelected,
         .run = [](WindowState& window) { window.trashSelection(); }},
        {.id = u"copyToOther"_qs, .title = u"Copy to Other Pane"_qs, .symbol = u"arrow.right.doc.on.clipboard"_qs,
         .shortcut = KeyboardShortcut(KeyEquivalent::f5), .isEnabled = splitAndSelected,
         .run = [](WindowState& window) { window.transferSelectionToOtherPane(TransferMode::copy); }},
        {.id = u"moveToOther"_qs, .title = u"Move to Other Pane"_qs, .symbol = u"arrow.right.square"_qs,
         .shortcut = KeyboardShortcut(KeyEquivalent::f6), .isEnabled = splitAndSelected,
         .run = [](WindowState& window) { window.transferSelectionToOtherPane(TransferMode::move); }},
        {.id = u"addToShelf"_qs, .title = u"Add to Shelf"_qs, .symbol = u"tray.and.arrow.down"_qs,
         .shortcut = KeyboardShortcut(U's', optionCommand), .keywords = u"drop stack gather collect basket"_qs,
         .isEnabled = somethingSelected,
         .run = [](WindowState& window) { Shelf::shared().add(window.selectedURLs()); }},
        {.id = u"copyShelfHere"_qs, .title = u"Copy Shelf Here"_qs, .symbol = u"tray.and.arrow.up"_qs,
         .keywords = u"drop stack paste land"_qs, .isEnabled = shelfLandable, .run = landShelf(TransferMode::copy)},
        {.id = u"moveShelfHere"_qs, .title = u"Move Shelf Here"_qs, .symbol = u"tray.and.arrow.up"_qs,
         .keywords = u"drop stack land"_qs, .isEnabled = shelfLandable, .run = landShelf(TransferMode::move)},
        {.id = u"clearShelf"_qs, .title = u"Clear Shelf"_qs, .symbol = u"tray"_qs, .keywords = u"drop stack empty"_qs,
         .isEnabled = shelfHoldsItems, .run = [](WindowState&) { Shelf::shared().setItems({}); }},
        {.id = u"cut"_qs, .title = u"Cut"_qs, .symbol = u"scissors"_qs, .shortcut = KeyboardShortcut(U'x', commandKey),
         .keywords = u"move"_qs, .isEnabled = somethingSelected,
         .run = [](WindowState& window) { Clipboard::shared().cut(window.selectedURLs()); }},
        {.id = u"copy"_qs, .title = u"Copy"_qs, .symbol = u"doc.on.doc"_qs, .shortcut = KeyboardShortcut(U'c', commandKey),
         .isEnabled = somethingSelected,
         .run = [](WindowState& window) { Clipboard::shared().copy(window.selectedURLs()); }},
        {.id = u"paste"_qs, .title = u"Paste"_qs, .symbol = u"doc.on.clipboard"_qs,
         .shortcut = KeyboardShortcut(U'v', commandKey), .isEnabled = pasteable,
         .run = [](WindowState& window) { window.paste(false); }},
        {.id = u"moveHere"_qs, .title = u"Move Item Here"_qs, .symbol = u"arrow.down.doc"_qs,
         .shortcut = KeyboardShortcut(U'v', optionCommand),
         .isEnabled = [](const WindowState&) { return Clipboard::shared().hasFiles(); },
         .run = [](WindowState& window) { window.paste(true); }},
        {.id = u"openInNewTab"_qs, .title = u"Open in New Tab"_qs, .symbol = u"plus.rectangle.on.folder"_qs,
         .shortcut = KeyboardShortcut(KeyEquivalent::returnKey, commandKey),
         .isEnabled = [](const WindowState& window) { return !window.selectedFolders().isEmpty() && !CommandCatalog::isRenaming(window); },
         .run = [](WindowState& window) { window.openSelectionInNewTabs(); }},
    };
}


} // namespace FileCommands
