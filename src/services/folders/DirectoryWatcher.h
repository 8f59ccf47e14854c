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
    DirectoryWatcher() = default;
    ~DirectoryWatcher();
    DirectoryWatcher(const DirectoryWatcher&) = delete;
    DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

    // Replaces whatever was watched before, even the same folder.
    using Changes = FolderEvents::Changes;
    void watch(const QString& folder, std::function<void()> onChange, Changes changes = Changes::entries);

    // Stops watching.
    void stop();

    bool isArmed() const { return m_token != 0; }

private:
    quint64 m_token = 0;
};
