#pragma once

#include <QString>
#include <functional>

// Watches one folder at a time and calls its owner back on the main thread
// after entries are created, deleted, renamed or changed, and when the folder
// itself is deleted or moved. A folder that cannot be watched leaves the
// watcher idle, reporting nothing. Main thread only.
class DirectoryWatcher {
public:
    DirectoryWatcher() = default;
    ~DirectoryWatcher();
    DirectoryWatcher(const DirectoryWatcher&) = delete;
    DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

    // Replaces whatever was watched before, even the same folder.
    void watch(const QString& folder, std::function<void()> onChange);

    // Stops watching.
    void stop();

    bool isArmed() const { return m_token != 0; }

private:
    quint64 m_token = 0;
};
