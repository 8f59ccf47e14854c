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
    return m_state;
}

void CopyProgress::cancel()
{
    std::lock_guard lock(m_mutex);
    m_state.isCancelled = true;
}

bool CopyProgress::isCancelled() const
{
    std::lock_guard lock(m_mutex);
    return m_state.isCancelled;
}
