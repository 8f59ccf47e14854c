#pragma once

#include "support/concurrency/CancelFlag.h"

#include <QtGlobal>

// Reading two files side by side to tell whether they hold the same bytes.
// Internal to the comparison services; callable from any thread.
namespace ContentCompare {

// Opens a file for reading without waiting on a pipe; `name` is taken
// relative to the folder open at `folderFd` (or AT_FDCWD). With `followLinks`
// false a symbolic link in the last place is refused. -1 when it cannot be opened.
int openForReading(int folderFd, const char* name, bool followLinks);

// Whether the two open files both hold exactly `size` bytes (their size as
// read before they were opened) and the same ones: read from the start in
// lock-step in pieces of `FolderDiff::chunkSize` bytes, stopping at the first
// difference. The last piece asks for a byte more than is left, so a file
// that grew or shrank, or that is no regular file (a pipe, a device, a
// folder), never matches, and a small file takes a single read. A failed
// read or a cancel answers false: what could not be read in full is never the same.
bool sameBytes(int first, int second, qint64 size, const CancelFlag* cancel = nullptr);

} // namespace ContentCompare
