#pragma once

#include "records/FileItem.h"
#include "support/Error.h"

#include <QCoroTask>
#include <QList>
#include <expected>

// The one entry point for reading a folder: the bulk reader, and when it
// declines, a listing that builds each entry through FileItem(path).
namespace DirectoryLoader {

using Result = std::expected<QList<FileItem>, Error>;

// Reads on the shared background pool; the read is not tied to the awaiting
// task, whose owner drops superseded results. Entries come in file-system order.
QCoro::Task<Result> load(QString folder, bool showHidden);

// The same read, on the calling thread.
Result read(const QString& folder, bool showHidden);

// The fallback listing alone.
Result listEntries(const QString& folder, bool showHidden);

// A message for a folder that could not be listed, after the system error.
QString messageForError(int errorNumber, const QString& folder);

} // namespace DirectoryLoader
