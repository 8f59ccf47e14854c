#pragma once

#include "support/CancelFlag.h"

#include <QByteArray>
#include <sys/stat.h>

// Reading two files side by side to tell whether they hold the same bytes.
// Internal to the comparison services; callable from any thread.
namespace ContentCompare {

// Opens a regular file for reading, filling `status`; -1 when it cannot be
// opened or is not a regular file (a pipe is never waited on). With
// `followLinks` false a symbolic link in the last place is refused.
int openRegular(const QByteArray& path, bool followLinks, struct stat* status);

// Whether the two open files hold the same bytes from where they stand to
// their ends, read in lock-step in pieces of `chunkSize` bytes and stopping
// at the first difference. A failed read, or a cancel, answers false: what
// could not be read in full is never the same.
bool sameRemainingBytes(int first, int second, const CancelFlag* cancel = nullptr);

} // namespace ContentCompare
