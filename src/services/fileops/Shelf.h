#pragma once

#include "records/TransferMode.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

class UndoManager;

// The process-wide gathering place for files: an ordered list of paths
// (oldest first) that are later landed together in one folder by copying or
// moving. Holds references only and lives in memory only: empty at every
// launch, never saved. One instance serves every window. Main thread only.
class Shelf final : public QObject {
    Q_OBJECT
public:
    static Shelf& shared();

    const QList<QString>& items() const { return m_items; }
    // Assigning an equal list changes nothing; emptying it is how the Shelf
    // is cleared (not undoable, no toast).
    void setItems(const QList<QString>& items);

    // Appends, in order, those of the files that exist and are not on the
    // Shelf yet (compared in normalised form); posts "Added … to the Shelf"
    // when at least one was appended. Whether they exist is asked on the
    // pool: the items join the Shelf when the disk has answered. Runs to
    // its end whether or not it is awaited.
    QCoro::Task<> add(QList<QString> urls);
    // Takes every item equal to `url` off the Shelf. Always notifies.
    void remove(const QString& url);

    // Drops the items whose files are gone (asked on the pool), then copies or moves the rest
    // into `folder` through the file operations' transfer (which asks about
    // conflicts, registers the undo and posts the toast), and takes off the
    // Shelf every item whose file name was placed. Returns where files were
    // placed; empty when nothing was.
    QCoro::Task<QList<QString>> land(QString folder, TransferMode mode, UndoManager* undo);

signals:
    void itemsChanged();

private:
    Shelf() = default;

    void assign(QList<QString> items, bool always);

    QList<QString> m_items;
};
