#pragma once

#include "services/fileops/CopyProgress.h"
#include "support/Error.h"

#include <QString>
#include <chrono>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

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
// returns the first system error met. Either way, what this call created is
// removed again, and nothing else.
std::expected<void, Error> copy(const QString& source, const QString& destination, qint64 size, CopyProgress& progress);

// Whether `name` (a bare file name) has the shape of the temporary names the
// copy writes files under: ".tollin-partial-" and twelve letters or digits.
// Folder listings never show such items, hidden files shown or not.
bool isPartialName(std::string_view name);

// How long a temporary file must have gone unchanged before it is taken for
// the remains of a copy that died. A copy still writing holds its file's
// lock; the pause only covers the instant between making the file and locking it.
inline constexpr std::chrono::seconds stalePartialAge = std::chrono::seconds(5);

// Removes the remains of copies that died in `folder` (not below it): regular
// files of this user with a temporary name, unchanged (status change time, by
// `Clock::now`) for at least `olderThan` and not locked by a copy still
// writing them. Anything else is left alone; never fails. `copy` does this for
// the folder it copies into, and the folder readers for the temporary names
// they pass over (the overload taking the open folder and those names). Any thread.
void removeStalePartials(const QString& folder, std::chrono::seconds olderThan = stalePartialAge);
void removeStalePartials(int folder, const std::vector<std::string>& names, std::chrono::seconds olderThan = stalePartialAge);

// Whether `error` is the one a cancelled copy returns.
bool isCancellation(const Error& error);

// The logical bytes of an item: a file's size, a symbolic link's own size
// (never followed), or for a folder the sum over everything below it.
// Unreadable entries count 0; never fails. Any thread.
qint64 size(const QString& path);

} // namespace CopyEngine
