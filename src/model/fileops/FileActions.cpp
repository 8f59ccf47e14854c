#include "model/fileops/FileActions.h"

#include "model/pane/PaneState.h"
#include "model/window/Dialogs.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "platform/mounts/Volumes.h"
#include "services/fileops/Clipboard.h"
#include "services/fileops/FileOperations.h"
#include "services/toasts/Toasts.h"
#include "support/NameText.h"
#include "support/Paths.h"
#include "support/UndoManager.h"
#include "support/concurrency/TaskOwner.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSet>

#include <memory>
#include <optional>

namespace FileActions {
namespace {

QList<QString> landedURLs(const QList<FileOperations::Move>& moves)
{
    QList<QString> urls;
    urls.reserve(moves.size());
    for (const FileOperations::Move& move : moves)
        urls.append(move.to);
    return urls;
}

// Transfers `urls` into the folder `into` shows now and selects the results there.
void transferIntoPane(WindowState& window, const QList<QString>& urls, std::shared_ptr<PaneState> into, TransferMode mode)
{
    window.tasks().follow(FileOperations::shared().transfer(urls, into->url(), mode, window.undoManager.data()),
                          [into](const QList<FileOperations::Move>& moves) {
                              const QList<QString> landed = landedURLs(moves);
                              if (!landed.isEmpty())
                                  into->reveal(landed, false);
                          });
}

// Makes an item in the active pane's folder (`create` gives its url, or
// nothing, once the disk has answered) and selects it there, renaming it
// inline; the pane expects the rename from now on, so that the keys typed
// meanwhile name the item.
template <typename Create>
void createInActivePane(WindowState& window, Create create)
{
    const WindowState::Tab tab = window.activeTab();
    if (!tab)
        return;
    const TabState::Pane pane = tab->activePane();
    const quint64 expected = pane->expectRename();
    window.tasks().follow(create(pane->url(), window.undoManager.data()), [pane, expected](const std::optional<QString>& created) {
        pane->settleRename(expected, created);
    });
}

} // namespace

void duplicateSelection(WindowState& window)
{
    const WindowState::URLs urls = window.selectedURLs();
    if (urls.isEmpty())
        return;
    const TabState::Pane pane = window.activeTab()->activePane();
    window.tasks().follow(FileOperations::shared().duplicate(urls, window.undoManager.data()),
                          [pane](const QList<QString>& copies) {
                              if (!copies.isEmpty())
                                  pane->reveal(copies, false);
                          });
}

void trashSelection(WindowState& window)
{
    const WindowState::URLs urls = window.selectedURLs();
    if (urls.isEmpty())
        return;
    const TabState::Pane pane = window.activeTab()->activePane();
    const QSet<QString> selected(urls.cbegin(), urls.cend());

    // The item to select afterwards: the first unselected one below the
    // first selected item, else the nearest unselected one above.
    std::optional<QString> neighbour;
    const QList<FileItem>& items = pane->items();
    qsizetype first = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (selected.contains(items[i].url)) {
            first = i;
            break;
        }
    }
    if (first >= 0) {
        for (qsizetype i = first; i < items.size() && !neighbour; ++i) {
            if (!selected.contains(items[i].url))
                neighbour = items[i].url;
        }
        for (qsizetype i = items.size() - 1; i >= 0 && !neighbour; --i) {
            if (!selected.contains(items[i].url))
                neighbour = items[i].url;
        }
    }

    // The neighbour is chosen from what the pane shows now; it is selected
    // once the items have gone.
    window.tasks().follow(FileOperations::shared().trash(urls, QStringLiteral("Move to Trash"), window.undoManager.data(), true),
                          [pane, neighbour](const QList<QString>&) {
                              if (neighbour)
                                  pane->reveal({*neighbour}, false);
                              else
                                  pane->load(pane->selection(), false);
                          });
}

void transferSelectionToOtherPane(WindowState& window, TransferMode mode)
{
    const WindowState::Tab tab = window.activeTab();
    if (!tab)
        return;
    const TabState::Pane other = tab->otherPane();
    if (!other)
        return;
    const WindowState::URLs urls = window.selectedURLs();
    if (urls.isEmpty())
        return;
    transferIntoPane(window, urls, other, mode);
}

