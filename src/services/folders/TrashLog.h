#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// The place each item had before the program moved it to the Trash: a map
// from the item's path in the Trash to its former path, kept in
// trash-log.json in the program's data folder and rewritten whole by save().
// Paths are kept exactly as given. Main thread only.
class TrashLog {
public:
    static TrashLog& shared();

    // A log kept in `filePath` (tests); loads it at once.
    explicit TrashLog(QString filePath);

    // $XDG_DATA_HOME/Tollin/trash-log.json.
    static QString defaultFilePath();

    QString filePath() const { return m_filePath; }

    // The logged trashed paths whose item exists now (symbolic links are not
    // followed: a trashed broken link exists). Unordered.
    QStringList trashedItems() const;

    // The former path of a trashed path; nothing when it was never recorded.
    std::optional<QString> original(const QString& trashedPath) const;

    // Every entry: the path in the Trash to the former path.
    const QHash<QString, QString>& entries() const { return m_entries; }
    // Sets one entry without writing the file: callers that trash several
    // items set each entry, then save once.
    void setEntry(const QString& trashedPath, const QString& from);
    // Writes the whole log. A failed write changes nothing else and is not
    // reported: the entries in memory stay.
    void save();

    // setEntry or removing an entry, then save().
    void record(const QString& trashedPath, const QString& from);
    void forget(const QString& trashedPath);

private:
    void load();

    QString m_filePath;
    QHash<QString, QString> m_entries;
};
