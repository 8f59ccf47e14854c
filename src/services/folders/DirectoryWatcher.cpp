#include "services/folders/DirectoryWatcher.h"

#include "platform/files/FolderEvents.h"

// The process's inotify instance is made on the main thread, before a pool
// thread prepares a watch on it.
DirectoryWatcher::DirectoryWatcher()
{
    FolderEvents::shared();
}

DirectoryWatcher::~DirectoryWatcher()
{
    stop();
}

void DirectoryWatcher::stop()
{
    if (m_token != 0) {
        FolderEvents::shared().unsubscribe(m_token);
        m_token = 0;
    }
}

void DirectoryWatcher::watch(const QString& folder, std::function<void()> onChange, Changes changes)
{
    stop();
    m_token = FolderEvents::shared().subscribe(folder, std::move(onChange), changes);
}

DirectoryWatcher::Prepared DirectoryWatcher::prepare(const QString& folder, Changes changes)
{
    return Prepared{FolderEvents::shared().addWatch(folder, changes)};
}

void DirectoryWatcher::watch(Prepared prepared, std::function<void()> onChange, Changes changes)
{
    stop();
    m_token = FolderEvents::shared().subscribe(prepared.watch, std::move(onChange), changes);
}

void DirectoryWatcher::discard(Prepared prepared)
{
    FolderEvents::shared().release(prepared.watch);
}
