#pragma once

#include "records/FileItem.h"
#include "services/properties/PropertyValue.h"

#include <QHash>
#include <QObject>
#include <optional>

// The store of custom file properties: values read from files so far, and
// per-folder column settings. Main thread only.
//
// Not built yet: always answers "nothing known": `values()` is always empty,
// `revision()` always 0, `type()` always text and `columns()` always the
// defaults; no file or folder setting is read.
class FileProperties : public QObject {
    Q_OBJECT
public:
    // A folder's settings of its property columns.
    struct FolderColumns {
        std::optional<QString> layout; // "gallery" lays the table view out as tiles
        bool operator==(const FolderColumns&) const = default;
    };

    using Values = QHash<QString, QHash<QString, PropertyValue>>;

    static FileProperties& shared();

    // Cached properties by file path; a file whose properties were not loaded has no entry.
    const Values& values() const { return m_values; }
    qint64 revision() const { return m_revision; }

    // The type declared for `key` in the folder's settings, else one guessed from the items' values.
    PropertyType type(const QString& key, const QString& folder, const QList<FileItem>& items) const;

    // The folder's stored settings, or the defaults.
    FolderColumns columns(const QString& folder) const;

signals:
    void valuesChanged();
    void revisionChanged();

private:
    FileProperties() = default;
    Values m_values;
    qint64 m_revision = 0;
};
