#pragma once

#include "records/FileItem.h"
#include "records/TransferMode.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class UndoManager;

// The process-wide gathering place for files: an ordered list of paths
// (oldest first) that are later landed together in one folder by copying or
// moving. Holds references only and lives in memory only: empty at every
// launch, never saved. One instance serves every window. Main thread only;
// what it asks of the files (whether they exist, their entries) is asked on
// the pool "File system waits", so a share that stops answering holds back
// only its own items.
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
    // when at least one was appended. Returns at once: the files are tested
    // on the pool and appended when they answer, in the order added.
    void add(const QList<QString>& urls);
    // Whether files added are still being tested.
    bool isAdding() const { return m_adding > 0; }

    // The entry of an item as last read (its kind and symbol), read on the
    // pool as the item joins; none until it has answered.
    std::optional<FileItem> entry(const QString& url) const;
    // Takes every item equal to `url` off the Shelf. Always notifies.
    void remove(const QString& url);

    // Drops the items whose files are gone (tested on the pool), then copies or moves the rest
    // into `folder` through the file operations' transfer (which asks about
    // conflicts, registers the undo and posts the toast), and takes off the
    // Shelf every item whose file name was placed. Returns where files were
    // placed; empty when nothing was.
    QCoro::Task<QList<QString>> land(QString folder, TransferMode mode, UndoManager* undo);

signals:
    void itemsChanged();
    // Entries of items were read.
    void entriesChanged();

private:
    Shelf() = default;

    void assign(QList<QString> items, bool always);
    // Reads the entries of the items that have none yet.
    void readEntries();
    // Appends the paths found to exist, as `add` tells.
    void append(const QList<QString>& found);

    QList<QString> m_items;
    QHash<QString, FileItem> m_entries;
    QSet<QString> m_reading;
    int m_adding = 0;
    // The additions in the order made: each waits for the ones before it.
    QList<std::shared_ptr<std::optional<QList<QString>>>> m_additions;
};
