#include "services/fileops/Shelf.h"

#include "services/fileops/FileOperations.h"
#include "services/toasts/Toasts.h"
#include "support/Paths.h"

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

// Existence follows symbolic links: an item whose link is broken counts as gone.
void Shelf::add(const QList<QString>& urls)
{
    const QList<QString> before = m_items;
    QList<QString> collected;
    for (const QString& url : urls) {
        const QString path = Paths::normalized(url);
        if (before.contains(path) || !QFileInfo::exists(path))
            continue;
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
    QList<QString> present;
    for (const QString& item : m_items)
        if (QFileInfo::exists(item))
            present.append(item);
    setItems(present);
    if (present.isEmpty())
        co_return {};

    QPointer<Shelf> self(this);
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
