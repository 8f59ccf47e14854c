#pragma once

#include "support/Error.h"

#include <QCoroTask>
#include <QString>
#include <expected>

// Members taken out of archives, one at a time, into folders below the peek
// folder, which is emptied each time the program starts.
namespace ArchiveMember {

// The one failure of taking a member out in the program's own words.
struct Failure {
    // bsdtar's error output, trimmed (possibly empty).
    QString output;

    // "The file couldn't be taken out of the archive. " and the output.
    QString errorDescription() const;
};

// "Tollin Archive Files" in the user's private temporary place
// (`PrivateFolder::base()`); reading it creates nothing.
QString peekFolder();

// Removes the peek folder with everything in it; errors (a missing folder
// included) are ignored. A peek folder that is a symbolic link, not a
// folder, or another user's is left alone.
void clearPeekFolder();

// Takes the member `member` (its path inside the archive, as the listing
// names it) out of `archive` into the folder `into`, creating that folder
// (and, below the peek folder, the peek folder as a private folder first).
// Returns `into` with the member's path appended. A member path that is
// absolute or has a ".." step is refused, and a result that does not lie
// inside `into` counts as not taken out. Fails with the description of
// `Failure`, the error of creating the folder, or the launch failure. Runs
// as a coroutine on the calling thread, which must run an event loop; never blocks it.
QCoro::Task<std::expected<QString, Error>> extract(const QString& member, const QString& archive, const QString& into);

} // namespace ArchiveMember
