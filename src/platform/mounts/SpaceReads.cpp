#include "platform/mounts/SpaceReads.h"

#include "platform/mounts/Volumes.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/ThreadPools.h"

#include <QtConcurrent/QtConcurrentRun>

SpaceReads::SpaceReads(QObject* receiver, Show show)
    : m_receiver(receiver), m_show(std::move(show))
{
}

void SpaceReads::read(const QString& url)
{
    if (!m_receiver || m_reading.contains(url))
        return;
    m_reading.insert(url);
    const Volumes::CapacityReader reader = Volumes::shared().capacityReader();
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [reader, url] { return reader(url); }),
                   m_receiver.data(), [this, url](const std::pair<std::optional<qint64>, std::optional<qint64>>& space) {
                       m_reading.remove(url);
                       m_show(url, space.first, space.second);
                   });
}
