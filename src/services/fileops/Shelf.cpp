#include "services/fileops/Shelf.h"

#include "services/fileops/FileOperations.h"
#include "services/toasts/Toasts.h"
#include "support/Paths.h"
#include "support/concurrency/ThreadPools.h"

#include <QCoroFuture>

#include <QFileInfo>
#include <QPointer>
#include <QSet>

Shelf& Shelf::shared()
{
    static Shelf* shelf = new Shelf;
    return *shelf;
}

void Shelf::assign(QList<QString> items, bool always)
{
    if (!always && items == m_items)
        return;
    m_items = std::move(items);
    emit itemsChanged();
}

void Shelf::setItems(const QList<QString>& items)
{
    assign(items, false);
}

namespace {

// Those of the paths whose items exist, in order. Existence follows symbolic
// links: an item whose link is broken counts as gone. Asks the disk: off the
// main thread.
QList<QString> existingShelfItems(const QList<QString>& paths)
{
    QList<QString> there;
    for (const QString& path : paths)
        if (QFileInfo::exists(path))
            there.append(path);
    return there;
}

QFuture<QList<QString>> testShelfItems(QList<QString> paths)
{
    return QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                             [paths = std::move(paths)] { return existingShelfItems(paths); });
}

} // namespace

QCoro::Task<> Shelf::add(QList<QString> urls)
{
    QList<QString> paths;
    for (const QString& url : std::as_const(urls))
        paths.append(Paths::normalized(url));
    QFuture<QList<QString>> testing = testShelfItems(paths);
    const QList<QString> there = co_await testing;
    QList<QString> collected;
    for (const QString& path : there) {
        if (m_items.contains(path) || collected.contains(path))
            continue;
        collected.append(path);
    }
    if (collected.isEmpty())
        co_return;
    assign(m_items + collected, true);
    Toasts::shared().show(QStringLiteral("Added ") + Toasts::describe(collected) + QStringLiteral(" to the Shelf"),
                          QStringLiteral("tray.and.arrow.down"));
}

void Shelf::remove(const QString& url)
{
    QList<QString> kept = m_items;
    kept.removeAll(url);
    assign(std::move(kept), true);
}

QCoro::Task<QList<QString>> Shelf::land(QString folder, TransferMode mode, UndoManager* undo)
{
    QPointer<Shelf> self(this);
    const QList<QString> tested = m_items;
    QFuture<QList<QString>> testing = testShelfItems(tested);
    const QList<QString> present = co_await testing;
    if (!self)
        co_return {};
    // Items added meanwhile stay; those found gone leave.
    QList<QString> staying;
    for (const QString& item : std::as_const(m_items))
        if (present.contains(item) || !tested.contains(item))
            staying.append(item);
    setItems(staying);
    if (present.isEmpty())
        co_return {};

    QCoro::Task<QList<FileOperations::Move>> transfer = FileOperations::shared().transfer(present, folder, mode, undo);
    const QList<FileOperations::Move> moves = co_await transfer;
    QList<QString> placed;
    placed.reserve(moves.size());
    for (const FileOperations::Move& move : moves)
        placed.append(move.to);
    if (placed.isEmpty() || !self)
        co_return placed;

    // Matched by name against the list as it stands now, items added meanwhile included.
    QSet<QString> names;
    for (const QString& url : placed)
        names.insert(Paths::fileName(url));
    QList<QString> kept;
    for (const QString& item : m_items)
        if (!names.contains(Paths::fileName(item)))
            kept.append(item);
    assign(std::move(kept), true);
    co_return placed;
}
