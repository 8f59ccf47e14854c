#pragma once

#include "support/Error.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <expected>
#include <optional>

// The program's own JSON files: read whole, written whole and atomically.
namespace JsonFile {

enum class ReadFailure { missing, unreadable, malformed };

struct ReadError {
    ReadFailure failure;
    QString message;
};

// Reads and parses `path`.
std::expected<QJsonDocument, ReadError> read(const QString& path);

// Reads `path`; a file that exists but cannot be read or parsed is renamed
// aside to "<name>.corrupt-<UTC time>" so the next write does not destroy it.
// Returns the document, or nothing when the file was missing or set aside.
std::optional<QJsonDocument> readSettingAside(const QString& path);

// Moves `path` aside as described above; returns the new path, or nothing when that failed.
std::optional<QString> setAside(const QString& path);

// Writes `document` atomically, creating the folder when needed.
std::expected<void, Error> write(const QString& path, const QJsonDocument& document,
                                 QJsonDocument::JsonFormat format = QJsonDocument::Indented);

// A JSON array of strings as a list; nothing when the value is anything else
// (not an array, or an array holding a non-string).
std::optional<QStringList> strings(const QJsonValue& value);

} // namespace JsonFile
