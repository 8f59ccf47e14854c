#pragma once

#include "records/FileItem.h"

#include <QList>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads a whole folder: lists it once over its descriptor (FolderEntries),
// then looks up the entries' metadata (statx, only the fields an entry needs)
// and builds the entries, on several threads for a large folder. Declines
// (returns nothing) for cloud-store folders and whenever the folder cannot be
// read. Entries come in the order the folder lists them.
namespace FastDirectoryReader {

// Folders with fewer listed entries than this are read on the calling
// thread alone, where threads would cost more than they save.
constexpr qsizetype parallelThreshold = 4096;

// `parallelFrom` moves the threshold (tests compare both ways on one folder).
std::optional<QList<FileItem>> read(const QString& folder, bool showHidden,
                                    qsizetype parallelFrom = parallelThreshold);

// Whether a folder reader leaves out the entry `name`: hidden names unless
// `showHidden`, and always the temporary files of copies, which go into
// `partials` (the reader then removes those that copies left when they died).
bool passesOver(std::string_view name, bool showHidden, std::vector<std::string>& partials);

} // namespace FastDirectoryReader