void paste(WindowState& window, bool forceMove)
{
    const Clipboard::Taken taken = Clipboard::shared().take();
    if (taken.urls.isEmpty())
        return;
    const WindowState::Tab tab = window.activeTab();
    if (!tab)
        return;
    const TransferMode mode = taken.isCut || forceMove ? TransferMode::move : TransferMode::copy;
    transferIntoPane(window, taken.urls, tab->activePane(), mode);
}

void reveal(WindowState& window, const QString& url)
{
    const WindowState::Tab tab = window.activeTab();
    if (!tab)
        return;
    const QString item = PaneState::normalizedURL(url);
    const QString parent = PaneState::normalizedURL(Paths::parent(item));
    const TabState::Pane pane = tab->activePane();
    if (pane->url() == parent)
        pane->reveal({item}, false);
    else
        pane->navigate(parent, {item});
}

void openSelectionInNewTabs(WindowState& window)
{
    for (const QString& folder : window.selectedFolders())
        window.newTab(folder);
}

void newFolder(WindowState& window)
{
    createInActivePane(window, [](const QString& folder, UndoManager* undo) {
        return FileOperations::shared().newFolder(folder, undo);
    });
}

void newFile(WindowState& window)
{
    createInActivePane(window, [](const QString& folder, UndoManager* undo) {
        return FileOperations::shared().newFile(folder, QStringLiteral("untitled.txt"), undo);
    });
}

void beginRename(WindowState& window)
{
    const WindowState::Tab tab = window.activeTab();
    if (!tab)
        return;
    const TabState::Pane pane = tab->activePane();
    const QSet<QString>& selection = pane->selection();
    if (selection.isEmpty())
        return;
    if (selection.size() == 1)
        pane->setRenaming(*selection.cbegin());
    else
        window.setBatchRenaming(window.selectedURLs());
}

void commitRename(WindowState& window, const QString& url, const QString& to, PaneState& pane)
{
    pane.setRenaming(std::nullopt);
    window.tasks().follow(FileOperations::shared().rename(url, to, window.undoManager.data()),
                          [renaming = QPointer<PaneState>(&pane)](const std::optional<QString>& renamed) {
                              if (renamed && renaming)
                                  renaming->reveal({*renamed}, false);
                          });
}

void commitBatchRename(WindowState& window, const QList<BatchRename::Entry>& entries)
{
    const WindowState::Tab tab = window.activeTab();
    const TabState::Pane pane = tab ? tab->activePane() : nullptr;
    if (window.batchRenaming())
        window.setBatchRenaming(std::nullopt);
    window.setListFocusRequest(window.listFocusRequest() + 1);
    window.tasks().follow(FileOperations::shared().rename(entries, window.undoManager.data()),
                          [pane, entries](QList<QString> selected) {
                              if (selected.isEmpty()) {
                                  for (const BatchRename::Entry& entry : entries)
                                      selected.append(entry.url);
                              }
                              if (pane)
                                  pane->reveal(selected, false);
                          });
}

void eject(WindowState& window, const QString& url)
{
    const QString volume = Paths::normalized(url);
    const QString inside = volume == QStringLiteral("/") ? volume : volume + QLatin1Char('/');
    for (const WindowState::Tab& tab : window.tabs()) {
        for (const TabState::Pane& pane : tab->panes()) {
            const QString& folder = pane->url();
            if (folder == volume || folder.startsWith(inside))
                pane->navigate(QDir::homePath(), {});
        }
    }
    QString name = QFileInfo(volume).fileName();
    if (name.isEmpty())
        name = volume;
    Volumes::shared().eject(volume, [name](const std::optional<QString>& failure) {
        if (!failure) {
            Toasts::shared().show(QStringLiteral("Ejected “") + name + QStringLiteral("”"), QStringLiteral("eject"));
            return;
        }
        QString message = failure->trimmed();
        if (!message.isEmpty() && !message.endsWith(QLatin1Char('.')))
            message += QLatin1Char('.');
        Dialogs::tell(QStringLiteral("“") + NameText::singleLine(name) + QStringLiteral("” couldn't be ejected"),
                      message + QStringLiteral(" An app may be using it."), QStringLiteral("eject"));
    });
}

} // namespace FileActions
