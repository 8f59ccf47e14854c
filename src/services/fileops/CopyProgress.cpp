/*
 * Copies the shared progress out under its lock, and cancels without taking it.
 */
#include "services/fileops/CopyProgress.h"

#include <algorithm>

qint64 CopyProgress::Snapshot::doneBytes() const
{
    const qint64 done = finishedBytes + currentFileBytes;
    return totalBytes < 1 ? done : std::min(totalBytes, done);
}

CopyProgress::Snapshot CopyProgress::snapshot() const
{
    std::lock_guard lock(m_mutex);
    Snapshot copy = m_state;
    // m_state's own flag can be stale, since cancel() touches only m_cancel.
    copy.isCancelled = m_cancel.isCancelled();
    return copy;
}

void CopyProgress::cancel()
{
    m_cancel.cancel();
}

bool CopyProgress::isCancelled() const
{
    return m_cancel.isCancelled();
}
