#pragma once

#include "support/concurrency/Async.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The place each item had before the program moved it to the Trash: a map
// from the item's path in the Trash to its former path, kept in
// trash-log.json in the program's data folder and rewritten whole by save().
// Paths are kept exactly as given. The shared log reads its file on the pool
// (each logged item is tested there, and a share that stops answering holds
// up only the load): until then it knows only what was set this run, and it
// tells `loaded` when the rest is in. Main thread only.
class TrashLog : public QObject {
    Q_OBJECT
public:
    // Starts reading the file on first use.
    static TrashLog& shared();

    // A log kept in `filePath` (tests); loads it at once.
    explicit TrashLog(QString filePath);

    // $XDG_DATA_HOME/Tollin/trash-log.json.
    static QString defaultFilePath();

    QString filePath() const { return m_filePath; }

    // Whether the file has been read.
    bool isLoaded() const { return m_loaded; }
    // Reads the file again on the pool, as the next run would see it; until
    // it has, only what is set from now on is known.
    void reload();

    // The trashed paths among `entries` whose item exists now (symbolic links
    // are not followed: a trashed broken link exists). Unordered. Asks the
    // disk: any thread, never the main thread.
    static QStringList existingItems(const QHash<QString, QString>& entries);
    // The same for this log's entries (a log no other thread changes).
    QStringList trashedItems() const { return existingItems(m_entries); }

    // The former path of a trashed path; nothing when it is not known (yet).
    std::optional<QString> original(const QString& trashedPath) const;

    // Every entry known: the path in the Trash to the former path.
    const QHash<QString, QString>& entries() const { return m_entries; }
    // Sets one entry without writing the file: callers that trash several
    // items set each entry, then save once.
    void setEntry(const QString& trashedPath, const QString& from);
    // Writes the whole log (once it is loaded: a save asked for before is
    // made then). A failed write changes nothing else and is not reported:
    // the entries in memory stay.
    void save();

    // setEntry or removing an entry, then save().
    void record(const QString& trashedPath, const QString& from);
    void forget(const QString& trashedPath);
    // Removes the entries of all of them, then saves once.
    void forget(const QList<QString>& trashedPaths);

signals:
    // The file has been read; its entries are known.
    void loaded();

private:
    struct Tag {};
    TrashLog(QString filePath, Tag);
    // The entries of the file whose items exist; nothing for a file that
    // cannot be read or parsed (set aside, so the next save keeps it).
    static QHash<QString, QString> read(const QString& filePath);
    void take(const QHash<QString, QString>& read);

    QString m_filePath;
    QHash<QString, QString> m_entries;
    bool m_loaded = false;
    bool m_saveWaiting = false;
    // Paths set or forgotten while the file is read: the read does not undo them.
    QSet<QString> m_changedWhileLoading;
    Async::Generation m_loads;
};
