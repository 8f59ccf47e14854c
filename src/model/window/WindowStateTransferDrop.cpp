/*
 * Moves or copies files dropped on a folder and then selects them where they landed. The drop
 * reads the modifier keys, settles one mode for all the files and starts a coroutine that runs on
 * after the drop has returned.
 */
#include "model/window/WindowState.h"

#include "model/pane/PaneState.h"
#include "platform/UndoManager.h"
#include "services/fileops/FileOperations.h"
#include "support/Paths.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QPointer>

namespace {

QCoro::Task<> runWindowDrop(QList<QString> urls, QString into, TransferMode mode, QPointer<UndoManager> undo,
                            QPointer<PaneState> pane)
{
    auto task = FileOperations::shared().transfer(urls, into, mode, undo.data());
    const QList<FileOperations::Move> moves = co_await task;
    // The pane may have closed, switched to a listing or gone to another folder during the
    // transfer; selecting there would be wrong, so it is left alone.
    if (moves.isEmpty() || !pane || pane->listing() || pane->url() != Paths::normalized(into))
        co_return;
    QList<QString> placed;
    for (const FileOperations::Move& move : moves)
        placed.append(move.to);
    pane->reveal(placed, false);
}

} // namespace

TransferMode WindowState::dropMode(const QList<QString>& urls, const QString& into, Qt::KeyboardModifiers modifiers)
{
    // Control is tested first and wins if Shift is held as well.
    if (modifiers & Qt::ControlModifier)
        return TransferMode::copy;
    if (modifiers & Qt::ShiftModifier)
        return TransferMode::move;
    for (const QString& url : urls) {
        // One file from another volume makes the whole drop a copy: with two files on the target's
        // volume and one on a USB stick, all three are copied.
        if (!FileOperations::isSameVolume(url, into))
            return TransferMode::copy;
    }
    return TransferMode::move;
}

void WindowState::drop(const QList<QString>& urls, const QString& into, PaneState& pane)
{
    if (urls.isEmpty())
        return;
    const TransferMode mode = dropMode(urls, into, QGuiApplication::queryKeyboardModifiers());
    QCoro::Task<> running = runWindowDrop(urls, into, mode, undoManager, QPointer<PaneState>(&pane));
    Q_UNUSED(running); // runs on by itself
}
