#pragma once

#include <chrono>
#include <ctime>

// How a file that a process keeps while it works (a copy being written, the
// record of a batch rename) is told apart from one a process that died left
// behind: its process holds an exclusive lock on it (flock) from making it
// until it is done, and the system lets the lock go when the process ends,
// however it ends. Any thread.
namespace WriterLock {

// Takes the lock on the open file `fd` without waiting; whether it was taken.
// Open the file with O_CLOEXEC, so a child process never inherits the lock.
bool hold(int fd);

// Opens `name` of the folder open as `folder` when it is the remains of a
// process that is gone: a regular file of this user (a link is not
// followed), unchanged (its status change time) for at least `olderThan`
// before `now` (seconds since the epoch), and locked by no process. The
// pause covers a file whose process has made it but not yet locked it; a
// file locked before it takes its name needs none. The descriptor holds the
// lock, so nobody else takes the file for its own until it is closed; -1
// when the file is not such remains.
int openAbandoned(int folder, const char* name, std::time_t now, std::chrono::seconds olderThan);

} // namespace WriterLock
