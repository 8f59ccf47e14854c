#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// The place each item had before the program moved it to the Trash: a map
// from the item's path in the Trash to its former path, kept in
// trash-log.json in the program's data folder and rewritten whole after every
// change. Paths are kept exactly as given. Main thread only.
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

    void record(const QString& trashedPath, const QString& from);
    void forget(const QString& trashedPath);

private:
    void load();
    void save();

    QString m_filePath;
    QHash<QString, QString> m_entries;
};
