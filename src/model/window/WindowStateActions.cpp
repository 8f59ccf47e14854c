/*
 * Runs file operations on the active pane's selection or folder, then moves a pane's selection to
 * fit the outcome. Methods that change files hand the work to the shared FileOperations together
 * with the window's undo manager. Duplicating, transferring and pasting go through coroutines that
 * carry on after the method has returned, while trashing, creating and renaming continue within
 * the same call. A coroutine holds its own shared pointer to the pane it was given, so its results
 * are revealed there even when another pane or tab has become active meanwhile.
 */
#include "model/window/WindowState.h"

#include "model/pane/PaneState.h"
#include "platform/UndoManager.h"
#include "services/fileops/Clipboard.h"
#include "services/fileops/FileOperations.h"
#include "support/Paths.h"

#include <QCoroTask>
#include <QPointer>

namespace {

// Keeps the order of `moves` and takes only where each item ended up, which may differ from its
// old name and folder.
QList<QString> landedURLs(const QList<FileOperations::Move>& moves)
{
    QList<QString> urls;
    urls.reserve(moves.size());
    for (const FileOperations::Move& move : moves)
        urls.append(move.to);
    return urls;
}

// Duplicates `urls`, then selects the copies in `pane` (the pane active at the call).
QCoro::Task<> duplicateSelectionTask(QList<QString> urls, std::shared_ptr<PaneState> pane, QPointer<UndoManager> undo)
{
    // The parameters are taken by value because the frame outlives the caller: references into the
    // caller's locals would dangle after the first suspension.
    QCoro::Task<QList<QString>> duplicating = FileOperations::shared().duplicate(urls, undo.data());
    const QList<QString> copies = co_await duplicating;
    // An empty result leaves the pane's selection as it was.
    if (!copies.isEmpty())
        pane->reveal(copies, false);
}

// Transfers `urls` into the folder `into` shows (read when the task runs) and selects the results there.
QCoro::Task<> transferIntoPaneTask(QList<QString> urls, std::shared_ptr<PaneState> into, TransferMode mode,
                                   QPointer<UndoManager> undo)
{
    // The destination is read before the first suspension, so navigating `into` while the transfer
    // runs does not redirect the files.
    QCoro::Task<QList<FileOperations::Move>> transferring =
        FileOperations::shared().transfer(urls, into->url(), mode, undo.data());
    const QList<FileOperations::Move> moves = co_await transferring;
    const QList<QString> landed = landedURLs(moves);
    if (!landed.isEmpty())
        into->reveal(landed, false);
}

} // namespace

WindowState::URLs WindowState::selectedURLs() const
{
    URLs urls;
    const Tab tab = activeTab();
    if (!tab)
        return urls;
    for (const FileItem& item : tab->activePane()->selectedItems())
        urls.append(item.url);
    return urls;
}

WindowState::URLs WindowState::selectedFolders() const
{
    URLs urls;
    const Tab tab = activeTab();
    if (!tab)
        return urls;
    for (const FileItem& item : tab->activePane()->selectedItems()) {
        if (item.isFolder)
            urls.append(item.destination);
    }
    return urls;
}

// A non-empty selection proves that there is an active tab, since `selectedURLs` returns an empty
// list without one; that is why `activeTab()` is used below with no check of its own.
void WindowState::duplicateSelection()
{
    const URLs urls = selectedURLs();
    if (urls.isEmpty())
        return;
    QCoro::Task<> task = duplicateSelectionTask(urls, activeTab()->activePane(), undoManager);
    Q_UNUSED(task); // runs on; its frame ends itself
}

void WindowState::trashSelection()
{
    const URLs urls = selectedURLs();
    if (urls.isEmpty())
        return;
    const TabState::Pane pane = activeTab()->activePane();
    const QSet<QString> selected(urls.cbegin(), urls.cend());

    // The item to select afterwards: the first unselected one below the
    // first selected item, else the nearest unselected one above.
    std::optional<QString> neighbour;
    // `items` refers to the pane's own list, so the neighbour is found and copied out before the
    // trash call and the reload can change that list.
    const QList<FileItem>& items = pane->items();
    qsizetype first = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (selected.contains(items[i].url)) {
            first = i;
            break;
        }
    }
    if (first >= 0) {
        // With items a, b, c, d and b, c selected, `first` is 1 and the scan stops at d. Gaps
        // count too: with b and d selected it stops at c.
        for (qsizetype i = first; i < items.size() && !neighbour; ++i) {
            if (!selected.contains(items[i].url))
                neighbour = items[i].url;
        }
        // Reached without a neighbour only when everything from `first` down is selected, so
        // scanning up from the end finds the item just above `first`: with c and d selected out of
        // a, b, c, d that is b.
        for (qsizetype i = items.size() - 1; i >= 0 && !neighbour; --i) {
            if (!selected.contains(items[i].url))
                neighbour = items[i].url;
        }
    }

    FileOperations::shared().trash(urls, QStringLiteral("Move to Trash"), undoManager.data(), true);
    // No neighbour means that the whole list was selected or that none of the selection is listed;
    // the pane is then just loaded again.
    if (neighbour)
        pane->reveal({*neighbour}, false);
    else
        pane->load(pane->selection(), false);
}

