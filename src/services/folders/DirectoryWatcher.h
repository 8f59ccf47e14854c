#pragma once

#include "platform/files/FolderEvents.h"

#include <QString>
#include <functional>

// Watches one folder at a time and calls its owner back on the main thread
// after entries are created, deleted or renamed, and when the folder itself is
// deleted or moved; with `Changes::entriesAndContent` also after an entry's
// attributes change or it is closed after writing. A folder that cannot be watched leaves the
// watcher idle, reporting nothing. Main thread only.
class DirectoryWatcher {
public:
    DirectoryWatcher();
    ~DirectoryWatcher();
    DirectoryWatcher(const DirectoryWatcher&) = delete;
    DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

    // Replaces whatever was watched before, even the same folder.
    using Changes = FolderEvents::Changes;
    void watch(const QString& folder, std::function<void()> onChange, Changes changes = Changes::entries);

    // The same in two steps, for a folder whose file system may not answer:
    // `prepare` adds the kernel watch on a pool thread, and `watch(prepared, …)`
    // takes it up on the main thread, hearing once of any change made since
    // `prepare` (see FolderEvents::addWatch). A prepared watch nobody takes up
    // is given back with `discard`.
    struct Prepared {
        int watch = -1;
        bool operator==(const Prepared&) const = default;
    };
    static Prepared prepare(const QString& folder, Changes changes = Changes::entries);
    void watch(Prepared prepared, std::function<void()> onChange, Changes changes = Changes::entries);
    static void discard(Prepared prepared);

    // Stops watching.
    void stop();

    bool isArmed() const { return m_token != 0; }

private:
    quint64 m_token = 0;
};
