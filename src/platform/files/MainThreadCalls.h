#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The main thread never makes a call that can wait on a file system for a
// path outside the program's own folders: a network share that stops
// answering would hold up the whole window, for minutes. Such calls run on
// the pool ("File system waits" for single calls) and come back through
// `Async`. The file-system layer (`FileSystem`, `FolderEntries`, the Trash,
// extended attributes) tells each call it makes here;
// with recording on (the window tests turn it on) a call on the main thread
// on another path is kept, so that a test can fail on it. Any thread.
namespace MainThreadCalls {

// Tells of a call `call` ("stat", "open", "statvfs") on `path` (absolute,
// as given or as encoded for the system). Costs one atomic load while
// recording is off.
void note(const char* call, const QString& path);
void note(const char* call, const QByteArray& encodedPath);

// Whether a call on `path` from the main thread is allowed: the program's own
// data, config and cache folders, and the kernel's /proc and /sys, which never
// wait on a disk or a network.
bool isOwnPath(const QString& path);

// Starts keeping the main thread's calls on other paths (and forgets those
// kept before); stops keeping them.
void startRecording();
void stopRecording();

// The calls kept since recording started, one "call path" each, in order.
QStringList recorded();

} // namespace MainThreadCalls
