#pragma once

#include "services/fileops/CopyProgress.h"
#include "services/folders/PartialCopies.h"
#include "support/Error.h"

#include <QString>
#include <expected>

// Copies a file, a symbolic link or a whole folder tree to a new place with
// byte progress, and counts the bytes an item holds. Each file is cloned
// (FICLONE) where the file system can, else copied in the kernel
// (copy_file_range), else read and written; permissions, times and extended
// attributes follow the data, and a file system without extended attributes
// (FAT, exFAT) is no failure. Each file is written under a hidden temporary
// name in its destination folder (`isPartialName`) and renamed to its own name
// only once complete, never over anything that appeared there meanwhile: a copy
// that dies half way leaves no truncated file under the real name. Stateless;
// runs on a background thread.
namespace CopyEngine {

// The code of the error a cancelled copy returns.
inline constexpr int cancelledCode = 125; // ECANCELED

// Copies `source` to `destination`, which must not exist (EEXIST otherwise,
// and the item there is left alone). `size` is what the caller measured for
// the source (normally with `size`). Writes `progress` as it goes: the
// current file, its bytes, and `finishedBytes` set to its value at the start
// plus `size` once the source is done. Blocks until done. A cancel (already
// raised, or raised meanwhile) returns the cancellation error; any failure
// returns the first system error met, "Couldn’t copy “NAME”. <the system's
// text>." naming the item it met it on (a file inside a folder being copied
// too). Either way, what this call created is removed again, and nothing else.
std::expected<void, Error> copy(const QString& source, const QString& destination, qint64 size, CopyProgress& progress);

// Whether `error` is the one a cancelled copy returns.
bool isCancellation(const Error& error);

// The logical bytes of an item: a file's size, a symbolic link's own size
// (never followed), or for a folder the sum over everything below it.
// Unreadable entries count 0; never fails. Any thread.
qint64 size(const QString& path);

} // namespace CopyEngine
