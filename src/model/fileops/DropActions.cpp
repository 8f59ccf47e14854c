#include "model/fileops/DropActions.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "services/fileops/FileOperations.h"
#include "support/Paths.h"
#include "support/UndoManager.h"
#include "support/concurrency/TaskOwner.h"
#include "support/concurrency/ThreadPools.h"

#include <QCoroFuture>

#include <QGuiApplication>
#include <QPointer>

#include <sys/stat.h>

namespace DropActions {
namespace {

// Whether the item at `path` is a folder itself (a link to one is not); an
// item that cannot be read counts as a file.
bool droppedItemIsFolder(const QString& path)
{
    struct stat status {};
    return ::lstat(Paths::encoded(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The keys are those held at the drop; the volumes are asked on the pool.
QCoro::Task<QList<FileOperations::Move>> transferDropped(QList<QString> urls, QString into, Qt::KeyboardModifiers modifiers,
                                                         QPointer<UndoManager> undo)
{
    QFuture<TransferMode> deciding = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                                       [urls, into, modifiers] { return dropMode(urls, into, modifiers); });
    const TransferMode mode = co_await deciding;
    QCoro::Task<QList<FileOperations::Move>> transferring = FileOperations::shared().transfer(urls, into, mode, undo.data());
    QList<FileOperations::Move> moves = co_await transferring;
    co_return moves;
}

} // namespace

void openDropped(WindowState& window, const QList<QString>& urls, const PaneState& beside, PaneEdge edge)
{
    if (urls.isEmpty())
        return;
    const QString first = Paths::normalized(urls.first());
    const bool isFolder = droppedItemIsFolder(first);
    const QString folder = isFolder ? first : Paths::parent(first);
    const TabState::Pane added = window.activeTab()->split(beside, edge, folder);
    if (!added || isFolder)
        return;
    QList<QString> selecting;
    for (const QString& url : urls) {
        const QString normal = Paths::normalized(url);
        if (Paths::parent(normal) == folder && !selecting.contains(normal))
            selecting.append(normal);
    }
    added->reveal(selecting, false);
}

void drop(WindowState& window, const QList<QString>& urls, const QString& into, PaneState& pane)
{
    if (urls.isEmpty())
        return;
    window.tasks().follow(transferDropped(urls, into, QGuiApplication::queryKeyboardModifiers(), window.undoManager),
                          [into, pane = QPointer<PaneState>(&pane)](const QList<FileOperations::Move>& moves) {
                              if (moves.isEmpty() || !pane || pane->listing() || pane->url() != Paths::normalized(into))
                                  return;
                              QList<QString> placed;
                              for (const FileOperations::Move& move : moves)
                                  placed.append(move.to);
                              pane->reveal(placed, false);
                          });
}

TransferMode dropMode(const QList<QString>& urls, const QString& into, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ControlModifier)
        return TransferMode::copy;
    if (modifiers & Qt::ShiftModifier)
        return TransferMode::move;
    for (const QString& url : urls) {
        if (!FileOperations::isSameVolume(url, into))
            return TransferMode::copy;
    }
    return TransferMode::move;
}

} // namespace DropActions