// Does nothing when the tab has no other pane or nothing is selected.
void WindowState::transferSelectionToOtherPane(TransferMode mode)
{
    const Tab tab = activeTab();
    if (!tab)
        return;
    const TabState::Pane other = tab->otherPane();
    if (!other)
        return;
    const URLs urls = selectedURLs();
    if (urls.isEmpty())
        return;
    QCoro::Task<> task = transferIntoPaneTask(urls, other, mode, undoManager);
    Q_UNUSED(task);
}

void WindowState::paste(bool forceMove)
{
    const Clipboard::Taken taken = Clipboard::shared().take();
    if (taken.urls.isEmpty())
        return;
    const Tab tab = activeTab();
    if (!tab)
        return;
    // The condition groups as (isCut or forceMove): copied files are moved when `forceMove` is
    // true, and cut files are moved whatever it says.
    const TransferMode mode = taken.isCut || forceMove ? TransferMode::move : TransferMode::copy;
    QCoro::Task<> task = transferIntoPaneTask(taken.urls, tab->activePane(), mode, undoManager);
    Q_UNUSED(task);
}

void WindowState::reveal(const QString& url)
{
    const Tab tab = activeTab();
    if (!tab)
        return;
    // Both the item and its parent are normalized so that the comparison with the pane's url is
    // between like forms. For /a/b/c.txt the pane has to be on /a/b to select in place; otherwise
    // it navigates there and takes the item along as the selection.
    const QString item = PaneState::normalizedURL(url);
    const QString parent = PaneState::normalizedURL(Paths::parent(item));
    const TabState::Pane pane = tab->activePane();
    if (pane->url() == parent)
        pane->reveal({item}, false);
    else
        pane->navigate(parent, {item});
}

void WindowState::openSelectionInNewTabs()
{
    // The folder list is built once, before the first `newTab` changes the active tab and with it
    // the selection being read.
    for (const QString& folder : selectedFolders())
        newTab(folder);
}

void WindowState::newFolder()
{
    const Tab tab = activeTab();
    if (!tab)
        return;
    const TabState::Pane pane = tab->activePane();
    // Without a created url the pane is left alone, so no inline rename starts on an item that
    // does not exist.
    const std::optional<QString> created = FileOperations::shared().newFolder(pane->url(), undoManager.data());
    if (created)
        pane->reveal({*created}, true);
}

void WindowState::newFile()
{
    const Tab tab = activeTab();
    if (!tab)
        return;
    const TabState::Pane pane = tab->activePane();
    const std::optional<QString> created =
        FileOperations::shared().newFile(pane->url(), QStringLiteral("untitled.txt"), undoManager.data());
    if (created)
        pane->reveal({*created}, true);
}

void WindowState::beginRename()
{
    const Tab tab = activeTab();
    if (!tab)
        return;
    const TabState::Pane pane = tab->activePane();
    const QSet<QString>& selection = pane->selection();
    if (selection.isEmpty())
        return;
    // The selection is a set without a display order, which is enough for a single item; the batch
    // panel gets `selectedURLs` instead, which follows the displayed order.
    if (selection.size() == 1)
        pane->setRenaming(*selection.cbegin());
    else
        setBatchRenaming(selectedURLs());
}

void WindowState::commitRename(const QString& url, const QString& to, PaneState& pane)
{
    // Inline renaming ends before the outcome is known, so a failed rename closes it as well and
    // keeps the selection.
    pane.setRenaming(std::nullopt);
    const std::optional<QString> renamed = FileOperations::shared().rename(url, to, undoManager.data());
    if (renamed)
        pane.reveal({*renamed}, false);
}

void WindowState::commitBatchRename(const QList<BatchRename::Entry>& entries)
{
    const Tab tab = activeTab();
    // The pane is fixed before the panel closes and the files are renamed. Without a tab the
    // rename still runs and only the reveal is skipped.
    const TabState::Pane pane = tab ? tab->activePane() : nullptr;
    if (batchRenaming())
        setBatchRenaming(std::nullopt);
    QList<QString> selected = FileOperations::shared().rename(entries, undoManager.data());
    // When nothing was renamed, the items are selected under their old urls, so the user's
    // selection survives.
    if (selected.isEmpty()) {
        for (const BatchRename::Entry& entry : entries)
            selected.append(entry.url);
    }
    if (pane)
        pane->reveal(selected, false);
    // The value itself means nothing; raising it by one makes it differ, and the change is what
    // asks the list for focus.
    setListFocusRequest(listFocusRequest() + 1);
}
