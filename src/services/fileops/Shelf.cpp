#include "services/fileops/Shelf.h"

#include "services/fileops/FileOperations.h"
#include "services/toasts/Toasts.h"
#include "support/Paths.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/ThreadPools.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QtConcurrentRun>

namespace {

// The paths of `paths` that exist, following symbolic links (an item whose
// link is broken counts as gone), in their order. Any thread.
QList<QString> existing(const QList<QString>& paths)
{
    QList<QString> found;
    for (const QString& path : paths) {
        if (QFileInfo::exists(path))
            found.append(path);
    }
    return found;
}

} // namespace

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
    // Entries of items that left are forgotten: one that comes back is read anew.
    const QSet<QString> kept(m_items.cbegin(), m_items.cend());
    m_entries.removeIf([&kept](const auto& entry) { return !kept.contains(entry.key()); });
    readEntries();
    emit itemsChanged();
}

std::optional<FileItem> Shelf::entry(const QString& url) const
{
    const auto found = m_entries.constFind(url);
    return found == m_entries.cend() ? std::nullopt : std::optional<FileItem>(*found);
}

void Shelf::readEntries()
{
    QList<QString> unread;
    for (const QString& item : std::as_const(m_items)) {
        if (!m_entries.contains(item) && !m_reading.contains(item)) {
            unread.append(item);
            m_reading.insert(item);
        }
    }
    if (unread.isEmpty())
        return;
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [unread] {
                       QList<FileItem> entries;
                       for (const QString& url : unread)
                           entries.append(FileItem(url));
                       return entries;
                   }),
                   this, [this, unread](const QList<FileItem>& entries) {
                       for (const QString& url : unread)
                           m_reading.remove(url);
                       for (const FileItem& read : entries) {
                           if (m_items.contains(read.url))
                               m_entries.insert(read.url, read);
                       }
                       emit entriesChanged();
                   });
}

void Shelf::setItems(const QList<QString>& items)
{
    assign(items, false);
}

void Shelf::add(const QList<QString>& urls)
{
    QList<QString> paths;
    for (const QString& url : urls)
        paths.append(Paths::normalized(url));
    auto slot = std::make_shared<std::optional<QList<QString>>>();
    m_additions.append(slot);
    ++m_adding;
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [paths] { return existing(paths); }), this,
                   [this, slot](const QList<QString>& found) {
                       *slot = found;
                       while (!m_additions.isEmpty() && m_additions.constFirst()->has_value()) {
                           const QList<QString> next = **m_additions.constFirst();
                           m_additions.removeFirst();
                           --m_adding;
                           append(next);
                       }
                   });
}

void Shelf::append(const QList<QString>& found)
{
    QList<QString> collected;
    for (const QString& path : found) {
        if (!m_items.contains(path) && !collected.contains(path))
            collected.append(path);
    }
    if (collected.isEmpty())
        return;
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
    QFuture<QList<QString>> testing = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [tested] { return existing(tested); });
    const QList<QString> present = co_await testing;
    if (!self)
        co_return {};
    // The items found gone go; items taken off meanwhile stay off, items added meanwhile stay on.
    QSet<QString> gone(tested.cbegin(), tested.cend());
    for (const QString& item : present)
        gone.remove(item);
    QList<QString> kept;
    for (const QString& item : std::as_const(m_items)) {
        if (!gone.contains(item))
            kept.append(item);
    }
    setItems(kept);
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
    QList<QString> left;
    for (const QString& item : m_items)
        if (!names.contains(Paths::fileName(item)))
            left.append(item);
    assign(std::move(left), true);
    co_return placed;
}
