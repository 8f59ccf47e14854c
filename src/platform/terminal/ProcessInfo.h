#pragma once

#include <QString>
#include <optional>
#include <sys/types.h>

// What /proc tells about a running process. Any thread.
namespace ProcessInfo {

// The process's working folder (/proc/PID/cwd), normalised; none when it
// can't be read (no such process, no permission, an empty link).
std::optional<QString> currentDirectory(pid_t pid);

// Whether the process has child processes (/proc/PID/task/*/children); none
// when that can't be read.
std::optional<bool> hasChildren(pid_t pid);

} // namespace ProcessInfo
