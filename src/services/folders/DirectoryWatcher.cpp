#include "services/folders/DirectoryWatcher.h"

#include "platform/files/FolderEvents.h"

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
