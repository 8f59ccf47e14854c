#pragma once

#include <QList>
#include <QString>
#include <sys/types.h>

// The files a running process holds open, read from /proc/PID/fd and
// /proc/PID/fdinfo. Any thread; no state.
namespace OpenFiles {

struct File {
    // The absolute path the system reports for the descriptor (decoded losslessly, as `Paths::decoded`).
    QString path;
    // The descriptor's current position in bytes.
    qint64 offset = 0;
    // The file's size in bytes at the time of the query.
    qint64 size = 0;

    bool operator==(const File&) const = default;
};

// The process's open file-system objects (files, folders, devices; not
// pipes, sockets or other anonymous descriptors) in descriptor order. Empty
// when the process does not exist or cannot be inspected.
QList<File> of(pid_t pid);

} // namespace OpenFiles
