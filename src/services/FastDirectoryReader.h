#pragma once

#include "records/FileItem.h"

#include <QList>
#include <optional>

// Reads a whole folder in one pass over its descriptor (FolderEntries + fstatat),
// without building entries one resource query at a time. Declines (returns
// nothing) for cloud-store folders and whenever the folder cannot be read.
namespace FastDirectoryReader {

std::optional<QList<FileItem>> read(const QString& folder, bool showHidden);

} // namespace FastDirectoryReader
