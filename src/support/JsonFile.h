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

// What kept a file from being read: no such name; not a regular file (a
// folder, a FIFO, a socket, a device, a broken link); larger than the limit;
// any other failure to read it; or not JSON.
enum class ReadFailure { missing, unreadable, notRegular, tooLarge, malformed };

struct ReadError {
    ReadFailure failure;
    QString message;
};

// The largest file `read` takes unless told otherwise: far above any store
// the program writes (a trash log of several hundred thousand items).
inline constexpr qint64 maxBytes = 256 * 1024 * 1024;

// The whole content of `path` (a link is followed). Only a regular file is
// read, opened without blocking, and never more than `limit` bytes of it: a
// folder, a FIFO, a socket, a device or a broken link is never read
// (notRegular), nor is a larger file (tooLarge).
std::expected<QByteArray, ReadError> readContent(const QString& path, qint64 limit = maxBytes);

// Reads `path` as readContent does and parses it.
std::expected<QJsonDocument, ReadError> read(const QString& path, qint64 limit = maxBytes);

// Reads `path`; a file that exists but cannot be read or parsed is renamed
// aside to "<name>.corrupt-<UTC time>" so the next write does not destroy it.
// Returns the document, or nothing when the file was missing or set aside.
std::optional<QJsonDocument> readSettingAside(const QString& path);

// Moves `path` aside as described above (a symbolic link itself, not what it
// points to); returns the new path, or nothing when that failed.
std::optional<QString> setAside(const QString& path);

// Writes `document` atomically, creating the folder when needed.
std::expected<void, Error> write(const QString& path, const QJsonDocument& document,
                                 QJsonDocument::JsonFormat format = QJsonDocument::Indented);

// A JSON array of strings as a list; nothing when the value is anything else
// (not an array, or an array holding a non-string).
std::optional<QStringList> strings(const QJsonValue& value);

} // namespace JsonFile
