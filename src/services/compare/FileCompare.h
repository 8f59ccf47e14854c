#pragma once

#include "support/concurrency/CancelFlag.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

// Comparing two files: their unified text diff from the system's diff tool, or
// whether they hold the same bytes. Both are awaited on the main thread, do
// their work off it, and never fail: a problem gives an empty text or false.
namespace FileCompare {

// The diff tool's standard output is kept up to this many bytes; the tool is
// stopped when it writes more.
inline constexpr qint64 diffOutputCap = 4'000'000;
// After a terminate request, how long the tool has to end before it is killed.
inline constexpr int diffGraceMs = 2000;

// The tool and its arguments for a diff of `left` (the old side) against `right`.
QString diffProgram();
QStringList diffArguments(const QString& left, const QString& right);

// The unified diff of the two files, as the diff tool writes it (at most
// `diffOutputCap` bytes, decoded as UTF-8 with U+FFFD for invalid bytes):
// empty when they are identical, when the tool cannot run, or when it wrote
// nothing (an unreadable or missing file; its complaint is discarded).
// Cancelling stops the tool and gives the empty text.
QCoro::Task<QString> diff(QString left, QString right, CancelFlag cancel = {});
QString diffNow(const QString& left, const QString& right, const CancelFlag& cancel = {});

// Whether both files can be read and hold the same bytes. Files of different
// sizes are never opened; others are read in lock-step in 1 MiB pieces,
// stopping at the first difference. Something that is not a regular file
// (a folder, a pipe), a file that cannot be opened and a read that fails are
// never the same bytes. Links are followed. Cancelling gives false.
QCoro::Task<bool> sameBytes(QString left, QString right, CancelFlag cancel = {});
bool sameBytesNow(const QString& left, const QString& right, const CancelFlag& cancel = {});

} // namespace FileCompare
