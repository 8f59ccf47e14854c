#pragma once

#include "records/FileItem.h"
#include "services/folders/FastDirectoryReader.h"
#include "support/Error.h"

#include <QList>
#include <expected>

// The one entry point for reading a folder: the bulk reader, and when it
// declines, a listing that builds each entry through FileItem(path).
namespace DirectoryLoader {

using Result = std::expected<QList<FileItem>, Error>;
using LateEntry = FastDirectoryReader::LateEntry;
using LateEntries = FastDirectoryReader::LateEntries;

// Reads on the calling thread (a pane reads on the shared pool, arranging in
// the same task). Entries come in file-system order. An entry listed before
// its lookup answered (FastDirectoryReader) goes into `late` when given; its
// answer follows there.
Result read(const QString& folder, bool showHidden, LateEntries* late = nullptr);

// The fallback listing alone.
Result listEntries(const QString& folder, bool showHidden);

// A message for a folder that could not be listed, after the system error.
QString messageForError(int errorNumber, const QString& folder);

} // namespace DirectoryLoader
